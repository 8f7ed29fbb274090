// The cadastral SQLite database lives beside its drawing as
// "<drawing>_qorALKIS.sqlite": a drawing saved for the first time or under a
// new name takes its database along.
#pragma once

namespace acad {
class AcApDocument;
}

// Copies the controller's SQLite database beside the save name and points the
// controller at the copy; a new drawing's old file is removed. Nothing for
// another database kind, missing parameters or a missing file.
void _SaveMoveCadastralDatabase(acad::AcApDocument* document, const wchar_t* saveName);

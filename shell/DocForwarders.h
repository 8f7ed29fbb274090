// The display and transaction brackets of a document's data, reached through
// the document alone (the data is made on first use). A null document has no
// data: nothing happens and the answer is false.
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

void _DocUpdateDisplay(acad::AcApDocument* document, bool regen, const wchar_t* callerName);
// True at the outermost level, which locks the document.
bool _DocBeginUpdate(acad::AcApDocument* document);
// True at the outermost level, which updates the display and unlocks.
bool _DocEndUpdate(acad::AcApDocument* document);
// A non-zero flags value switches undo recording off for the transaction.
bool _DocStartTransaction(acad::AcApDocument* document, int mode, qorString callerName, int flags);
bool _DocEndTransaction(acad::AcApDocument* document);

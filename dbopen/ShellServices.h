// What the data model needs of the application shell, one seam per service:
// the shell installs its implementation when it starts; until then the
// defaults below answer.
#pragma once

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}  // namespace acad


// True when the long-transaction reactor recorded the id as checked out of the
// database. Without the shell's reactor nothing is recorded: false.
using TLongTransCheckedOutQuery = bool (*)(acad::AcDbDatabase* database, acad::AcDbObjectId id);
void _SetLongTransCheckedOutQuery(TLongTransCheckedOutQuery query);
bool _LongTransIsCheckedOut(acad::AcDbDatabase* database, acad::AcDbObjectId id);

// Inside the object module the shared code behaves as that module needs:
// messages go to a modal message box without a sound, and closing a new object
// leaves the work set of a long transaction alone. Set once by its init.
void _UseObjectModuleBehaviour(bool on);
bool _IsObjectModuleBehaviour();

// The template folder of the installation. Without the shell no folder is
// known: the empty text.
using TTemplatePathQuery = qorString (*)();
void _SetTemplatePathQuery(TTemplatePathQuery query);
qorString _GetTemplatePath();

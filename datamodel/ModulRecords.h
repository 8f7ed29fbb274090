// The module records of a drawing: one qorModul per application module that
// worked in it, in "qorModuls" under the module's prefixed code, with the
// module's data version and its two pipe networks; and the drawing's one
// project record, "QORDBDATA" in "qorDbData".
#pragma once

#include <cstdint>

#include "foundation/qorString.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// The record of the code, made (with "qorModuls") only with the create flag;
// the null id when there is none.
acad::AcDbObjectId _UsrModulGet(acad::AcDbDatabase* database, const qorString& code, bool create);
qorString _UsrModulGetName(acad::AcDbDatabase* database, acad::AcDbObjectId modul);
std::int32_t _UsrModulGetVersion(acad::AcDbDatabase* database, acad::AcDbObjectId modul);
// Writes also a version equal to the stored one.
bool _UsrModulSetVersion(acad::AcDbDatabase* database, acad::AcDbObjectId modul, std::int32_t version);
// Re-keys the record; false for its current name (compared case-sensitively).
bool _UsrModulRename(acad::AcDbDatabase* database, acad::AcDbObjectId modul, const qorString& name);
// The stored network when it is a live object, else the null id.
acad::AcDbObjectId _UsrModulGetHauptNetz(acad::AcDbDatabase* database, acad::AcDbObjectId modul);
acad::AcDbObjectId _UsrModulGetAnschlussNetz(acad::AcDbDatabase* database, acad::AcDbObjectId modul);
// True when the stored id is the given one afterwards; an equal id is not
// written.
bool _UsrModulSetHauptNetz(acad::AcDbDatabase* database, acad::AcDbObjectId modul, acad::AcDbObjectId network);
bool _UsrModulSetAnschlussNetz(acad::AcDbDatabase* database, acad::AcDbObjectId modul, acad::AcDbObjectId network);
// The module's display name with the product prefix; empty for the kernel or
// an unknown record.
qorString _ObjectGetOwnerModulDesc(acad::AcDbDatabase* database, acad::AcDbObjectId modul);

// The project record, made (with "qorDbData") only with the create flag.
acad::AcDbObjectId _GetDbDataObj(acad::AcDbDatabase* database, bool create);

// The owner module of a drawing object: the prefixed code of the module in the
// object's extended data of the application "qor" (the first text item
// outside brace groups), read and written as a module number (0: none).
#pragma once

#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
struct resbuf;
}  // namespace acad

// The owner entry of the extended data, on an opened object. The write follows
// the protocol of XDataFormat.h; false when the object could not be switched to
// write or the host refused the data, so that a failed write stops a recursive
// occupation.
TqorModul GetXDataOwner(const acad::AcDbObject* object);
bool SetXDataOwner(acad::AcDbObject* object, TqorModul modul);
// The owner entry set in a chain of the application, written by the caller.
void SetXDataOwnerItem(acad::resbuf* chain, TqorModul modul);

TqorModul _AcDbObjectGetOwnerKind(const acad::AcDbObject* object);
TqorModul _ObjectGetOwnerModulKind(acad::AcDbDatabase* database, acad::AcDbObjectId object);
// The module's record, not made when missing; the null id without owner.
acad::AcDbObjectId _ObjectGetOwnerModul(acad::AcDbDatabase* database, acad::AcDbObjectId object);
// With the flag the children (in the same drawing) too, recursively; the first
// failure stops the walk. A child met again on the way is passed over.
bool _ObjectOccupyOwner(acad::AcDbDatabase* database, TqorModul modul, acad::AcDbObjectId object, bool recursive);
bool _ObjectReleaseOwner(acad::AcDbDatabase* database, acad::AcDbObjectId object, bool recursive);

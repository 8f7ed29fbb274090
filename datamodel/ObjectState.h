// Highlighting ("flashing") drawing objects, the write test of an object and
// its children, and the drawing object that holds a user object.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

// Only entities and user objects of pipe-network classes can be flashed.
bool _FlashObject(acad::AcDbDatabase* database, acad::AcDbObjectId object, bool on);
// In order, stopping at the first failure; false for none. The array is
// emptied in every case.
bool _FlashObjectList(acad::AcDbDatabase* database, acad::AcDbObjectIdArray& ids, bool on);
// Writable: write-enabled or upgradable, and an entity not on a locked layer;
// with the flag every child too. A child met again on the way counts as tested.
bool _ObjectLockableWrite(acad::AcDbDatabase* database, acad::AcDbObjectId object, bool recursive);
bool _ObjectLockableWriteEnt(acad::AcDbObject* object);
// The owner of the dictionary that holds the user object (for one attached to
// a Civil 3D part: the part); the null id when there is none.
acad::AcDbObjectId GetCivilObjByqorObj(acad::AcDbDatabase* database, acad::AcDbObjectId object);

// Group members: the elements a group binds together, and with the same call
// the boundary objects of an area and the entities of a block definition.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

// Appended to the ids: an area's boundary objects of all loops, a group's
// members, a block definition's entities that are not erased. False for null
// and anything else.
bool _ObjectGetGroupEnt(const acad::AcDbObject* object, acad::AcDbObjectIdArray& ids);
bool _ObjectGetGroup(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcDbObjectIdArray& ids);

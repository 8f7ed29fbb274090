// Groups: elements bound together in the drawing's group dictionary, unnamed
// (stored under "*") or under a key made of their name. The members of a
// group, and with the same call the boundary objects of an area and the
// entities of a block definition.
#pragma once

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbObject;
}  // namespace acad

// The key of a named group, also its description: "," becomes "_", so that
// A,B and A_B are one group.
qorString _GroupMakeKey(qorString name);

// A new group of the members, in their order; a multi-line text's banner
// leader joins right after it. The null id when the group cannot be stored.
void _ObjectStoGroup(acad::AcDbObjectId& id, TqorModul owner, acad::AcDbDatabase* database,
                     acad::AcDbObjectIdArray members, bool selectable);
// The null id, reported, when the key is taken.
void _ObjectStoNamedGroup(acad::AcDbObjectId& id, TqorModul owner, acad::AcDbDatabase* database, qorString name,
                          acad::AcDbObjectIdArray members, bool selectable);
// Both of the above: "*" for an unnamed group; messages start with the caller.
void __ObjectStoNamedGroup(acad::AcDbObjectId& id, TqorModul owner, acad::AcDbDatabase* database, const qorString& name,
                           const acad::AcDbObjectIdArray& members, bool selectable, const qorString& caller);
void _NamedGroupGetByName(acad::AcDbObjectId& id, acad::AcDbDatabase* database, qorString name);

// Appended to the ids: an area's boundary objects of all loops, a group's
// members, a block definition's entities that are not erased. False for null
// and anything else.
bool _ObjectGetGroupEnt(const acad::AcDbObject* object, acad::AcDbObjectIdArray& ids);
bool _ObjectGetGroup(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::AcDbObjectIdArray& ids);

// Replaces a group's members by the ids (null ids skipped). True when the
// object is a group and every old member left and every new one joined.
bool _ObjectSetGroup(acad::AcDbDatabase* database, acad::AcDbObjectId group, acad::AcDbObjectIdArray members);

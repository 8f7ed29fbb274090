// What the user-class and user-object exports share: object ids carried in
// handles, the user objects handed to modules (a handle is used only while it
// names an open record the kernel handed out), and the kept copies that a
// structure change or a deletion makes stale.
#pragma once

#include <cstdint>

#include "interaction/ObjectIdHandles.h"
#include "records/UserDataInterface.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// The opened user object as a module's handle; null stays null.
TUsrObjectHandle _UsrObjectHandleIssue(TAcadOpenObj* object);
// The record the handle names, when the kernel handed it out and it is still
// open; null otherwise.
TAcadOpenObj* _UsrObjectHandleResolve(TUsrObjectHandle handle);

// Drops the kept copy of UsrObjectGetData when it is one of the object's, or
// of any object of the class.
void _UsrObjectDropKeptData(acad::AcDbObjectId object);
void _UsrObjectDropKeptDataOfClass(acad::AcDbObjectId classId);
// Drops the kept name of UsrClassName when it is the class's.
void _UsrClassDropKeptName(acad::AcDbObjectId classId);

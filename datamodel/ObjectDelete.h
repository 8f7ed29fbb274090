// Deleting drawing objects together with what hangs on them: references to
// them are cleared first, user objects leave their class and its indexes, and
// a class goes only after all its objects. On success the caller's id becomes
// null. With the children flag the objects an object points to go too; an
// object already being deleted further up is passed over, so reference cycles
// end.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// True also for an object erased already.
bool _ObjectDelete(acad::AcDbDatabase* database, acad::AcDbObjectId& object, bool withChildren);
// False when the object cannot be loaded, has no class, cannot leave its
// class's objects or cannot be erased.
bool _UsrObjectDelete(acad::AcDbDatabase* database, acad::AcDbObjectId& object, bool withChildren);
// Deletes every object first; a class whose objects cannot all be deleted stays
// (false), so that no object is left without its class.
bool _UsrClassDelete(acad::AcDbDatabase* database, acad::AcDbObjectId& classId);

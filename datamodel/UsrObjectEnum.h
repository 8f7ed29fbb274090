// Walking the objects of a user class in the order of the host's iterator over
// its "qorObjects" (key order: an object named through its "Name" attribute
// can move). Pipe-network classes are walked by the pipe-network bridge.
#pragma once

#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// The first object for the null id; the null id after the last one and for an
// object that is not the class's.
acad::AcDbObjectId _UsrObjectNext(acad::AcDbDatabase* database, acad::AcDbObjectId classId, acad::AcDbObjectId current);
// The last object for the null id; the null id before the first one.
acad::AcDbObjectId _UsrObjectPrev(acad::AcDbDatabase* database, acad::AcDbObjectId classId, acad::AcDbObjectId current);
acad::AcDbObjectId _UsrObjectGet(acad::AcDbDatabase* database, acad::AcDbObjectId classId, int position);
// 0 also for an object that is not the class's.
int _UsrObjectGetIndex(acad::AcDbDatabase* database, acad::AcDbObjectId classId, acad::AcDbObjectId object);

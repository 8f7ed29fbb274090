// Rebuilding an associative hatch from its boundary objects after they
// changed: each loop whose objects can all be read again is replaced by a loop
// of their current geometry, and objects that no longer bound the hatch lose
// it as their persistent reactor. Host main thread only.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbHatch;
}

// The hatch open for read or write; nothing for null or a hatch that is not
// associative. A loop bounded by a block reference is left as it is: its
// geometry cannot be rebuilt from the reference.
void _HatchReassignAssociative(acad::AcDbHatch* hatch);
// Removes every id whose entity has the geometry of one earlier in the array;
// true when any was removed.
bool _RemoveEqualObjIds(acad::AcDbObjectIdArray& ids);

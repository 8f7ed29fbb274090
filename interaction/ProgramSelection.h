// The kernel's program selection set of a drawing: the objects that modules
// and the kernel's selections picked, which the host takes up as its pick-first
// set. Only its reading is here yet: no selection adds to it, so it is empty.
#pragma once

#include "platform/acad/AcArray.h"

namespace acad {
class AcDbDatabase;
}

// The ids of the drawing's program selection set; the array is emptied first.
void _SelectionListGet(acad::AcDbObjectIdArray& ids, acad::AcDbDatabase* database);

// The kernel's program selection set of a drawing: the objects that modules
// and the kernel's selections picked, which the host takes up as its pick-first
// set. Only its reading is here yet: no selection adds to it, so it is empty.
#pragma once

#include <cstdint>

#include "platform/acad/AcArray.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
}

// The ids of the drawing's program selection set; the array is emptied first.
void _SelectionListGet(acad::AcDbObjectIdArray& ids, acad::AcDbDatabase* database);

// The pick of a polygon's section with the drawing.
inline constexpr int kPickSectionCrossing = 13;

// Appends the entities of model space that the polygon (three corners at
// least) crosses or encloses, in the host's selection order, to result. Only
// the crossing pick (kPickSectionCrossing) is known; the kind mask is not
// applied yet. False for another pick, too few corners or nothing found.
bool _SelectionPickSection(acad::AcApDocument* document, const acad::AcGePoint3dArray& polygon, int flags,
                           std::uint32_t kindMask, acad::AcDbObjectIdArray& result);

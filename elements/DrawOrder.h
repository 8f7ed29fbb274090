// Draw order of entities within their block. Inside the kernel's transaction
// the document's draw-order cache takes the request first and replays it at
// the transaction's end; otherwise the block's draw-order table changes at once.
#pragma once

#include "foundation/qorArray.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
}

// The ids, in their order, directly above the reference, in the reference's
// block; "%s: error getting SortentsTable" when the table cannot be had.
void _SetDrawOrderAbove(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids, acad::AcDbObjectId reference);
// The ids sorted by their first, then their second level (one record per index
// up to the shortest array) within the places they hold; the number of
// entities sorted.
int _SetDrawOrderForIds(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids,
                        const qorArray<int>& firstLevels, const qorArray<int>& secondLevels, int level);

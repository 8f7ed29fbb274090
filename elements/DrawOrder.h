// Draw order of entities within their block. Each element has an order value
// of its own (its extended data) or follows its layer's; higher orders are
// drawn above lower ones. Inside the kernel's transaction the document's
// draw-order cache takes the request first and replays it at the
// transaction's end; otherwise the block's draw-order table changes at once.
#pragma once

#include <cstdint>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
class AcDbSortentsTable;
}  // namespace acad

// One element of a request: the id, its place in the caller's input and its
// order value.
struct DrawOrderRecord {
  acad::AcDbObjectId Id;
  std::int32_t Index = 0;
  std::int32_t Order = 0;
};

// Records sorted by ascending order, equal orders in input order. The list
// owns its records: RemoveAll deletes them.
class DrawOrderList : public qorArray<DrawOrderRecord*> {
 public:
  DrawOrderList() : qorArray<DrawOrderRecord*>(0, 8) {}
  ~DrawOrderList() override { RemoveAll(); }
  DrawOrderList(const DrawOrderList&) = delete;
  DrawOrderList& operator=(const DrawOrderList&) = delete;

  void RemoveAll();
  // Appends each record's fields to the arrays, in list order, and frees the
  // records: the list is empty afterwards.
  void ToArrays(acad::AcDbObjectIdArray& ids, qorArray<int>& indexes, qorArray<int>& orders);
};

// The sorted records of the visible elements of ids (null ids left out); an
// object that does not open or is no entity sorts as 0. The caller owns the
// list.
DrawOrderList* _ObjectGetOrder(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids);
// The element's own order, or its layer's when it has none; 0 for an object
// that does not open or is no entity.
std::int32_t _ObjectGetOrderValue(acad::AcDbDatabase* database, acad::AcDbObjectId id);
// The ids of _ObjectGetOrder's list, in its order.
acad::AcDbObjectIdArray _ObjectSortByOrder(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids);

// Places the list's elements in list order, the first lowest, in the block of
// the first element that is not erased. 1 when the request went to the
// document's cache, the number of elements placed, 0 for a list of at most
// one record and on failure (reported with the handles of the elements).
std::int32_t _SetDrawOrderForArray(acad::AcDbDatabase* database, const DrawOrderList& list, std::int32_t tag);
// The same from three parallel arrays, as many records as the shortest holds:
// how the cache replays its requests.
std::int32_t _SetDrawOrderFromArrays(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids,
                                     const qorArray<int>& indexes, const qorArray<int>& orders, std::int32_t tag);

// Moves the visible elements of ids, in their order, directly above the
// reference. True when nothing had to move or the move succeeded.
bool _SetDrawOrderAbove(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids,
                        acad::AcDbObjectId reference);
// The move on an opened table: 0 when every id lies above the reference
// already, the number of ids moved, -1 on failure (reported).
std::int32_t _DrawOrderMoveAbove(acad::AcDbSortentsTable* table, acad::AcDbObjectIdArray ids,
                                 acad::AcDbObjectId reference, qorString caller);

// Inserts the value into an ascending array of distinct values unless present.
void _InsertSortedUnique(qorArray<int>& values, int value);

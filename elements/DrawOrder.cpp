#include "elements/DrawOrder.h"

#include <algorithm>
#include <map>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/LayerProperties.h"
#include "elements/ObjectProperties.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "shell/DocForwarders.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

using namespace acad;

namespace {

// How many handles a refused placement names.
constexpr int kReportedHandles = 10;

AcApDocument* documentOf(AcDbDatabase* database) {
  return database ? acDocManagerPtr()->document(database) : nullptr;
}

// The document's data only when it exists already: the cache belongs to a
// document the kernel works in.
CDocData* docDataOf(AcDbDatabase* database) {
  AcApDocument* document = documentOf(database);
  return document && qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document) : nullptr;
}

bool cacheIsOn(CDocData* data) { return data && data->GetDrawOrderCache() == 1; }

void print(const qorString& message) { _PrintMessage(message); }

// The handles of the ids that open, separated by "/".
qorString handlesOf(AcDbDatabase* database, const AcDbObjectIdArray& ids, int limit, const wchar_t* caller) {
  qorString handles;
  int named = 0;
  for (int i = 0; i < ids.length() && named < limit; ++i) {
    TAcadOpenObj* open = _OpenAcDbObject(database, ids[i], kForRead, caller);
    if (!open) continue;
    if (named++ > 0) handles += L"/";
    handles += _GetObjectHandleString(open->Object);
    _CloseAcDbObject(&open, false, caller);
  }
  return handles;
}

// The draw-order table of the entity's block, opened through the block; null
// (and a report when the block had no table to give) otherwise. The block is
// handed back open for the caller to close after the table.
TAcadOpenObj* openSortTable(AcDbDatabase* database, AcDbObjectId entityId, const wchar_t* caller,
                            TAcadOpenObj*& block) {
  block = nullptr;
  AcDbObjectId blockId;
  if (TAcadOpenObj* entity = _OpenAcDbObject(database, entityId, kForRead, caller)) {
    if (AcDbEntity::cast(entity->Object)) blockId = entity->Object->ownerId();
    _CloseAcDbObject(&entity, true, caller);
  }
  if (blockId.isNull()) return nullptr;
  block = _OpenAcDbObject(database, blockId, kForRead, caller);
  if (!block || !block->GetBlockRecord()) return nullptr;
  TAcadOpenObj* table = _OpenSortentsTable(database, block);
  if (table && !AcDbSortentsTable::cast(table->Object)) {
    qorString message;
    message.Format(L"%s: error getting SortentsTable", caller);
    print(message);
    _CloseAcDbObject(&table, true, caller);
  }
  return table;
}

void closeSortTable(TAcadOpenObj*& table, TAcadOpenObj*& block, const wchar_t* caller) {
  if (table) _CloseAcDbObject(&table, true, caller);
  if (block) _CloseAcDbObject(&block, true, caller);
}

}  // namespace

void DrawOrderList::RemoveAll() {
  for (DrawOrderRecord* record : *this) {
    record->Id = AcDbObjectId();
    delete record;
  }
  qorArray<DrawOrderRecord*>::RemoveAll();
}

void DrawOrderList::ToArrays(AcDbObjectIdArray& ids, qorArray<int>& indexes, qorArray<int>& orders) {
  for (const DrawOrderRecord* record : *this) {
    ids.append(record->Id);
    indexes.Add(record->Index);
    orders.Add(record->Order);
  }
  RemoveAll();
}

void _InsertSortedUnique(qorArray<int>& values, int value) {
  int at = 0;
  while (at < values.GetCount() && values[at] < value) ++at;
  if (at < values.GetCount() && values[at] == value) return;
  values.InsertAt(at, value);
}

std::int32_t _ObjectGetOrderValue(AcDbDatabase* database, AcDbObjectId id) {
  static const wchar_t* const caller = L"_ObjectGetOrder";
  TAcadOpenObj* open = id.isNull() ? nullptr : _OpenAcDbObject(database, id, kForRead, caller);
  if (!open) return 0;
  std::int32_t order = 0;
  if (const auto* entity = AcDbEntity::cast(open->Object)) {
    order = GetXDataOrderEnt(entity);
    if (order == cDrawOrderNone) order = _LayerGetOrder(database, entity->layerId());
  }
  _CloseAcDbObject(&open, false, caller);
  return order;
}

DrawOrderList* _ObjectGetOrder(AcDbDatabase* database, const AcDbObjectIdArray& ids) {
  auto* list = new DrawOrderList;
  AcApDocument* document = documentOf(database);
  // One bucket per order value, each in input order; appending the buckets in
  // ascending order makes the sort stable.
  std::map<int, std::vector<DrawOrderRecord*>> buckets;
  qorArray<int> orders;
  for (int i = 0; i < ids.length(); ++i) {
    if (ids[i].isNull() || !_ObjectGetVisible(document, ids[i])) continue;
    const std::int32_t order = _ObjectGetOrderValue(database, ids[i]);
    buckets[order].push_back(new DrawOrderRecord{ids[i], i, order});
    _InsertSortedUnique(orders, order);
  }
  for (const int order : orders)
    for (DrawOrderRecord* record : buckets[order]) list->Add(record);
  return list;
}

AcDbObjectIdArray _ObjectSortByOrder(AcDbDatabase* database, const AcDbObjectIdArray& ids) {
  DrawOrderList* list = _ObjectGetOrder(database, ids);
  AcDbObjectIdArray sorted;
  for (const DrawOrderRecord* record : *list) sorted.append(record->Id);
  delete list;
  return sorted;
}

std::int32_t _SetDrawOrderForArray(AcDbDatabase* database, const DrawOrderList& list, std::int32_t tag) {
  static const wchar_t* const caller = L"_SetDrawOrderForArray";
  if (list.GetCount() <= 1) return 0;
  CDocData* data = docDataOf(database);
  if (cacheIsOn(data)) {
    AcDbObjectIdArray ids;
    qorArray<int> indexes, orders;
    for (const DrawOrderRecord* record : list) {
      ids.append(record->Id);
      indexes.Add(record->Index);
      orders.Add(record->Order);
    }
    if (data->CacheDrawOrder(ids, indexes, orders, tag)) return 1;
  }

  AcDbObjectIdArray placed;
  for (const DrawOrderRecord* record : list)
    if (!record->Id.isNull() && !record->Id.isErased()) placed.append(record->Id);
  if (placed.isEmpty()) return 0;
  // The first element that opens decides the block; the host refuses ids of
  // any other.
  TAcadOpenObj* block = nullptr;
  TAcadOpenObj* table = nullptr;
  for (int i = 0; i < placed.length() && !table && !block; ++i) table = openSortTable(database, placed[i], caller, block);
  auto* sortTable = table ? AcDbSortentsTable::cast(table->Object) : nullptr;
  if (!sortTable) {
    closeSortTable(table, block, caller);
    return 0;
  }
  ErrorStatus status = ErrorStatus(1);
  if (_UpgradeOpen(sortTable, caller)) {
    status = sortTable->setRelativeDrawOrder(placed);
    _DowngradeOpen(sortTable, caller);
  }
  closeSortTable(table, block, caller);
  if (status == eOk) return placed.length();
  qorString message;
  message.Format(L"%s: error setting drawing order (%s)", caller, acadErrorStatusText(status));
  print(message);
  message.Format(L"%s:   associated ", caller);
  print(message + handlesOf(database, placed, kReportedHandles, caller));
  return 0;
}

std::int32_t _SetDrawOrderFromArrays(AcDbDatabase* database, const AcDbObjectIdArray& ids,
                                     const qorArray<int>& indexes, const qorArray<int>& orders, std::int32_t tag) {
  DrawOrderList list;
  const int count = std::min({ids.length(), indexes.GetCount(), orders.GetCount()});
  for (int i = 0; i < count; ++i) list.Add(new DrawOrderRecord{ids[i], indexes[i], orders[i]});
  return _SetDrawOrderForArray(database, list, tag);
}

std::int32_t _DrawOrderMoveAbove(AcDbSortentsTable* table, AcDbObjectIdArray ids, AcDbObjectId reference,
                                 qorString caller) {
  if (!table) return -1;
  // When the reference already lies lowest, every id is above it.
  AcDbObjectIdArray check;
  check.append(reference);
  for (const AcDbObjectId& id : ids) check.append(id);
  if (table->getRelativeDrawOrder(check, 1) == eOk && !check.isEmpty() && check[0] == reference) return 0;
  const ErrorStatus status = table->moveAbove(ids, reference);
  if (status == eOk) return ids.length();
  qorString message;
  message.Format(L"%s: error setting drawing order (%s)", caller.GetWide(), acadErrorStatusText(status));
  print(message);
  AcDbDatabase* database = table->database();
  static const wchar_t* const opener = L"_DrawOrderMoveAbove";
  if (TAcadOpenObj* open = _OpenAcDbObject(database, reference, kForRead, opener)) {
    message.Format(L"%s:   %s: associated ", caller.GetWide(), _GetObjectHandleString(open->Object).GetWide());
    _CloseAcDbObject(&open, false, opener);
    print(message + handlesOf(database, ids, ids.length(), opener));
  }
  return -1;
}

bool _SetDrawOrderAbove(AcDbDatabase* database, const AcDbObjectIdArray& ids, AcDbObjectId reference) {
  static const wchar_t* const caller = L"_SetDrawOrderAbove";
  CDocData* data = docDataOf(database);
  const bool cached = cacheIsOn(data);
  if (cached && data->CacheDrawOrderAbove(ids, reference)) return true;

  AcApDocument* document = documentOf(database);
  AcDbObjectIdArray moving;
  for (const AcDbObjectId& id : ids)
    if (!id.isNull() && !moving.contains(id) && _ObjectGetVisible(document, id)) moving.append(id);
  if (moving.isEmpty()) return true;

  TAcadOpenObj* block = nullptr;
  TAcadOpenObj* table = openSortTable(database, reference, caller, block);
  if (!block || !block->GetBlockRecord()) {
    closeSortTable(table, block, caller);
    return false;
  }
  if (!cached) _DocUpdateDisplay(document, false, caller);
  auto* sortTable = table ? AcDbSortentsTable::cast(table->Object) : nullptr;
  bool done = false;
  if (sortTable && _UpgradeOpen(sortTable, caller)) {
    done = _DrawOrderMoveAbove(sortTable, moving, reference, caller) != -1;
    _DowngradeOpen(sortTable, caller);
  }
  closeSortTable(table, block, caller);
  return done;
}

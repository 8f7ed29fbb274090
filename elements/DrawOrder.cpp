#include "elements/DrawOrder.h"

#include <algorithm>
#include <vector>

#include "app/DataManager.h"
#include "app/DocData.h"
#include "datamodel/AcadOpenObj.h"
#include "datamodel/AcadTypedOpen.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

using acad::AcDbObjectId;

namespace {

CDocData* cacheOf(acad::AcDbDatabase* database) {
  acad::AcApDocument* document = database ? acad::acDocManagerPtr()->document(database) : nullptr;
  return document && qorDataManager::HasDocData(document) ? qorDataManager::GetDocData(document) : nullptr;
}

// Runs the change on the draw-order table of the entity's block, raised to
// write for it; reported when the table cannot be had.
template <class Change>
bool changeSortTable(acad::AcDbDatabase* database, AcDbObjectId entityId, const qorString& caller, Change change) {
  AcDbObjectId blockId;
  if (TAcadOpenObj* entity = _OpenAcDbObject(database, entityId, acad::kForRead, caller)) {
    blockId = entity->Object->ownerId();
    _CloseAcDbObject(&entity, false, caller);
  }
  TAcadOpenObj* block = blockId.isNull() ? nullptr : _OpenAcDbObject(database, blockId, acad::kForRead, caller);
  TAcadOpenObj* table = block ? _OpenSortentsTable(database, block) : nullptr;
  bool changed = false;
  auto* sortTable = table ? acad::AcDbSortentsTable::cast(table->Object) : nullptr;
  if (sortTable && _UpgradeOpen(sortTable, caller)) {
    changed = change(*sortTable) == acad::eOk;
    _DowngradeOpen(sortTable, caller);
  } else {
    qorString message;
    message.Format(L"%s: error getting SortentsTable", caller.GetWide());
    _PrintMessage(message);
  }
  if (table) _CloseAcDbObject(&table, changed, caller);
  if (block) _CloseAcDbObject(&block, false, caller);
  return changed;
}

}  // namespace

void _SetDrawOrderAbove(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids, AcDbObjectId reference) {
  if (CDocData* data = cacheOf(database); data && data->CacheDrawOrderAbove(ids, reference)) return;
  changeSortTable(database, reference, L"_SetDrawOrderAbove",
                  [&](acad::AcDbSortentsTable& table) { return table.moveAbove(ids, reference); });
}

int _SetDrawOrderForIds(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids,
                        const qorArray<int>& firstLevels, const qorArray<int>& secondLevels, int level) {
  if (CDocData* data = cacheOf(database); data && data->CacheDrawOrder(ids, firstLevels, secondLevels, level)) return 0;
  struct Record {
    AcDbObjectId id;
    int first, second;
  };
  std::vector<Record> records;
  const int count = std::min({ids.length(), firstLevels.GetCount(), secondLevels.GetCount()});
  for (int i = 0; i < count; ++i) records.push_back({ids[i], firstLevels[i], secondLevels[i]});
  if (records.empty()) return 0;
  std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  });
  acad::AcDbObjectIdArray sorted;
  for (const Record& record : records) sorted.append(record.id);
  const bool done = changeSortTable(database, records.front().id, L"_SetDrawOrderForIds",
                                    [&](acad::AcDbSortentsTable& table) { return table.setRelativeDrawOrder(sorted); });
  return done ? count : 0;
}

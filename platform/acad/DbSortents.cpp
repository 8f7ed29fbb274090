#include "platform/acad/DbSortents.h"

#include <algorithm>

#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbSortentsTable, L"AcDbSortentsTable")

ErrorStatus AcDbSortentsTable::setBlockId(AcDbObjectId block) {
  assertWriteEnabled();
  block_ = block;
  return eOk;
}

std::vector<AcDbObjectId> AcDbSortentsTable::fullOrder() const {
  // The block as the host reaches it: open already (a transaction may hold
  // it for write) or opened for read for the moment.
  std::vector<AcDbObjectId> entities;
  auto* resident = AcDbBlockTableRecord::cast(detail::objectOf(block_));
  AcDbBlockTableRecord* opened = nullptr;
  if (resident && !resident->isReadEnabled() && acdbOpenObject(opened, block_, kForRead) != eOk) resident = nullptr;
  if (resident) {
    for (auto it = resident->newIterator(); !it->done(); it->step()) entities.push_back(it->getEntityId());
  }
  if (opened) opened->close();
  std::vector<AcDbObjectId> order;
  for (const AcDbObjectId& id : order_)
    if (std::find(entities.begin(), entities.end(), id) != entities.end()) order.push_back(id);
  for (const AcDbObjectId& id : entities)
    if (std::find(order.begin(), order.end(), id) == order.end()) order.push_back(id);
  return order;
}

ErrorStatus AcDbSortentsTable::getFullDrawOrder(AcDbObjectIdArray& ids, std::uint8_t) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  for (const AcDbObjectId& id : fullOrder()) ids.append(id);
  return eOk;
}

ErrorStatus AcDbSortentsTable::getRelativeDrawOrder(AcDbObjectIdArray& ids, std::uint8_t) const {
  assertReadEnabled();
  const std::vector<AcDbObjectId> order = fullOrder();
  std::vector<std::pair<size_t, AcDbObjectId>> placed;
  for (const AcDbObjectId& id : ids) {
    const auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end()) return eInvalidInput;
    placed.emplace_back(static_cast<size_t>(found - order.begin()), id);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) ids[static_cast<int>(i)] = placed[i].second;
  return eOk;
}

ErrorStatus AcDbSortentsTable::moveAbove(const AcDbObjectIdArray& ids, AcDbObjectId target) {
  assertWriteEnabled();
  std::vector<AcDbObjectId> order = fullOrder();
  if (std::find(order.begin(), order.end(), target) == order.end()) return eInvalidInput;
  for (const AcDbObjectId& id : ids) {
    if (id == target || std::find(order.begin(), order.end(), id) == order.end()) return eInvalidInput;
    order.erase(std::find(order.begin(), order.end(), id));
  }
  auto at = std::find(order.begin(), order.end(), target) + 1;
  for (const AcDbObjectId& id : ids) at = order.insert(at, id) + 1;
  order_ = order;
  return eOk;
}

ErrorStatus AcDbSortentsTable::setRelativeDrawOrder(const AcDbObjectIdArray& ids) {
  assertWriteEnabled();
  std::vector<AcDbObjectId> order = fullOrder();
  std::vector<size_t> places;
  for (const AcDbObjectId& id : ids) {
    const auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end()) return eInvalidInput;
    places.push_back(static_cast<size_t>(found - order.begin()));
  }
  std::sort(places.begin(), places.end());
  for (size_t i = 0; i < places.size(); ++i) order[places[i]] = ids[static_cast<int>(i)];
  order_ = order;
  return eOk;
}

ErrorStatus AcDbSortentsTable::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeSoftPointerId(block_);
  return filer->filerStatus();
}

ErrorStatus AcDbSortentsTable::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readSoftPointerId(&block_);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockTableRecord::getSortentsTable(AcDbSortentsTable*& table, OpenMode mode, bool createIfNecessary) {
  table = nullptr;
  const wchar_t key[] = L"ACAD_SORTENTS";
  AcDbObjectId id;
  AcDbDictionary* extension = nullptr;
  if (!extensionDictionary().isNull() && acdbOpenObject(extension, extensionDictionary(), kForRead) == eOk) {
    extension->getAt(key, id);
    extension->close();
  }
  if (!id.isNull()) return acdbOpenObject(table, id, mode);
  if (!createIfNecessary) return eKeyNotFound;
  // Making the table changes the block record.
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (extensionDictionary().isNull()) {
    const ErrorStatus status = createExtensionDictionary();
    if (status != eOk) return status;
  }
  ErrorStatus status = acdbOpenObject(extension, extensionDictionary(), kForWrite);
  if (status != eOk) return status;
  auto* created = new AcDbSortentsTable;
  created->setBlockId(objectId());
  status = extension->setAt(key, created, id);
  extension->close();
  if (status != eOk) {
    delete created;
    return status;
  }
  if (mode != kForWrite) created->downgradeOpen();
  table = created;
  return eOk;
}

}  // namespace acad

#include "platform/acad/DbSortents.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbSortentsTable, L"AcDbSortentsTable")

ErrorStatus AcDbSortentsTable::setBlockId(AcDbObjectId block) {
  assertWriteEnabled();
  block_ = block;
  return eOk;
}

std::vector<AcDbObjectId> AcDbSortentsTable::blockEntities() const {
  std::vector<AcDbObjectId> entities;
  detail::readResident<AcDbBlockTableRecord>(block_, [&](const AcDbBlockTableRecord& block) {
    for (auto it = block.newIterator(); !it->done(); it->step()) entities.push_back(it->getEntityId());
  });
  return entities;
}

std::vector<AcDbSortentsTable::Slot> AcDbSortentsTable::drawOrder() const {
  std::map<AcDbObjectId, uint64_t> moved(sortHandles_.begin(), sortHandles_.end());
  std::vector<Slot> slots;
  for (const AcDbObjectId& id : blockEntities()) {
    const auto found = moved.find(id);
    slots.push_back({id, found != moved.end() ? found->second : id.handle().value()});
  }
  // Entities of one sort handle (a file may say so) keep database order.
  std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.sortHandle < b.sortHandle; });
  return slots;
}

void AcDbSortentsTable::assign(const std::vector<Slot>& slots, const std::vector<AcDbObjectId>& order) {
  std::map<AcDbObjectId, uint64_t> moved;
  // Pairs of entities that are gone for now (erased) keep their place.
  for (const auto& [id, handle] : sortHandles_)
    if (id.isValid()) moved[id] = handle;
  for (size_t i = 0; i < order.size(); ++i) {
    moved.erase(order[i]);
    if (slots[i].sortHandle != order[i].handle().value()) moved[order[i]] = slots[i].sortHandle;
  }
  sortHandles_.assign(moved.begin(), moved.end());
}

namespace {

// Each entity's place in the order.
std::map<AcDbObjectId, size_t> placesOf(const std::vector<AcDbObjectId>& order) {
  std::map<AcDbObjectId, size_t> places;
  for (size_t i = 0; i < order.size(); ++i) places.emplace(order[i], i);
  return places;
}

std::vector<AcDbObjectId> entitiesOf(const std::vector<AcDbSortentsTable::Slot>& slots) {
  std::vector<AcDbObjectId> entities;
  for (const auto& slot : slots) entities.push_back(slot.entity);
  return entities;
}

// The ids must lie in the order, each once.
ErrorStatus checkIds(const std::map<AcDbObjectId, size_t>& places, const AcDbObjectIdArray& ids) {
  std::set<AcDbObjectId> seen;
  for (const AcDbObjectId& id : ids) {
    if (!places.count(id)) return eInvalidInput;
    if (!seen.insert(id).second) return eDuplicateKey;
  }
  return eOk;
}

}  // namespace

bool AcDbSortentsTable::sortsFor(std::uint8_t honorSortentsMask) const {
  const AcDbDatabase* db = database();
  return !db || (honorSortentsMask & ~db->sortents()) == 0;
}

ErrorStatus AcDbSortentsTable::getFullDrawOrder(AcDbObjectIdArray& ids, std::uint8_t honorSortentsMask) const {
  assertReadEnabled();
  ids.setLogicalLength(0);
  if (!sortsFor(honorSortentsMask)) {
    for (const AcDbObjectId& id : blockEntities()) ids.append(id);
    return eOk;
  }
  for (const Slot& slot : drawOrder()) ids.append(slot.entity);
  return eOk;
}

ErrorStatus AcDbSortentsTable::getRelativeDrawOrder(AcDbObjectIdArray& ids, std::uint8_t honorSortentsMask) const {
  assertReadEnabled();
  const auto places = placesOf(sortsFor(honorSortentsMask) ? entitiesOf(drawOrder()) : blockEntities());
  std::vector<std::pair<size_t, AcDbObjectId>> placed;
  for (const AcDbObjectId& id : ids) {
    const auto found = places.find(id);
    if (found == places.end()) return eInvalidInput;
    placed.emplace_back(found->second, id);
  }
  std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < placed.size(); ++i) ids[static_cast<int>(i)] = placed[i].second;
  return eOk;
}

ErrorStatus AcDbSortentsTable::moveAbove(const AcDbObjectIdArray& ids, AcDbObjectId target) {
  assertWriteEnabled();
  const std::vector<Slot> slots = drawOrder();
  const auto places = placesOf(entitiesOf(slots));
  if (!places.count(target) || ids.contains(target)) return eInvalidInput;
  if (const ErrorStatus status = checkIds(places, ids); status != eOk) return status;
  const std::set<AcDbObjectId> moving(ids.begin(), ids.end());
  std::vector<AcDbObjectId> order;
  for (const Slot& slot : slots) {
    if (moving.count(slot.entity)) continue;
    order.push_back(slot.entity);
    if (slot.entity == target) order.insert(order.end(), ids.begin(), ids.end());
  }
  assign(slots, order);
  return eOk;
}

ErrorStatus AcDbSortentsTable::setRelativeDrawOrder(const AcDbObjectIdArray& ids) {
  assertWriteEnabled();
  const std::vector<Slot> slots = drawOrder();
  std::vector<AcDbObjectId> order = entitiesOf(slots);
  const auto places = placesOf(order);
  if (const ErrorStatus status = checkIds(places, ids); status != eOk) return status;
  std::vector<size_t> taken;
  for (const AcDbObjectId& id : ids) taken.push_back(places.at(id));
  std::sort(taken.begin(), taken.end());
  for (size_t i = 0; i < taken.size(); ++i) order[taken[i]] = ids[static_cast<int>(i)];
  assign(slots, order);
  return eOk;
}

ErrorStatus AcDbSortentsTable::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeSoftPointerId(block_);
  filer->writeUInt32(static_cast<uint32_t>(sortHandles_.size()));
  for (const auto& [id, handle] : sortHandles_) {
    filer->writeSoftPointerId(id);
    filer->writeUInt32(static_cast<uint32_t>(handle));
    filer->writeUInt32(static_cast<uint32_t>(handle >> 32));
  }
  return filer->filerStatus();
}

ErrorStatus AcDbSortentsTable::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readSoftPointerId(&block_);
  sortHandles_.clear();
  // Tables of older drawings end after their block: no entity moved.
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return filer->filerStatus();
  uint32_t count = 0;
  filer->readUInt32(&count);
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    AcDbObjectId id;
    uint32_t low = 0, high = 0;
    filer->readSoftPointerId(&id);
    filer->readUInt32(&low);
    filer->readUInt32(&high);
    // An entity erased when the drawing was saved is filed as the null id.
    if (filer->filerStatus() == eOk && !id.isNull()) sortHandles_.emplace_back(id, uint64_t{high} << 32 | low);
  }
  return filer->filerStatus();
}

// DXF: the block (330), then pairs of an entity (331) and its sort handle (5).
// The file gets the order of the entities it holds, with their own handles
// handed round among them, so every sort handle names an entity of the file.
ErrorStatus AcDbSortentsTable::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbSortentsTable");
  filer->writeObjectId(330, block_);
  std::vector<AcDbObjectId> drawn;
  for (const Slot& slot : drawOrder())
    if (filer->holds(slot.entity)) drawn.push_back(slot.entity);
  std::vector<AcDbObjectId> byHandle = drawn;
  std::sort(byHandle.begin(), byHandle.end(),
            [](const AcDbObjectId& a, const AcDbObjectId& b) { return a.handle().value() < b.handle().value(); });
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] == byHandle[i]) continue;
    filer->writeObjectId(331, drawn[i]);
    filer->writeObjectId(5, byHandle[i]);
  }
  return filer->filerStatus();
}

ErrorStatus AcDbSortentsTable::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbSortentsTable")) return filer->filerStatus();
  sortHandles_.clear();
  AcDbObjectId entity;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 330) block_ = item.id;
    if (item.code == 331) entity = item.id;
    // A pair of an entity the file does not hold, or without its handle, is
    // passed over.
    if (item.code == 5 && !entity.isNull() && item.integer > 0) {
      sortHandles_.emplace_back(entity, static_cast<uint64_t>(item.integer));
      entity = AcDbObjectId::kNull;
    }
  }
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

// SORTENTS: which operations follow draw order (bits 1 selection, 2 object
// snaps, 4 redraws, 8 slides, 16 regenerations, 32 plotting, 64 PostScript);
// a header value of the drawing, filed in a tagged section of its own.

ErrorStatus AcDbDatabase::setSortents(uint8_t flags) {
  if (flags > 127) return eInvalidInput;
  sortents_ = flags;
  dbmod_ |= kDbmodVariables;
  return eOk;
}

void AcDbDatabase::writeSortentsSection(MemoryFiler& filer) const { filer.writeUInt8(sortents_); }

ErrorStatus AcDbDatabase::readSortentsSection(MemoryFiler& filer) {
  uint8_t flags = 0;
  if (filer.readUInt8(&flags) != eOk || flags > 127) return eInvalidDwgFile;
  sortents_ = flags;
  return eOk;
}

}  // namespace acad

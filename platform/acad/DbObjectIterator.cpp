#include "platform/acad/DbObjectIterator.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObjectAccess.h"

namespace acad::detail {

OwnedEntities::~OwnedEntities() { clear(); }

void OwnedEntities::clear() {
  for (AcDbEntity* entity : pending_) delete entity;
  pending_.clear();
  ids_.clear();
}

ErrorStatus OwnedEntities::append(AcDbObject& owner, AcDbEntity* entity, AcDbObjectId& id) {
  id = AcDbObjectId::kNull;
  if (!entity) return eNullObjectPointer;
  if (entity->database()) return eAlreadyInDb;
  AcDbDatabase* db = owner.database();
  if (!db) {
    pending_.push_back(entity);
    return eOk;
  }
  const ErrorStatus status = db->addAcDbObject(id, entity);
  if (status != eOk) return status;
  entity->setOwnerId(owner.objectId());
  if (takeOwnerProperties_) entity->setPropertiesFrom(AcDbEntity::cast(&owner));
  ids_.push_back(id);
  return eOk;
}

void OwnedEntities::becameResident(AcDbObject& owner) {
  std::vector<AcDbEntity*> pending;
  pending.swap(pending_);
  for (AcDbEntity* entity : pending) {
    AcDbObjectId id;
    if (append(owner, entity, id) != eOk) {
      delete entity;
      continue;
    }
    entity->close();
  }
}

void OwnedEntities::erase(bool erasing) {
  for (const AcDbObjectId& id : ids_) {
    AcDbObject* object = nullptr;
    if (acdbOpenAcDbObject(object, id, kForWrite, true) != eOk) continue;
    object->erase(erasing);
    object->close();
  }
}

std::vector<AcDbObjectIterator::Entry> OwnedEntities::entries() const {
  std::vector<AcDbObjectIterator::Entry> result;
  for (const AcDbObjectId& id : ids_)
    if (!id.isErased())
      if (auto* entity = AcDbEntity::cast(objectOf(id))) result.push_back({id, entity});
  for (AcDbEntity* entity : pending_) result.push_back({AcDbObjectId::kNull, entity});
  return result;
}

void OwnedEntities::copyFrom(const OwnedEntities& other) {
  clear();
  for (const AcDbObjectIterator::Entry& entry : other.entries()) {
    // A resident entity may be open for write; cloning reads it either way.
    AcDbObject* copy = nullptr;
    if (entry.id.isNull()) {
      copy = entry.entity->clone();
    } else if (AcDbObject* opened = nullptr; acdbOpenAcDbObject(opened, entry.id, kForRead) == eOk) {
      copy = opened->clone();
      opened->close();
    } else if (entry.entity->isWriteEnabled()) {
      copy = entry.entity->clone();
    }
    if (auto* entity = AcDbEntity::cast(copy))
      pending_.push_back(entity);
    else
      delete copy;
  }
}

void OwnedEntities::dwgOutFields(AcDbDwgFiler* filer) const {
  if (filer->filerType() == kIdXlateFiler) return;
  std::vector<AcDbObjectId> live;
  for (const AcDbObjectId& id : ids_)
    if (!id.isErased() || filer->filerType() == kUndoFiler) live.push_back(id);
  writeIdList(filer, &AcDbDwgFiler::writeHardOwnershipId, live);
}

void OwnedEntities::dwgInFields(AcDbDwgFiler* filer) {
  if (filer->filerType() == kIdXlateFiler) return;
  readIdList(filer, &AcDbDwgFiler::readHardOwnershipId, ids_);
}

}  // namespace acad::detail

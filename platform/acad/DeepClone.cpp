// Copies of objects within one database (deep clone) and from another one
// (wblock clone): each object is copied through its own deepClone or
// wblockClone, so that overrules take part and what it owns goes with it; then
// the references among the copies are translated, with the editor's
// notifications around a deep clone.
#include <algorithm>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbIdMapping.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"

namespace acad {

void AcDbIdMapping::assign(const AcDbIdPair& pair) {
  auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const AcDbIdPair& p) { return p.key() == pair.key(); });
  if (it != pairs_.end())
    *it = pair;
  else
    pairs_.push_back(pair);
}

bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
  auto it = std::find_if(pairs_.begin(), pairs_.end(), [&](const AcDbIdPair& p) { return p.key() == pair.key(); });
  if (it == pairs_.end()) return false;
  pair = *it;
  return true;
}

namespace {

// Collects the ids an object files as its own (ownership references): its
// extension dictionary, a dictionary's entries. Everything else is dropped.
class OwnedIds : public AcDbDwgFiler {
 public:
  explicit OwnedIds(AcDbDatabase* database) : database_(database) {}
  std::vector<AcDbObjectId> ids;

  ErrorStatus filerStatus() const override { return eOk; }
  FilerType filerType() const override { return kIdXlateFiler; }
  void setFilerStatus(ErrorStatus) override {}
  void resetFilerStatus() override {}
  AcDbDatabase* database() const override { return database_; }
  ErrorStatus writeSoftOwnershipId(const AcDbObjectId& id) override { return own(id); }
  ErrorStatus writeHardOwnershipId(const AcDbObjectId& id) override { return own(id); }
  ErrorStatus writeBool(bool) override { return eOk; }
  ErrorStatus writeUInt8(uint8_t) override { return eOk; }
  ErrorStatus writeInt16(int16_t) override { return eOk; }
  ErrorStatus writeInt32(int32_t) override { return eOk; }
  ErrorStatus writeUInt32(uint32_t) override { return eOk; }
  ErrorStatus writeDouble(double) override { return eOk; }
  ErrorStatus writeString(const std::wstring&) override { return eOk; }
  ErrorStatus writeBytes(const void*, uint32_t) override { return eOk; }
  ErrorStatus writeSoftPointerId(const AcDbObjectId&) override { return eOk; }
  ErrorStatus writeHardPointerId(const AcDbObjectId&) override { return eOk; }
  ErrorStatus writePoint3d(const double[3]) override { return eOk; }
  // It only writes.
  ErrorStatus readBool(bool*) override { return eNotApplicable; }
  ErrorStatus readUInt8(uint8_t*) override { return eNotApplicable; }
  ErrorStatus readInt16(int16_t*) override { return eNotApplicable; }
  ErrorStatus readInt32(int32_t*) override { return eNotApplicable; }
  ErrorStatus readUInt32(uint32_t*) override { return eNotApplicable; }
  ErrorStatus readDouble(double*) override { return eNotApplicable; }
  ErrorStatus readString(std::wstring*) override { return eNotApplicable; }
  ErrorStatus readBytes(void*, uint32_t) override { return eNotApplicable; }
  ErrorStatus readSoftPointerId(AcDbObjectId*) override { return eNotApplicable; }
  ErrorStatus readHardPointerId(AcDbObjectId*) override { return eNotApplicable; }
  ErrorStatus readSoftOwnershipId(AcDbObjectId*) override { return eNotApplicable; }
  ErrorStatus readHardOwnershipId(AcDbObjectId*) override { return eNotApplicable; }
  ErrorStatus readPoint3d(double[3]) override { return eNotApplicable; }

 private:
  ErrorStatus own(const AcDbObjectId& id) {
    if (!id.isNull() && !id.isErased()) ids.push_back(id);
    return eOk;
  }
  AcDbDatabase* database_;
};

// Copies what the source owns into its copy, each owned object through its own
// clone with the copy as owner; those copies are closed at once (the
// translation reaches them through the mapping).
ErrorStatus cloneOwned(const AcDbObject* source, AcDbObject* copy, AcDbIdMapping& idMap, bool wblock) {
  OwnedIds owned(source->database());
  source->dwgOutFields(&owned);
  for (AcDbObjectId id : owned.ids) {
    AcDbObject* object = nullptr;
    ErrorStatus status = acdbOpenAcDbObject(object, id, kForRead);
    if (status != eOk) return status;
    AcDbObject* ownedCopy = nullptr;
    status = wblock ? object->wblockClone(copy, ownedCopy, idMap, false)
                    : object->deepClone(copy, ownedCopy, idMap, false);
    object->close();
    if (ownedCopy) ownedCopy->close();
    if (status != eOk) return status;
  }
  return eOk;
}

// Files each copy of the mapping out and back in, reading the ids of copied
// sources as the ids of their copies; other ids stay within one database and
// become null across two. Handles are read in the source database, so the
// copy's owner, an id of the target, is kept aside.
// Copies the caller does not hold open (those made with an owner) are opened
// for write for it.
void translate(AcDbDatabase* source, AcDbDatabase* target, const AcDbIdMapping& idMap) {
  for (const AcDbIdPair& pair : idMap.pairs()) {
    AcDbObject* copy = pair.isCloned() ? detail::objectOf(pair.value()) : nullptr;
    if (!copy) continue;
    const bool opened = !copy->isWriteEnabled();
    if (opened && acdbOpenAcDbObject(copy, pair.value(), kForWrite) != eOk) continue;
    MemoryFiler out(source, kIdXlateFiler);
    copy->dwgOutFields(&out);
    MemoryFiler in(target, out.takeBytes(), kIdXlateFiler);
    in.setIdResolver([&](AcDbHandle handle) {
      AcDbObjectId id;
      source->getAcDbObjectId(id, false, handle);
      AcDbIdPair mapped(id, id, false);
      if (idMap.compute(mapped)) return mapped.value();
      return source == target ? id : AcDbObjectId::kNull;
    });
    const AcDbObjectId ownerId = copy->ownerId();
    copy->dwgInFields(&in);
    copy->setOwnerId(ownerId);
    if (opened) copy->close();
  }
}

// One source of another database copied into the owner in the target,
// returned open for write (null when the mapping has it already or an
// existing record stands in for it).
ErrorStatus cloneAcross(AcDbObjectId id, AcDbObjectId owner, AcDbIdMapping& idMap, bool primary,
                        AcDbObject*& copy) {
  copy = nullptr;
  AcDbIdPair known(id, AcDbObjectId::kNull, false);
  if (idMap.compute(known)) return eOk;
  AcDbObject* source = nullptr;
  ErrorStatus status = acdbOpenAcDbObject(source, id, kForRead);
  if (status != eOk) return status;
  // A table the clone holds open already (a block's copy that takes a
  // nested block along) is used as it is.
  AcDbObject* container = detail::objectOf(owner);
  const bool open = container && container->isWriteEnabled();
  if (!open) status = acdbOpenAcDbObject(container, owner, kForWrite);
  if (status == eOk) {
    status = source->wblockClone(container, copy, idMap, primary);
    if (!open) container->close();
  }
  source->close();
  return status;
}

// The records an object names by hard pointer, into the target's tables:
// found there by name, or copied (whatever the caller's rule for records).
ErrorStatus takeReferencedRecords(const AcDbObject* object, AcDbDatabase* target, AcDbIdMapping& idMap) {
  std::vector<std::pair<AcDbObjectId, AcDbObjectId>> along;  // record, target table
  if (const auto* entity = AcRxObject::cast<AcDbEntity>(static_cast<const AcRxObject*>(object))) {
    along.emplace_back(entity->layerId(), target->layerTableId());
    along.emplace_back(entity->linetypeId(), target->linetypeTableId());
    if (const auto* reference = AcRxObject::cast<AcDbBlockReference>(static_cast<const AcRxObject*>(object)))
      along.emplace_back(reference->blockTableRecord(), target->blockTableId());
  } else if (const auto* layer = AcRxObject::cast<AcDbLayerTableRecord>(static_cast<const AcRxObject*>(object))) {
    // Only a layer that is copied needs its line type.
    const bool kept = idMap.duplicateRecordCloning() == AcDbDatabase::kDrcIgnore &&
                      !detail::findRecord(target->layerTableId(), layer->name()).isNull();
    if (!kept) along.emplace_back(layer->linetypeObjectId(), target->linetypeTableId());
  }
  AcDbIdMapping::ScopedDrc ignore(idMap, AcDbDatabase::kDrcIgnore);
  for (const auto& [record, table] : along) {
    if (record.isNull() || record.database() != object->database()) continue;
    AcDbObject* copy = nullptr;
    const ErrorStatus status = cloneAcross(record, table, idMap, false, copy);
    if (copy) copy->close();
    if (status != eOk) return status;
  }
  return eOk;
}

// A record of the target's that a copy replaces in place: its id stays, so
// that what names it names the copy; its fields become the source's (read
// as the source's ids, which the translation maps), the entities of a block
// are erased and the source's copied in their place.
ErrorStatus replaceRecord(const AcDbObject* source, AcDbObjectId existing, AcDbObject*& clone, AcDbIdMapping& idMap,
                          bool isPrimary, AcDbObjectId& ownExtension) {
  AcDbObject* record = nullptr;
  ErrorStatus status = acdbOpenAcDbObject(record, existing, kForWrite);
  if (status != eOk) return status;
  if (auto* block = AcDbBlockTableRecord::cast(record)) {
    for (auto it = block->newIterator(); !it->done(); it->step()) {
      AcDbEntity* entity = nullptr;
      if (it->getEntity(entity, kForWrite) != eOk) continue;
      entity->erase();
      entity->close();
    }
  }
  MemoryFiler out(source->database(), kCopyFiler);
  source->dwgOutFields(&out);
  MemoryFiler in(source->database(), out.takeBytes(), kCopyFiler);
  const AcDbObjectId owner = record->ownerId();
  const AcDbObjectId extension = record->extensionDictionary();
  status = record->dwgInFields(&in);
  record->setOwnerId(owner);
  if (status != eOk) {
    record->cancel();
    return status;
  }
  idMap.assign(AcDbIdPair(source->objectId(), existing, true, isPrimary));
  idMap.noteReplaced(existing);
  clone = record;
  ownExtension = extension;
  return eOk;
}

}  // namespace

// The host's own clones

ErrorStatus AcDbObject::subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                     bool isPrimary) const {
  clone = nullptr;
  AcDbIdPair known(objectId(), AcDbObjectId::kNull, false);
  if (idMap.compute(known)) return eOk;
  if (!owner || owner->database() != database()) return eWrongDatabase;
  AcDbObject* copy = this->clone();
  if (!copy) return eNotThatKindOfClass;
  AcDbObjectId copyId;
  ErrorStatus status;
  auto* block = AcDbBlockTableRecord::cast(owner);
  if (block && AcDbEntity::cast(copy) && isPrimary) {
    status = block->appendAcDbEntity(copyId, AcDbEntity::cast(copy));
  } else {
    status = owner->database()->addAcDbObject(copyId, copy);
    if (status == eOk) copy->setOwnerId(owner->objectId());
  }
  if (status != eOk) {
    delete copy;
    return status;
  }
  idMap.assign(AcDbIdPair(objectId(), copyId, true, isPrimary));
  // The copy names the source's extension dictionary until the translation
  // gives it the dictionary's copy.
  copy->extensionDictionary_ = extensionDictionary_;
  clone = copy;
  return cloneOwned(this, copy, idMap, false);
}

ErrorStatus AcDbObject::subWblockClone(AcRxObject* ownerObject, AcDbObject*& clone, AcDbIdMapping& idMap,
                                       bool isPrimary) const {
  clone = nullptr;
  AcDbIdPair known(objectId(), AcDbObjectId::kNull, false);
  if (idMap.compute(known)) return eOk;
  auto* owner = AcDbObject::cast(ownerObject);
  AcDbDatabase* target = owner ? owner->database() : nullptr;
  if (!target) return eNoDatabase;
  // What the object names by hard pointer comes along: an entity's layer and
  // line type, a reference's block, a layer's line type; each the target's
  // record of that name, or a copy.
  const ErrorStatus along = takeReferencedRecords(this, target, idMap);
  if (along != eOk) return along;
  AcDbObject* copy = this->clone();
  if (!copy) return eNotThatKindOfClass;
  AcDbObjectId copyId;
  ErrorStatus status = eOk;
  if (auto* block = AcDbBlockTableRecord::cast(owner); block && AcDbEntity::cast(copy)) {
    if (isPrimary) {
      status = block->appendAcDbEntity(copyId, AcDbEntity::cast(copy));
    } else {
      // Owned by a block's copy, which lists its source until translated.
      status = target->addAcDbObject(copyId, copy);
      if (status == eOk) copy->setOwnerId(owner->objectId());
    }
  } else if (auto* table = AcDbSymbolTable::cast(owner); table && AcDbSymbolTableRecord::cast(copy)) {
    std::wstring name;
    AcDbSymbolTableRecord::cast(copy)->getName(name);
    AcDbObjectId existing;
    if (table->getAt(name.c_str(), existing) == eOk) {
      if (idMap.duplicateRecordCloning() == AcDbDatabase::kDrcIgnore) {
        delete copy;
        idMap.assign(AcDbIdPair(objectId(), existing, false, isPrimary));
        return eOk;
      }
      if (idMap.duplicateRecordCloning() == AcDbDatabase::kDrcReplace) {
        delete copy;
        AcDbObjectId ownExtension;
        status = replaceRecord(this, existing, clone, idMap, isPrimary, ownExtension);
        if (status != eOk) return status;
        // The record keeps its own extension dictionary unless the source brings one.
        if (extensionDictionary_.isNull()) clone->extensionDictionary_ = ownExtension;
        return cloneOwned(this, clone, idMap, true);
      }
    }
    status = table->add(copyId, AcDbSymbolTableRecord::cast(copy));
  } else if (!isPrimary) {
    // Owned by a copy (its extension dictionary, a dictionary's entries).
    status = target->addAcDbObject(copyId, copy);
    if (status == eOk) copy->setOwnerId(owner->objectId());
  } else {
    status = eWrongObjectType;
  }
  if (status != eOk) {
    delete copy;
    return status;
  }
  idMap.assign(AcDbIdPair(objectId(), copyId, true, isPrimary));
  copy->extensionDictionary_ = extensionDictionary_;
  clone = copy;
  return cloneOwned(this, copy, idMap, true);
}

// The database's operations

void AcDbDatabase::finishClones(const AcDbIdMapping& idMap, const std::vector<AcDbObject*>& openCopies,
                                bool failed) {
  if (failed) {
    for (const AcDbIdPair& pair : idMap.pairs()) {
      AcDbObject* copy = pair.isCloned() ? detail::objectOf(pair.value()) : nullptr;
      if (!copy || copy->isErased() || idMap.wasReplaced(pair.value())) continue;
      const bool open = std::find(openCopies.begin(), openCopies.end(), copy) != openCopies.end();
      if (!open && acdbOpenAcDbObject(copy, pair.value(), kForWrite) != eOk) continue;
      copy->eraseObject(true);
      if (!open) copy->close();
    }
  }
  for (AcDbObject* copy : openCopies) copy->close();
}

ErrorStatus AcDbDatabase::deepCloneObjects(const std::vector<AcDbObjectId>& ids, AcDbObjectId owner,
                                           AcDbIdMapping& idMap) {
  idMap.setDatabases(this, this);
  AcEditor* editor = acedEditor();
  editor->beginDeepClone(this, idMap);
  std::vector<AcDbObject*> copies;
  ErrorStatus status = owner.database() == this ? eOk : eWrongDatabase;
  AcDbBlockTableRecord* record = nullptr;
  if (status == eOk) status = acdbOpenObject(record, owner, kForWrite);
  for (size_t i = 0; status == eOk && i < ids.size(); ++i) {
    AcDbEntity* source = nullptr;
    status = ids[i].database() == this ? acdbOpenObject(source, ids[i], kForRead) : eWrongDatabase;
    if (status != eOk) break;
    AcDbObject* copy = nullptr;
    status = source->deepClone(record, copy, idMap, true);
    source->close();
    if (copy) copies.push_back(copy);
  }
  if (record) record->close();
  // The copies are closed before the reactors hear of the translation, as the
  // host does: a reactor opens them there.
  for (AcDbObject* copy : copies) copy->close();
  copies.clear();
  if (status == eOk) editor->beginDeepCloneXlation(idMap, &status);
  if (status == eOk) translate(this, this, idMap);
  finishClones(idMap, copies, status != eOk);
  if (status == eOk)
    editor->endDeepClone(idMap);
  else
    editor->abortDeepClone(idMap);
  return status;
}

ErrorStatus AcDbDatabase::wblockCloneObjects(const std::vector<AcDbObjectId>& ids, AcDbObjectId owner,
                                             AcDbIdMapping& idMap, DuplicateRecordCloning drc) {
  AcDbDatabase* source = ids.empty() ? nullptr : ids.front().database();
  idMap.setDatabases(source, this);
  idMap.setDuplicateRecordCloning(drc);
  if (owner.database() != this) return eWrongDatabase;
  std::vector<AcDbObject*> copies;
  ErrorStatus status = eOk;
  for (AcDbObjectId id : ids) {
    AcDbObject* copy = nullptr;
    status = id.database() == source && source != this ? cloneAcross(id, owner, idMap, true, copy) : eWrongDatabase;
    if (copy) copies.push_back(copy);
    if (status != eOk) break;
  }
  if (status == eOk) translate(source, this, idMap);
  finishClones(idMap, copies, status != eOk);
  return status;
}

}  // namespace acad

// Deep clone within one database: copies through filing, then the translation of
// the references among the copies, with the editor's notifications around it.
#include <algorithm>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbIdMapping.h"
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

// Makes the copies and appends them to the owner; they stay open for write.
ErrorStatus makeCopies(AcDbDatabase* database, const std::vector<AcDbObjectId>& ids, AcDbObjectId owner,
                       AcDbIdMapping& idMap, std::vector<AcDbEntity*>& copies) {
  if (owner.database() != database) return eWrongDatabase;
  AcDbBlockTableRecord* record = nullptr;
  ErrorStatus status = acdbOpenObject(record, owner, kForWrite);
  if (status != eOk) return status;
  for (AcDbObjectId id : ids) {
    if (id.database() != database) {
      status = eWrongDatabase;
      break;
    }
    AcDbEntity* source = nullptr;
    status = acdbOpenObject(source, id, kForRead);
    if (status != eOk) break;
    AcDbEntity* copy = AcDbEntity::cast(source->clone());
    source->close();
    if (!copy) {
      status = eNotThatKindOfClass;
      break;
    }
    AcDbObjectId copyId;
    status = record->appendAcDbEntity(copyId, copy);
    if (status != eOk) {
      delete copy;
      break;
    }
    copies.push_back(copy);
    idMap.assign(AcDbIdPair(id, copyId, true, true));
  }
  record->close();
  return status;
}

// Files each copy out and back in, reading the ids of copied sources as the ids
// of their copies; other ids stay within one database and become null across
// two. Handles are read in the source database, so the copy's owner, an id of
// the target, is kept aside.
template <class Copy>
void translate(AcDbDatabase* source, AcDbDatabase* target, const AcDbIdMapping& idMap,
               const std::vector<Copy*>& copies) {
  for (Copy* copy : copies) {
    MemoryFiler out(source, kIdXlateFiler);
    copy->dwgOutFields(&out);
    MemoryFiler in(target, out.takeBytes(), kIdXlateFiler);
    in.setIdResolver([&](AcDbHandle handle) {
      AcDbObjectId id;
      source->getAcDbObjectId(id, false, handle);
      AcDbIdPair pair(id, id, false);
      if (idMap.compute(pair)) return pair.value();
      return source == target ? id : AcDbObjectId::kNull;
    });
    const AcDbObjectId ownerId = copy->ownerId();
    copy->dwgInFields(&in);
    copy->setOwnerId(ownerId);
  }
}

}  // namespace

ErrorStatus AcDbDatabase::deepCloneObjects(const std::vector<AcDbObjectId>& ids, AcDbObjectId owner,
                                           AcDbIdMapping& idMap) {
  idMap.setDatabases(this, this);
  AcEditor* editor = acedEditor();
  editor->beginDeepClone(this, idMap);
  std::vector<AcDbEntity*> copies;
  ErrorStatus status = makeCopies(this, ids, owner, idMap, copies);
  if (status == eOk) editor->beginDeepCloneXlation(idMap, &status);
  if (status == eOk) translate(this, this, idMap, copies);
  for (AcDbEntity* copy : copies) {
    if (status != eOk) copy->erase();
    copy->close();
  }
  if (status == eOk)
    editor->endDeepClone(idMap);
  else
    editor->abortDeepClone(idMap);
  return status;
}

namespace {

// One source object copied into the owner of the target, with its layer first
// when it is an entity. Records that stay open for write are collected.
ErrorStatus cloneAcross(AcDbDatabase* target, AcDbObjectId id, AcDbObjectId owner, AcDbIdMapping& idMap,
                        AcDbDatabase::DuplicateRecordCloning drc, bool primary, std::vector<AcDbObject*>& copies) {
  AcDbIdPair known(id, AcDbObjectId::kNull, false);
  if (idMap.compute(known)) return eOk;
  AcDbObject* source = nullptr;
  ErrorStatus status = acdbOpenAcDbObject(source, id, kForRead);
  if (status != eOk) return status;
  AcDbObject* copy = source->clone();
  const auto* entity = AcDbEntity::cast(source);
  const AcDbObjectId layer = entity ? entity->layerId() : AcDbObjectId::kNull;
  std::wstring name;
  if (const auto* record = AcDbSymbolTableRecord::cast(source)) record->getName(name);
  source->close();
  if (!copy) return eNotThatKindOfClass;
  if (!layer.isNull()) {
    status = cloneAcross(target, layer, target->layerTableId(), idMap, AcDbDatabase::kDrcIgnore, false, copies);
    if (status != eOk) {
      delete copy;
      return status;
    }
  }
  AcDbObject* container = nullptr;
  status = acdbOpenAcDbObject(container, owner, kForWrite);
  if (status != eOk) {
    delete copy;
    return status;
  }
  AcDbObjectId copyId;
  if (auto* block = AcDbBlockTableRecord::cast(container); block && AcDbEntity::cast(copy)) {
    status = block->appendAcDbEntity(copyId, AcDbEntity::cast(copy));
  } else if (auto* table = AcDbSymbolTable::cast(container); table && AcDbSymbolTableRecord::cast(copy)) {
    AcDbObjectId existing;
    if (drc == AcDbDatabase::kDrcIgnore && table->getAt(name.c_str(), existing) == eOk) {
      delete copy;
      copy = nullptr;
      idMap.assign(AcDbIdPair(id, existing, false, primary));
    } else {
      status = table->add(copyId, AcDbSymbolTableRecord::cast(copy));
    }
  } else {
    status = eWrongObjectType;
  }
  container->close();
  if (!copy) return eOk;
  if (status != eOk) {
    delete copy;
    return status;
  }
  copies.push_back(copy);
  idMap.assign(AcDbIdPair(id, copyId, true, primary));
  return eOk;
}

}  // namespace

ErrorStatus AcDbDatabase::wblockCloneObjects(const std::vector<AcDbObjectId>& ids, AcDbObjectId owner,
                                             AcDbIdMapping& idMap, DuplicateRecordCloning drc) {
  AcDbDatabase* source = ids.empty() ? nullptr : ids.front().database();
  idMap.setDatabases(source, this);
  if (owner.database() != this) return eWrongDatabase;
  std::vector<AcDbObject*> copies;
  ErrorStatus status = eOk;
  for (AcDbObjectId id : ids) {
    status = id.database() == source && source != this ? cloneAcross(this, id, owner, idMap, drc, true, copies)
                                                       : eWrongDatabase;
    if (status != eOk) break;
  }
  if (status == eOk) translate(source, this, idMap, copies);
  for (AcDbObject* copy : copies) {
    if (status != eOk) copy->erase();
    copy->close();
  }
  return status;
}

}  // namespace acad

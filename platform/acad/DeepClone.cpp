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
// of their copies.
void translate(AcDbDatabase* database, const AcDbIdMapping& idMap, const std::vector<AcDbEntity*>& copies) {
  for (AcDbEntity* copy : copies) {
    MemoryFiler out(database, kIdXlateFiler);
    copy->dwgOutFields(&out);
    MemoryFiler in(database, out.takeBytes(), kIdXlateFiler);
    in.setIdResolver([&](AcDbHandle handle) {
      AcDbIdPair pair;
      AcDbObjectId id;
      database->getAcDbObjectId(id, false, handle);
      pair = AcDbIdPair(id, id, false);
      return idMap.compute(pair) ? pair.value() : id;
    });
    copy->dwgInFields(&in);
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
  if (status == eOk) translate(this, idMap, copies);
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

}  // namespace acad

// What a block record keeps besides its entities (base point, explodable,
// scaling, units, the path of an external reference), the references to it,
// and entities moved into it from other blocks.
#include <algorithm>
#include <set>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/EntityFields.h"

namespace acad {

using detail::readField;
using detail::setField;

namespace {
// The version of the fields after the entities.
constexpr uint8_t kBlockFieldsVersion = 1;
constexpr int16_t kMaxUnits = 24;  // INSUNITS' last value
}  // namespace

AcGePoint3d AcDbBlockTableRecord::origin() const { return readField(this, origin_); }
ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) { return setField(this, origin_, origin); }
bool AcDbBlockTableRecord::explodable() const { return readField(this, explodable_); }
ErrorStatus AcDbBlockTableRecord::setExplodable(bool explodable) { return setField(this, explodable_, explodable); }
AcDbBlockTableRecord::BlockScaling AcDbBlockTableRecord::blockScaling() const { return readField(this, scaling_); }
ErrorStatus AcDbBlockTableRecord::setBlockScaling(BlockScaling scaling) {
  if (scaling != kAny && scaling != kUniform) return eInvalidInput;
  return setField(this, scaling_, scaling);
}
int16_t AcDbBlockTableRecord::blockInsertUnits() const { return readField(this, insertUnits_); }
ErrorStatus AcDbBlockTableRecord::setBlockInsertUnits(int16_t units) {
  if (units < 0 || units > kMaxUnits) return eInvalidInput;
  return setField(this, insertUnits_, units);
}
const std::wstring& AcDbBlockTableRecord::pathName() const { return readField(this, pathName_); }
ErrorStatus AcDbBlockTableRecord::setPathName(const wchar_t* path) {
  return setField(this, pathName_, std::wstring(path ? path : L""));
}
bool AcDbBlockTableRecord::isFromExternalReference() const { return !readField(this, pathName_).empty(); }
AcDbBlockTableRecord::XrefStatus AcDbBlockTableRecord::xrefStatus() const {
  return isFromExternalReference() ? readField(this, xrefStatus_) : kXrfNotAnXref;
}
void AcDbBlockTableRecord::setXrefStatus(XrefStatus status) { xrefStatus_ = status; }

ErrorStatus AcDbBlockTableRecord::getBlockReferenceIds(AcDbObjectIdArray& ids, bool directOnly,
                                                       bool /*forceValidity*/) const {
  assertReadEnabled();
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  // Every reference of the drawing with its block and the block holding it.
  struct Reference {
    AcDbObjectId id, block, holder;
  };
  std::vector<Reference> references;
  if (auto* table = AcDbBlockTable::cast(detail::objectOf(db->blockTableId())))
    for (const AcDbObjectId& holderId : table->records_)
      if (auto* holder = AcDbBlockTableRecord::cast(detail::objectOf(holderId)); holder && !holderId.isErased())
        for (const AcDbObjectId& id : holder->entities_)
          if (auto* reference = AcDbBlockReference::cast(detail::objectOf(id)); reference && !id.isErased())
            references.push_back({id, reference->block_, holderId});
  // The blocks whose references count: this one, and without directOnly
  // every block that holds a reference to one of them.
  std::set<AcDbObjectId> blocks{objectId()};
  for (bool grew = !directOnly; grew;) {
    grew = false;
    for (const Reference& reference : references)
      if (blocks.count(reference.block) && blocks.insert(reference.holder).second) grew = true;
  }
  for (const Reference& reference : references)
    if (blocks.count(reference.block) && !ids.contains(reference.id)) ids.append(reference.id);
  return eOk;
}

ErrorStatus AcDbBlockTableRecord::assumeOwnershipOf(const AcDbObjectIdArray& entitiesToMove) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  // Checked whole first, so that a refusal moves nothing.
  for (int i = 0; i < entitiesToMove.length(); ++i) {
    const AcDbObjectId id = entitiesToMove.at(i);
    if (id.isNull()) return eNullObjectId;
    if (id.database() != db) return eWrongDatabase;
    if (id.isErased()) return eWasErased;
    auto* entity = AcDbEntity::cast(detail::objectOf(id));
    if (!entity) return eNotThatKindOfClass;
    if (!AcDbBlockTableRecord::cast(detail::objectOf(entity->ownerId()))) return eWrongObjectType;
  }
  bool ownedAlready = false;
  for (int i = 0; i < entitiesToMove.length(); ++i) {
    const AcDbObjectId id = entitiesToMove.at(i);
    AcDbEntity* entity = AcDbEntity::cast(detail::objectOf(id));
    if (entity->ownerId() == objectId()) {
      ownedAlready = true;
      continue;
    }
    auto* from = AcDbBlockTableRecord::cast(detail::objectOf(entity->ownerId()));
    from->entities_.erase(std::remove(from->entities_.begin(), from->entities_.end(), id), from->entities_.end());
    db->notifyModified(from);
    static_cast<AcDbObject*>(entity)->owner_ = objectId();
    addEntity(id);
  }
  return ownedAlready ? eInvalidIndex : eOk;
}

void AcDbBlockTableRecord::dwgOutBlockFields(AcDbDwgFiler* filer) const {
  filer->writeUInt8(kBlockFieldsVersion);
  detail::writePoint(filer, origin_);
  filer->writeBool(explodable_);
  filer->writeUInt8(static_cast<uint8_t>(scaling_));
  filer->writeInt16(insertUnits_);
  filer->writeString(pathName_);
}

ErrorStatus AcDbBlockTableRecord::dwgInBlockFields(AcDbDwgFiler* filer) {
  if (auto* memory = dynamic_cast<MemoryFiler*>(filer); memory && memory->atEnd()) return eOk;
  uint8_t version = 0, scaling = 0;
  int16_t units = 0;
  bool explodable = true;
  std::wstring path;
  filer->readUInt8(&version);
  const AcGePoint3d origin = detail::readPoint(filer);
  filer->readBool(&explodable);
  filer->readUInt8(&scaling);
  filer->readInt16(&units);
  filer->readString(&path);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  if (version != kBlockFieldsVersion || scaling > kUniform || units < 0 || units > kMaxUnits)
    return eInvalidDwgFile;
  origin_ = origin;
  explodable_ = explodable;
  scaling_ = static_cast<BlockScaling>(scaling);
  insertUnits_ = units;
  pathName_ = std::move(path);
  return eOk;
}

ErrorStatus AcDbBlockTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbBlockTableRecord")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 70 && item.integer >= 0 && item.integer <= kMaxUnits)
      insertUnits_ = static_cast<int16_t>(item.integer);
    if (item.code == 280) explodable_ = item.integer != 0;
    if (item.code == 281) scaling_ = item.integer != 0 ? kUniform : kAny;
  }
  return filer->filerStatus();
}

}  // namespace acad

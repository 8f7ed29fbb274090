#include "platform/acad/DbSymbolTables.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/HostText.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbSymbolTableRecord, L"AcDbSymbolTableRecord")
ACAD_DEFINE_MEMBERS(AcDbSymbolTable, L"AcDbSymbolTable")
ACAD_DEFINE_MEMBERS(AcDbBlockTableRecord, L"AcDbBlockTableRecord")
ACAD_DEFINE_MEMBERS(AcDbBlockTable, L"AcDbBlockTable")
ACAD_DEFINE_MEMBERS(AcDbLayerTableRecord, L"AcDbLayerTableRecord")
ACAD_DEFINE_MEMBERS(AcDbLayerTable, L"AcDbLayerTable")
ACAD_DEFINE_MEMBERS(AcDbRegAppTableRecord, L"AcDbRegAppTableRecord")
ACAD_DEFINE_MEMBERS(AcDbRegAppTable, L"AcDbRegAppTable")
ACAD_DEFINE_MEMBERS(AcDbLinetypeTableRecord, L"AcDbLinetypeTableRecord")
ACAD_DEFINE_MEMBERS(AcDbLinetypeTable, L"AcDbLinetypeTable")
ACAD_DEFINE_MEMBERS(AcDbViewTableRecord, L"AcDbViewTableRecord")
ACAD_DEFINE_MEMBERS(AcDbViewportTableRecord, L"AcDbViewportTableRecord")
ACAD_DEFINE_MEMBERS(AcDbTextStyleTableRecord, L"AcDbTextStyleTableRecord")
ACAD_DEFINE_MEMBERS(AcDbTextStyleTable, L"AcDbTextStyleTable")

// AcDbSymbolTableRecord

ErrorStatus AcDbSymbolTableRecord::getName(std::wstring& name) const {
  assertReadEnabled();
  name = name_;
  return eOk;
}

ErrorStatus AcDbSymbolTableRecord::setName(const wchar_t* name) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  if (!name || !*name) return eInvalidInput;
  if (auto* table = AcDbSymbolTable::cast(detail::objectOf(ownerId()))) {
    const AcDbObjectId other = table->findRecord(name, false);
    if (!other.isNull() && other != objectId()) return eDuplicateKey;
  }
  name_ = name;
  assertWriteEnabled();
  return eOk;
}

ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(name_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&name_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbSymbolTableRecord");
  filer->writeSubclassMarker(isA()->name().c_str());
  filer->writeString(2, name_);
  filer->writeInt16(70, dxfFlags());
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(isA()->name().c_str())) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk)
    if (item.code == 2) name_ = item.text;
  return filer->filerStatus();
}

// AcDbSymbolTable

AcDbObjectId detail::findRecord(AcDbObjectId tableId, std::wstring_view name) {
  auto* table = AcDbSymbolTable::cast(objectOf(tableId));
  return table ? table->findRecord(name, false) : AcDbObjectId::kNull;
}

AcDbObjectId AcDbSymbolTable::findRecord(std::wstring_view name, bool erasedToo) const {
  for (const AcDbObjectId& id : records_) {
    if (!erasedToo && id.isErased()) continue;
    auto* record = AcDbSymbolTableRecord::cast(detail::objectOf(id));
    if (record && hostCompareNoCase(record->name(), name) == 0) return id;
  }
  return AcDbObjectId::kNull;
}

ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbObjectId& id, bool getErasedRecord) const {
  assertReadEnabled();
  if (!name) return eInvalidInput;
  const AcDbObjectId found = findRecord(name, getErasedRecord);
  if (found.isNull()) return eKeyNotFound;
  id = found;
  return eOk;
}

ErrorStatus AcDbSymbolTable::getAt(const wchar_t* name, AcDbSymbolTableRecord*& record, OpenMode mode) const {
  record = nullptr;
  AcDbObjectId id;
  const ErrorStatus status = getAt(name, id);
  return status != eOk ? status : acdbOpenObject(record, id, mode);
}

bool AcDbSymbolTable::has(const wchar_t* name) const { return name && !findRecord(name, false).isNull(); }

ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
  if (!writer_) return eNotOpenForWrite;
  if (!record) return eNullObjectPointer;
  if (!record->isKindOf(recordClass())) return eWrongObjectType;
  if (record->database()) return eAlreadyInDb;
  if (record->name().empty()) return eInvalidInput;
  if (!findRecord(record->name(), false).isNull()) return eDuplicateKey;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  const ErrorStatus status = db->addAcDbObject(id, record);
  if (status != eOk) return status;
  record->owner_ = objectId();
  records_.push_back(id);
  modified_ = true;
  return eOk;
}

ErrorStatus AcDbSymbolTable::add(AcDbSymbolTableRecord* record) {
  AcDbObjectId id;
  return add(id, record);
}

std::unique_ptr<AcDbSymbolTableIterator> AcDbSymbolTable::newIterator() const {
  assertReadEnabled();
  return std::make_unique<AcDbSymbolTableIterator>(records_);
}

ErrorStatus AcDbSymbolTable::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  writeIdList(filer, &AcDbDwgFiler::writeHardOwnershipId, records_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTable::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  readIdList(filer, &AcDbDwgFiler::readHardOwnershipId, records_);
  return filer->filerStatus();
}

ErrorStatus AcDbSymbolTable::dxfOutFields(AcDbDxfFiler* filer) const {
  filer->writeObjectId(5, objectId());
  if (!extensionDictionary().isNull()) {
    filer->writeString(102, L"{ACAD_XDICTIONARY");
    filer->writeObjectId(360, extensionDictionary());
    filer->writeString(102, L"}");
  }
  filer->writeObjectId(330, AcDbObjectId::kNull);
  filer->writeSubclassMarker(L"AcDbSymbolTable");
  int16_t count = 0;
  for (const AcDbObjectId& id : records_)
    if (!id.isErased()) ++count;
  filer->writeInt16(70, count);
  return filer->filerStatus();
}

// The records are the reader's to collect; the owner is the named-object
// dictionary, as in a new drawing.
ErrorStatus AcDbSymbolTable::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk) return status;
  records_.clear();
  if (AcDbDatabase* db = filer->database()) setOwnerId(db->namedObjectsDictionaryId());
  return filer->filerStatus();
}

// AcDbBlockTableRecord

ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  if (!entity) return eNullObjectPointer;
  if (!writer_) return eNotOpenForWrite;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  if (entity->database()) return eAlreadyInDb;
  const ErrorStatus status = db->addAcDbObject(id, entity);
  if (status != eOk) return status;
  entity->owner_ = objectId();
  entities_.push_back(id);
  modified_ = true;
  return eOk;
}

ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbEntity* entity) {
  AcDbObjectId id;
  return appendAcDbEntity(id, entity);
}

std::unique_ptr<AcDbBlockTableRecordIterator> AcDbBlockTableRecord::newIterator() const {
  assertReadEnabled();
  return std::make_unique<AcDbBlockTableRecordIterator>(entities_);
}

bool AcDbBlockTableRecord::isLayout() const {
  return hostCompareNoCase(name(), ACDB_MODEL_SPACE) == 0 ||
         hostCompareNoCase(name().substr(0, 12), ACDB_PAPER_SPACE) == 0;
}

ErrorStatus AcDbBlockTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  uint32_t count = 0;
  for (const AcDbObjectId& id : entities_)
    if (!id.isErased()) ++count;
  filer->writeUInt32(count);
  for (const AcDbObjectId& id : entities_)
    if (!id.isErased()) filer->writeHardOwnershipId(id);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  readIdList(filer, &AcDbDwgFiler::readHardOwnershipId, entities_);
  return filer->filerStatus();
}

ErrorStatus AcDbBlockTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeObjectId(340, AcDbObjectId::kNull);  // the stand-in's drawings have no layouts
  filer->writeInt16(70, 0);                        // insertion units: none
  filer->writeInt16(280, 1);                       // explodable
  filer->writeInt16(281, 0);                       // scaled freely
  return filer->filerStatus();
}

ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, OpenMode mode) const {
  entity = nullptr;
  return done() ? eInvalidInput : acdbOpenObject(entity, entities_[at_], mode);
}

// AcDbLayerTableRecord

void AcDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  locked_ = locked;
}
void AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  assertWriteEnabled();
  frozen_ = frozen;
}
void AcDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  off_ = off;
}
void AcDbLayerTableRecord::setIsHidden(bool hidden) {
  assertWriteEnabled();
  hidden_ = hidden;
}

ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeBool(locked_);
  filer->writeBool(frozen_);
  filer->writeBool(off_);
  filer->writeBool(hidden_);
  return filer->filerStatus();
}

ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readBool(&locked_);
  filer->readBool(&frozen_);
  filer->readBool(&off_);
  filer->readBool(&hidden_);
  return filer->filerStatus();
}

ErrorStatus AcDbLayerTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeInt16(62, off_ ? -7 : 7);
  filer->writeString(6, L"Continuous");
  filer->writeInt16(370, kLnWtByLwDefault);
  return filer->filerStatus();
}

ErrorStatus AcDbLayerTableRecord::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbLayerTableRecord")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 70) {
      frozen_ = (item.integer & 1) != 0;
      locked_ = (item.integer & 4) != 0;
    }
    if (item.code == 62) off_ = item.integer < 0;
  }
  return filer->filerStatus();
}

ErrorStatus AcDbLinetypeTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(3, L"");
  filer->writeInt16(72, 65);  // alignment 'A'
  filer->writeInt16(73, 0);   // no dashes
  filer->writeDouble(40, 0);  // pattern length
  return filer->filerStatus();
}

ErrorStatus AcDbTextStyleTableRecord::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSymbolTableRecord::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeDouble(40, 0);    // no fixed height
  filer->writeDouble(41, 1);    // width factor
  filer->writeDouble(50, 0);    // obliquing
  filer->writeInt16(71, 0);     // generation
  filer->writeDouble(42, 2.5);  // last height used
  filer->writeString(3, L"txt");
  filer->writeString(4, L"");
  return filer->filerStatus();
}

}  // namespace acad

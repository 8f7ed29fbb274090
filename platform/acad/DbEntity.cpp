#include "platform/acad/DbEntity.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbSymbolTables.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbEntity, L"AcDbEntity")

AcDbObjectId AcDbEntity::layerId() const {
  assertReadEnabled();
  return layer_;
}

std::wstring AcDbEntity::layer() const {
  assertReadEnabled();
  auto* record = AcDbLayerTableRecord::cast(detail::objectOf(layer_));
  return record ? record->name() : std::wstring();
}

ErrorStatus AcDbEntity::setLayer(const wchar_t* layerName) {
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  auto* table = AcDbLayerTable::cast(detail::objectOf(db->layerTableId()));
  const AcDbObjectId id = table && layerName ? table->findRecord(layerName, false) : AcDbObjectId::kNull;
  return id.isNull() ? eKeyNotFound : setLayer(id);
}

ErrorStatus AcDbEntity::setLayer(AcDbObjectId layer) {
  if (!AcDbLayerTableRecord::cast(detail::objectOf(layer))) return eInvalidInput;
  if (database() && layer.database() != database()) return eWrongDatabase;
  assertWriteEnabled();
  layer_ = layer;
  return eOk;
}

void AcDbEntity::setDatabaseDefaults(AcDbDatabase* database) {
  if (layer_.isNull() && database) layer_ = database->clayer();
}

ErrorStatus AcDbEntity::subOpenForWrite() {
  auto* record = AcDbLayerTableRecord::cast(detail::objectOf(layer_));
  return record && record->isLocked() ? eOnLockedLayer : eOk;
}

ErrorStatus AcDbEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeHardPointerId(layer_);
  return filer->filerStatus();
}

ErrorStatus AcDbEntity::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readHardPointerId(&layer_);
  return filer->filerStatus();
}

}  // namespace acad

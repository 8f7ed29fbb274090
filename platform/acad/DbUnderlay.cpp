/*
 * Stores where an underlay's file is named and where its sheet is placed, and moves both through
 * the drawing and DXF formats. A definition holds the file and item names; a reference holds a
 * position, rotation and scale and points to its definition by a hard-pointer id. The PDF classes
 * inherit all of this and add no data. Drawing data is read back by position, so each dwgInFields
 * must follow its dwgOutFields step by step, while DXF data is matched by group code and may come
 * in any order.
 */
#include "platform/acad/DbUnderlay.h"

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbUnderlayDefinition, L"AcDbUnderlayDefinition")
ACAD_DEFINE_MEMBERS(AcDbPdfDefinition, L"AcDbPdfDefinition")
ACAD_DEFINE_MEMBERS(AcDbUnderlayReference, L"AcDbUnderlayReference")
ACAD_DEFINE_MEMBERS(AcDbPdfReference, L"AcDbPdfReference")

using detail::readField;
using detail::readPoint;
using detail::readReal;
using detail::setField;
using detail::writePoint;

// AcDbUnderlayDefinition

std::wstring AcDbUnderlayDefinition::sourceFileName() const { return readField(this, source_); }
// The path is stored as text; nothing here looks for the file.
ErrorStatus AcDbUnderlayDefinition::setSourceFileName(const std::wstring& path) {
  return setField(this, source_, path);
}
std::wstring AcDbUnderlayDefinition::itemName() const { return readField(this, item_); }
ErrorStatus AcDbUnderlayDefinition::setItemName(const std::wstring& name) { return setField(this, item_, name); }

// No version byte goes ahead of the names, so a reader has no way to tell one layout from another:
// source first, then item.
ErrorStatus AcDbUnderlayDefinition::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  filer->writeString(source_);
  filer->writeString(item_);
  return filer->filerStatus();
}

// After the base class's part, the two strings are read straight into the members. The filer's
// status is asked once at the end, so after a failed read the members may already have been
// changed.
ErrorStatus AcDbUnderlayDefinition::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  filer->readString(&source_);
  filer->readString(&item_);
  return filer->filerStatus();
}

ErrorStatus AcDbUnderlayDefinition::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  // The marker is that of the base class, so a PDF definition writes it too, and dxfInFields looks
  // for the same one.
  filer->writeSubclassMarker(L"AcDbUnderlayDefinition");
  filer->writeString(1, source_);
  filer->writeString(2, item_);
  return filer->filerStatus();
}

ErrorStatus AcDbUnderlayDefinition::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  // Without the marker there is no data for this class: both names keep their values and the
  // filer's own status is returned.
  if (status != eOk || !filer->atSubclassData(L"AcDbUnderlayDefinition")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 1) source_ = item.text;
    if (item.code == 2) item_ = item.text;
  }
  return filer->filerStatus();
}

// AcDbUnderlayReference

AcGePoint3d AcDbUnderlayReference::position() const { return readField(this, position_); }
// The position is the sheet's insertion point, and it alone decides the extents.
ErrorStatus AcDbUnderlayReference::setPosition(const AcGePoint3d& position) {
  return setField(this, position_, position);
}
AcDbObjectId AcDbUnderlayReference::definitionId() const { return readField(this, definition_); }
ErrorStatus AcDbUnderlayReference::setDefinitionId(const AcDbObjectId& id) { return setField(this, definition_, id); }
double AcDbUnderlayReference::rotation() const { return readField(this, rotation_); }
ErrorStatus AcDbUnderlayReference::setRotation(double rotation) { return setField(this, rotation_, rotation); }
double AcDbUnderlayReference::scale() const { return readField(this, scale_); }
ErrorStatus AcDbUnderlayReference::setScale(double scale) { return setField(this, scale_, scale); }

ErrorStatus AcDbUnderlayReference::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  // Both corners are the same point, so the box has no size: a reference at (3,4,0) reaches from
  // (3,4,0) to (3,4,0). Rotation and scale therefore have no effect on it.
  extents = AcDbExtents(position_, position_);
  return eOk;
}

// Filed as position, definition, rotation, scale. The definition goes as a hard pointer, which
// marks it as an object the reference depends on.
ErrorStatus AcDbUnderlayReference::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, position_);
  filer->writeHardPointerId(definition_);
  filer->writeDouble(rotation_);
  filer->writeDouble(scale_);
  return filer->filerStatus();
}

ErrorStatus AcDbUnderlayReference::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  // The order here is the format: swapping the last two reads would exchange rotation and scale
  // without any error, as both are doubles.
  position_ = readPoint(filer);
  filer->readHardPointerId(&definition_);
  rotation_ = readReal(filer);
  scale_ = readReal(filer);
  return filer->filerStatus();
}

ErrorStatus AcDbUnderlayReference::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbUnderlayReference");
  filer->writeObjectId(340, definition_);
  filer->writePoint3d(10, position_);
  // One scale serves all three axes, so it is written three times. The reader takes group 41
  // alone: a file with 41 as 2 and 42 as 3 gives a scale of 2.
  filer->writeDouble(41, scale_);
  filer->writeDouble(42, scale_);
  filer->writeDouble(43, scale_);
  // Written with writeAngle and read with dxfAngle; the two belong together, so the member keeps
  // radians on both sides.
  filer->writeAngle(50, rotation_);
  // The normal and the three display groups after it are constants, since the reference keeps no
  // such settings. The reader skips them, so other values in a file are replaced by these on the
  // next write.
  filer->writeVector3d(210, AcGeVector3d::kZAxis);
  filer->writeInt16(280, 2);  // shown
  filer->writeInt16(281, 100);
  filer->writeInt16(282, 0);
  return filer->filerStatus();
}

ErrorStatus AcDbUnderlayReference::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbUnderlayReference")) return filer->filerStatus();
  // Each group sets its member as it comes, so a repeated group leaves its last value and a
  // missing one leaves the member as it was.
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 340) definition_ = item.id;
    if (item.code == 10) position_ = item.point;
    if (item.code == 41) scale_ = item.real;
    if (item.code == 50) rotation_ = dxfAngle(item);
  }
  return filer->filerStatus();
}

}  // namespace acad

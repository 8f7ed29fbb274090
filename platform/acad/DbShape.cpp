#include "platform/acad/DbShape.h"

#include <cmath>

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbShape, L"AcDbShape")

using detail::readField;
using detail::readPoint;
using detail::readReal;
using detail::setField;
using detail::writePoint;

AcGePoint3d AcDbShape::position() const { return readField(this, position_); }
ErrorStatus AcDbShape::setPosition(const AcGePoint3d& position) { return setField(this, position_, position); }
double AcDbShape::size() const { return readField(this, size_); }
ErrorStatus AcDbShape::setSize(double size) { return setField(this, size_, size); }
double AcDbShape::rotation() const { return readField(this, rotation_); }
ErrorStatus AcDbShape::setRotation(double rotation) { return setField(this, rotation_, rotation); }
std::wstring AcDbShape::name() const { return readField(this, name_); }
ErrorStatus AcDbShape::setName(const std::wstring& name) { return setField(this, name_, name); }

ErrorStatus AcDbShape::subGetGeomExtents(AcDbExtents& extents) const {
  assertReadEnabled();
  extents = AcDbExtents(position_, position_);
  return eOk;
}

// Moves the position and turns the shape with the matrix's image of its x
// direction; the size scales with it.
ErrorStatus AcDbShape::subTransformBy(const AcGeMatrix3d& transform) {
  assertWriteEnabled();
  const AcGeVector3d direction = transform * AcGeVector3d(std::cos(rotation_), std::sin(rotation_), 0);
  position_ = transform * position_;
  if (direction.x != 0 || direction.y != 0) rotation_ = std::atan2(direction.y, direction.x);
  size_ *= direction.length();
  return eOk;
}

ErrorStatus AcDbShape::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  writePoint(filer, position_);
  filer->writeDouble(size_);
  filer->writeDouble(rotation_);
  filer->writeString(name_);
  return filer->filerStatus();
}

ErrorStatus AcDbShape::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  position_ = readPoint(filer);
  size_ = readReal(filer);
  rotation_ = readReal(filer);
  filer->readString(&name_);
  return filer->filerStatus();
}

ErrorStatus AcDbShape::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbShape");
  filer->writePoint3d(10, position_);
  filer->writeDouble(40, size_);
  filer->writeString(2, name_);
  filer->writeAngle(50, rotation_);
  return filer->filerStatus();
}

ErrorStatus AcDbShape::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbEntity::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbShape")) return filer->filerStatus();
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 10) position_ = item.point;
    if (item.code == 40) size_ = item.real;
    if (item.code == 2) name_ = item.text;
    if (item.code == 50) rotation_ = dxfAngle(item);
  }
  return filer->filerStatus();
}

}  // namespace acad

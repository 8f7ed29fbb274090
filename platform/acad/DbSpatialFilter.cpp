#include "platform/acad/DbSpatialFilter.h"

#include <cmath>

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/EntityFields.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbFilter, L"AcDbFilter")
ACAD_DEFINE_MEMBERS(AcDbSpatialFilter, L"AcDbSpatialFilter")

namespace {

// The matrices of the DXF form: 4x3, column by column.
void writeIdentity(AcDbDxfFiler* filer) {
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 3; ++row) filer->writeDouble(40, row == column ? 1.0 : 0.0);
}

}  // namespace

// Two corners at least, every value a number, a normal of some length.
bool AcDbSpatialFilter::Definition::isSound() const {
  if (points.length() < 2) return false;
  for (int i = 0; i < points.length(); ++i)
    if (!std::isfinite(points.at(i).x) || !std::isfinite(points.at(i).y)) return false;
  return std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z) && !normal.isZeroLength() &&
         !std::isnan(elevation) && !std::isnan(front) && !std::isnan(back);
}

bool AcDbSpatialFilter::take(Definition definition) {
  if (!definition.isSound()) return false;
  definition.normal = definition.normal.normal();
  definition_ = std::move(definition);
  return true;
}

ErrorStatus AcDbSpatialFilter::setDefinition(const AcGePoint2dArray& points, const AcGeVector3d& normal,
                                             double elevation, double frontClip, double backClip, bool enabled) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  const Definition definition{points, normal, elevation, frontClip, backClip, enabled};
  if (!definition.isSound()) return eInvalidInput;
  assertWriteEnabled();
  take(definition);
  return eOk;
}

ErrorStatus AcDbSpatialFilter::getDefinition(AcGePoint2dArray& points, AcGeVector3d& normal, double& elevation,
                                             double& frontClip, double& backClip, bool& enabled) const {
  assertReadEnabled();
  points = definition_.points;
  normal = definition_.normal;
  elevation = definition_.elevation;
  frontClip = definition_.front;
  backClip = definition_.back;
  enabled = definition_.enabled;
  return eOk;
}

ErrorStatus AcDbSpatialFilter::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  const Definition& d = definition_;
  filer->writeUInt32(static_cast<uint32_t>(d.points.length()));
  for (int i = 0; i < d.points.length(); ++i) detail::writePoint2d(filer, d.points.at(i));
  detail::writeVector(filer, d.normal);
  filer->writeDouble(d.elevation);
  filer->writeDouble(d.front);
  filer->writeDouble(d.back);
  filer->writeBool(d.enabled);
  return filer->filerStatus();
}

ErrorStatus AcDbSpatialFilter::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  uint32_t count = 0;
  filer->readUInt32(&count);
  Definition d;
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) d.points.append(detail::readPoint2d(filer));
  d.normal = detail::readVector(filer);
  filer->readDouble(&d.elevation);
  filer->readDouble(&d.front);
  filer->readDouble(&d.back);
  filer->readBool(&d.enabled);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  return take(std::move(d)) ? eOk : eInvalidDwgFile;
}

ErrorStatus AcDbSpatialFilter::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  const Definition& d = definition_;
  filer->writeSubclassMarker(L"AcDbFilter");
  filer->writeSubclassMarker(L"AcDbSpatialFilter");
  filer->writeInt16(70, static_cast<int16_t>(d.points.length()));
  for (int i = 0; i < d.points.length(); ++i) filer->writePoint2d(10, d.points.at(i));
  filer->writeVector3d(210, d.normal);
  filer->writePoint3d(11, {0, 0, d.elevation});
  filer->writeBool(71, d.enabled);
  const bool front = d.front != kInfiniteDepth, back = d.back != -kInfiniteDepth;
  filer->writeBool(72, front);
  if (front) filer->writeDouble(40, d.front);
  filer->writeBool(73, back);
  if (back) filer->writeDouble(41, d.back);
  writeIdentity(filer);  // the inverse of the insertion's transform when clipped
  writeIdentity(filer);  // into the clip's coordinates
  return filer->filerStatus();
}

ErrorStatus AcDbSpatialFilter::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk || !filer->atSubclassData(L"AcDbSpatialFilter")) return filer->filerStatus();
  Definition d;
  bool frontFollows = false;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    switch (item.code) {
      case 10:
        d.points.append({item.point.x, item.point.y});
        break;
      case 210:
        d.normal = item.point.asVector();
        break;
      case 11:
        d.elevation = item.point.z;
        break;
      case 71:
        d.enabled = item.integer != 0;
        break;
      case 72:
        frontFollows = item.integer != 0;
        break;
      case 40:
        // The first 40 after a front flag is the distance; the matrices follow.
        if (frontFollows) d.front = item.real;
        frontFollows = false;
        break;
      case 73:
        frontFollows = false;
        break;
      case 41:
        d.back = item.real;
        break;
      default:
        break;
    }
  }
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  return take(std::move(d)) ? eOk : eInvalidDxfCode;
}

}  // namespace acad

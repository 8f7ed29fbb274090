#include "platform/acad/DbViewport.h"

#include "platform/acad/DbFiler.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbViewport, L"AcDbViewport")

AcGeVector3d AcDbViewport::viewDirection() const {
  assertReadEnabled();
  return viewDirection_;
}

AcGePoint3d AcDbViewport::viewTarget() const {
  assertReadEnabled();
  return viewTarget_;
}

double AcDbViewport::twistAngle() const {
  assertReadEnabled();
  return twistAngle_;
}

ErrorStatus AcDbViewport::setViewDirection(const AcGeVector3d& direction) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  viewDirection_ = direction;
  return eOk;
}

ErrorStatus AcDbViewport::setViewTarget(const AcGePoint3d& target) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  viewTarget_ = target;
  return eOk;
}

ErrorStatus AcDbViewport::setTwistAngle(double angle) {
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  twistAngle_ = angle;
  return eOk;
}

ErrorStatus AcDbViewport::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbEntity::dwgOutFields(filer);
  if (status != eOk) return status;
  const double direction[3] = {viewDirection_.x, viewDirection_.y, viewDirection_.z};
  const double target[3] = {viewTarget_.x, viewTarget_.y, viewTarget_.z};
  filer->writePoint3d(direction);
  filer->writePoint3d(target);
  filer->writeDouble(twistAngle_);
  return filer->filerStatus();
}

ErrorStatus AcDbViewport::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbEntity::dwgInFields(filer);
  if (status != eOk) return status;
  double direction[3] = {0, 0, 1}, target[3] = {0, 0, 0};
  filer->readPoint3d(direction);
  filer->readPoint3d(target);
  filer->readDouble(&twistAngle_);
  viewDirection_ = {direction[0], direction[1], direction[2]};
  viewTarget_ = {target[0], target[1], target[2]};
  return filer->filerStatus();
}

}  // namespace acad

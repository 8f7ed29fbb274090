// The viewport entity of a layout: the view it shows of model space, as far as
// the system maps points between its display plane and the world (view
// direction, view target and twist angle). Its placement on the sheet, its
// frozen layers and scale are left out until a caller needs them.
#pragma once

#include "platform/acad/DbEntity.h"

namespace acad {

class AcDbViewport : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbViewport)
  AcDbViewport() = default;

  // From the target toward the viewer; (0, 0, 1) looks down on the plan.
  AcGeVector3d viewDirection() const;
  AcGePoint3d viewTarget() const;
  // Radians, counter-clockwise.
  double twistAngle() const;
  ErrorStatus setViewDirection(const AcGeVector3d& direction);
  ErrorStatus setViewTarget(const AcGePoint3d& target);
  ErrorStatus setTwistAngle(double angle);

  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  AcGeVector3d viewDirection_ = AcGeVector3d::kZAxis;
  AcGePoint3d viewTarget_;
  double twistAngle_ = 0;
};

}  // namespace acad

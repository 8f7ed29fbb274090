// The host's region: a bounded planar area, made from closed loops of curves and
// combined by Boolean operations. Modelled on OpenCASCADE, which stays inside the
// stand-in (ModelerBody.h).
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbModelerEntity.h"

namespace acad {

class AcDbRegion : public detail::ModelerEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRegion)

  // One new region per closed loop that the curves (entity pointers) form, in
  // the order of each loop's first curve; the caller owns them. Curves that
  // close no loop are left out; none closing one gives eInvalidInput, a loop
  // that is not planar eNonCoplanarGeometry, and then no region is made.
  static ErrorStatus createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions);

  // Combines the other region into this one. Both must be open for write and
  // lie in one plane (eNonCoplanarGeometry); on success the other region is
  // empty, on failure both are as they were. A result without area leaves this
  // region empty.
  ErrorStatus booleanOper(BoolOperType operation, AcDbRegion* otherRegion);

  ErrorStatus getArea(double& area) const;
  ErrorStatus getPerimeter(double& perimeter) const;
  // The normal of the region's plane: its first loop runs counter-clockwise
  // about it. eInvalidInput for an empty region.
  ErrorStatus getNormal(AcGeVector3d& normal) const;

 protected:
  bool isBodyOfClass(const detail::ModelerBody& body) const override;

 private:
  friend class AcDb3dSolid;
};

}  // namespace acad

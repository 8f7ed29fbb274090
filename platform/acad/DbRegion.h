// The host's region: a bounded planar area, made from closed loops of curves and
// combined by Boolean operations. Modelled on OpenCASCADE, which stays inside the
// stand-in (ModelerBody.h).
#pragma once

#include <memory>
#include <string>

#include "platform/acad/AcArray.h"
#include "platform/acad/DbEntity.h"

namespace acad {

namespace detail {
class ModelerBody;
}

// The Boolean operations of regions and solids, with the host's values.
enum BoolOperType { kBoolUnite = 0, kBoolIntersect = 1, kBoolSubtract = 2 };

class AcDbRegion : public AcDbEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbRegion)
  AcDbRegion();
  ~AcDbRegion() override;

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
  bool isNull() const;

  // The shape as BRep text, for the DXF writer and reader; an empty text is an
  // empty region, a damaged one gives eInvalidInput.
  std::string shapeText() const;
  ErrorStatus setShapeText(const std::string& text);

  ErrorStatus getGeomExtents(AcDbExtents& extents) const override;
  ErrorStatus transformBy(const AcGeMatrix3d& transform) override;
  ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

 private:
  friend class AcDb3dSolid;
  std::unique_ptr<detail::ModelerBody> body_;
};

}  // namespace acad

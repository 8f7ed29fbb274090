// Surfaces: bodies of the solid modeller made of faces that bound no solid.
// The plane surface is made from a region. The walk leaves surfaces as they
// are, so that only making, filing and extents are kept.
#pragma once

#include "platform/acad/DbModelerEntity.h"

namespace acad {

class AcDbRegion;

class AcDbSurface : public detail::ModelerEntity {
 public:
  ACAD_DECLARE_MEMBERS(AcDbSurface)
  // The faces' area and the length of their edges, as a region's.
  ErrorStatus getArea(double& area) const;
  ErrorStatus getPerimeter(double& perimeter) const;
  // SURFACE: the modeller's text, then the isoline counts (71, 72).
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 protected:
  bool isBodyOfClass(const detail::ModelerBody& body) const override;
};

class AcDbPlaneSurface : public AcDbSurface {
 public:
  ACAD_DECLARE_MEMBERS(AcDbPlaneSurface)
  // The region's faces; eInvalidInput for null or an empty region.
  ErrorStatus createFromRegion(const AcDbRegion* region);
  ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
};

}  // namespace acad

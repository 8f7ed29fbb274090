/*
 * Answers area and perimeter from the modeller's body, and writes the DXF sections of both classes
 * from the base class down. A plane surface gets its body from a region by way of the region's
 * shape text.
 */
#include "platform/acad/DbSurface.h"

#include <TopAbs_ShapeEnum.hxx>
#include <TopExp_Explorer.hxx>

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/ModelerBody.h"

namespace acad {

ErrorStatus AcDbSurface::getArea(double& area) const {
  assertReadEnabled();
  return body_->area(area);
}

ErrorStatus AcDbSurface::getPerimeter(double& perimeter) const {
  assertReadEnabled();
  return body_->perimeter(perimeter);
}

ACAD_DEFINE_MEMBERS(AcDbSurface, L"AcDbSurface")
ACAD_DEFINE_MEMBERS(AcDbPlaneSurface, L"AcDbPlaneSurface")

bool AcDbSurface::isBodyOfClass(const detail::ModelerBody& body) const {
  // At least one face and no solid anywhere in the shape. A solid box has faces too, so the second
  // test is what keeps solids out.
  return TopExp_Explorer(body.shape, TopAbs_FACE).More() && !TopExp_Explorer(body.shape, TopAbs_SOLID).More();
}

ErrorStatus AcDbSurface::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = ModelerEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbSurface");
  // Both counts go out as constants.
  filer->writeInt16(71, 0);
  filer->writeInt16(72, 0);
  return filer->filerStatus();
}

ErrorStatus AcDbPlaneSurface::createFromRegion(const AcDbRegion* region) {
  if (!region || region->isNull()) return eInvalidInput;
  return setShapeText(region->shapeText());
}

ErrorStatus AcDbPlaneSurface::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbSurface::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbPlaneSurface");
  return filer->filerStatus();
}

}  // namespace acad

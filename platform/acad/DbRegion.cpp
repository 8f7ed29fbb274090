#include "platform/acad/DbRegion.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <vector>

#include "platform/acad/ModelerBody.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbRegion, L"AcDbRegion")

namespace {

// The plane of a region's first face, its normal turned as the face is.
bool planeOf(const TopoDS_Shape& shape, gp_Pln& plane) {
  TopExp_Explorer faces(shape, TopAbs_FACE);
  if (!faces.More()) return false;
  const TopoDS_Face& face = TopoDS::Face(faces.Current());
  const BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Plane) return false;
  plane = surface.Plane();
  gp_Ax3 axes = plane.Position();
  const bool turned = !axes.Direct() != (face.Orientation() == TopAbs_REVERSED);
  plane = gp_Pln(gp_Ax3(axes.Location(), turned ? axes.Direction().Reversed() : axes.Direction()));
  return true;
}

bool coplanar(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  gp_Pln first, second;
  if (!planeOf(a, first) || !planeOf(b, second)) return false;
  return first.Axis().Direction().IsParallel(second.Axis().Direction(), 1e-9) &&
         first.Distance(second.Location()) <= Precision::Confusion();
}

}  // namespace

ErrorStatus AcDbRegion::createFromCurves(const AcDbVoidPtrArray& curveSegments, AcDbVoidPtrArray& regions) {
  std::vector<const AcDbEntity*> curves;
  for (void* segment : curveSegments) curves.push_back(static_cast<const AcDbEntity*>(segment));
  std::vector<TopoDS_Wire> loops;
  ErrorStatus status = detail::loopsOfCurves(curves, loops);
  if (status != eOk) return status;
  if (loops.empty()) return eInvalidInput;
  std::vector<TopoDS_Face> faces;
  status = detail::modelerCall([&] {
    for (const TopoDS_Wire& loop : loops) {
      // Finding the plane from the loop turns the face so that the loop runs
      // counter-clockwise about its normal, as the host's regions do.
      BRepBuilderAPI_MakeFace face(loop, true);
      if (!face.IsDone()) return eNonCoplanarGeometry;
      if (!BRepCheck_Analyzer(face.Face()).IsValid()) return eInvalidInput;
      faces.push_back(face.Face());
    }
    return eOk;
  });
  if (status != eOk) return status;
  for (const TopoDS_Face& face : faces) {
    auto* region = new AcDbRegion;
    region->body_->shape = face;
    regions.append(region);
  }
  return eOk;
}

ErrorStatus AcDbRegion::booleanOper(BoolOperType operation, AcDbRegion* otherRegion) {
  return combineWith(operation, otherRegion, [](const detail::ModelerBody& body, const detail::ModelerBody& other) {
    return coplanar(body.shape, other.shape) ? eOk : eNonCoplanarGeometry;
  });
}

ErrorStatus AcDbRegion::getArea(double& area) const {
  assertReadEnabled();
  return body_->area(area);
}

ErrorStatus AcDbRegion::getPerimeter(double& perimeter) const {
  assertReadEnabled();
  return body_->perimeter(perimeter);
}

ErrorStatus AcDbRegion::getNormal(AcGeVector3d& normal) const {
  assertReadEnabled();
  gp_Pln plane;
  if (body_->isNull() || !planeOf(body_->shape, plane)) return eInvalidInput;
  const gp_Dir& direction = plane.Axis().Direction();
  normal = {direction.X(), direction.Y(), direction.Z()};
  return eOk;
}

bool AcDbRegion::isBodyOfClass(const detail::ModelerBody& body) const {
  gp_Pln plane;
  return planeOf(body.shape, plane);
}

}  // namespace acad

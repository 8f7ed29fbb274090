#include "platform/acad/DbSolid.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>
#include <gp_Mat.hxx>

#include <cmath>
#include <vector>

#include "platform/acad/DbCurve.h"
#include "platform/acad/ModelerBody.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDb3dSolid, L"AcDb3dSolid")

namespace {

// Sizes at or below this are no sizes: OpenCASCADE's own confusion distance.
constexpr double kLeastSize = 1e-7;

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps properties;
  BRepGProp::VolumeProperties(shape, properties);
  return properties.Mass();
}

// A made body is taken only when it is a valid solid with volume.
ErrorStatus checkedSolid(const TopoDS_Shape& made, TopoDS_Shape& solid) {
  if (made.IsNull() || !BRepCheck_Analyzer(made).IsValid()) return eGeneralModelingFailure;
  const TopoDS_Shape tidy = detail::tidied(made);
  if (tidy.IsNull() || !TopExp_Explorer(tidy, TopAbs_SOLID).More() || !(volumeOf(tidy) > 0))
    return eGeneralModelingFailure;
  solid = tidy;
  return eOk;
}

// The loop of a region that can be a cross-section: one face with one loop.
ErrorStatus loopOfRegion(const TopoDS_Shape& region, TopoDS_Wire& wire) {
  TopoDS_Face face;
  int faces = 0, loops = 0;
  for (TopExp_Explorer it(region, TopAbs_FACE); it.More(); it.Next(), ++faces) face = TopoDS::Face(it.Current());
  if (faces != 1) return eInvalidInput;
  for (TopExp_Explorer it(face, TopAbs_WIRE); it.More(); it.Next()) ++loops;
  if (loops != 1) return eInvalidInput;
  wire = BRepTools::OuterWire(face);
  return eOk;
}

ErrorStatus loopOfCurve(const AcDbEntity* curve, TopoDS_Wire& wire) {
  const ErrorStatus status = detail::wireOfCurve(curve, wire);
  if (status != eOk) return status;
  return BRep_Tool::IsClosed(wire) ? eOk : eInvalidInput;
}

// One closed wire swept along the path; the legs of a corner meet in a mitre.
ErrorStatus sweptWire(const TopoDS_Wire& path, const TopoDS_Wire& profile, TopoDS_Shape& solid) {
  BRepOffsetAPI_MakePipeShell pipe(path);
  pipe.SetMode(false);
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  pipe.Add(profile, false, false);
  pipe.Build();
  if (!pipe.IsDone() || !pipe.MakeSolid()) return eGeneralModelingFailure;
  return checkedSolid(pipe.Shape(), solid);
}

// Every creation: the solid must be writable; the body is made aside and
// replaces the old one only when it was made.
template <class Step>
ErrorStatus rebuild(AcDb3dSolid* solid, detail::ModelerBody& body, Step step) {
  if (!solid->isWriteEnabled()) return eNotOpenForWrite;
  TopoDS_Shape made;
  const ErrorStatus status = detail::modelerCall([&] { return step(made); });
  if (status != eOk) return status;
  solid->assertWriteEnabled();
  body.shape = made;
  return eOk;
}

}  // namespace

ErrorStatus AcDb3dSolid::createBox(double xLength, double yLength, double zLength) {
  if (!(xLength > kLeastSize && yLength > kLeastSize && zLength > kLeastSize)) return eInvalidInput;
  return rebuild(this, *body_, [&](TopoDS_Shape& made) {
    made = BRepPrimAPI_MakeBox(gp_Pnt(-xLength / 2, -yLength / 2, -zLength / 2), xLength, yLength, zLength).Shape();
    return eOk;
  });
}

ErrorStatus AcDb3dSolid::createFrustum(double height, double xRadius, double yRadius, double topXRadius) {
  if (!(height > kLeastSize && xRadius > kLeastSize && yRadius > kLeastSize && topXRadius >= 0)) return eInvalidInput;
  if (std::fabs(xRadius - yRadius) > kLeastSize) return eNotImplementedYet;
  return rebuild(this, *body_, [&](TopoDS_Shape& made) {
    const gp_Ax2 axis(gp_Pnt(0, 0, -height / 2), gp::DZ());
    // A cone with equal radii has no apex; OpenCASCADE makes that a cylinder.
    made = std::fabs(xRadius - topXRadius) <= kLeastSize
               ? BRepPrimAPI_MakeCylinder(axis, xRadius, height).Shape()
               : BRepPrimAPI_MakeCone(axis, xRadius, topXRadius, height).Shape();
    return eOk;
  });
}

ErrorStatus AcDb3dSolid::createSphere(double radius) {
  if (!(radius > kLeastSize)) return eInvalidInput;
  return rebuild(this, *body_, [&](TopoDS_Shape& made) {
    made = BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), radius).Shape();
    return eOk;
  });
}

ErrorStatus AcDb3dSolid::createLoftedSolid(const AcArray<AcDbEntity*>& crossSections,
                                           const AcArray<AcDbEntity*>& guideCurves, AcDbEntity* pathCurve,
                                           const AcDbLoftOptions& options) {
  if (!guideCurves.isEmpty() || pathCurve) return eNotImplementedYet;
  if (crossSections.length() < 2) return eInvalidInput;
  std::vector<TopoDS_Wire> wires(static_cast<size_t>(crossSections.length()));
  for (int i = 0; i < crossSections.length(); ++i) {
    // A section is a region of one loop or a closed curve.
    const AcDbEntity* section = crossSections[i];
    const AcDbRegion* region = AcDbRegion::cast(const_cast<AcDbEntity*>(section));
    const ErrorStatus status = detail::modelerCall([&] {
      return !section ? eInvalidInput
             : region ? loopOfRegion(region->body_->shape, wires[i])
                      : loopOfCurve(section, wires[i]);
    });
    if (status != eOk) return status;
  }
  return rebuild(this, *body_, [&](TopoDS_Shape& made) {
    BRepOffsetAPI_ThruSections loft(true, options.ruled());
    loft.CheckCompatibility(options.noTwist());
    for (const TopoDS_Wire& wire : wires) loft.AddWire(wire);
    loft.Build();
    return loft.IsDone() ? checkedSolid(loft.Shape(), made) : eGeneralModelingFailure;
  });
}

ErrorStatus AcDb3dSolid::extrude(const AcDbRegion* region, double height, double taperAngle) {
  if (!region || region->body_->isNull() || !(std::fabs(height) > kLeastSize)) return eInvalidInput;
  if (taperAngle != 0) return eNotImplementedYet;
  AcGeVector3d normal;
  if (region->getNormal(normal) != eOk) return eInvalidInput;
  return rebuild(this, *body_, [&](TopoDS_Shape& made) {
    const gp_Vec direction(normal.x * height, normal.y * height, normal.z * height);
    return checkedSolid(BRepPrimAPI_MakePrism(region->body_->shape, direction).Shape(), made);
  });
}

ErrorStatus AcDb3dSolid::extrudeAlongPath(const AcDbRegion* region, const AcDbCurve* path, double taperAngle) {
  if (!region || region->body_->isNull() || !path) return eInvalidInput;
  if (taperAngle != 0) return eNotImplementedYet;
  TopoDS_Wire spine;
  const ErrorStatus status = detail::wireOfCurve(path, spine);
  if (status != eOk) return status;
  return rebuild(this, *body_, [&](TopoDS_Shape& made) {
    // The modeller sweeps wires, not faces: each face is its outer loop swept,
    // less each of its holes swept, and the faces' bodies are united.
    TopoDS_Shape body;
    for (TopExp_Explorer faces(region->body_->shape, TopAbs_FACE); faces.More(); faces.Next()) {
      const TopoDS_Face& face = TopoDS::Face(faces.Current());
      const TopoDS_Wire outer = BRepTools::OuterWire(face);
      TopoDS_Shape piece, hole;
      ErrorStatus step = sweptWire(spine, outer, piece);
      for (TopExp_Explorer wires(face, TopAbs_WIRE); step == eOk && wires.More(); wires.Next()) {
        if (wires.Current().IsSame(outer)) continue;
        step = sweptWire(spine, TopoDS::Wire(wires.Current()), hole);
        if (step == eOk) step = detail::combined(TopoDS_Shape(piece), hole, kBoolSubtract, piece);
      }
      if (step == eOk && !body.IsNull()) step = detail::combined(body, TopoDS_Shape(piece), kBoolUnite, piece);
      if (step != eOk) return step;
      body = piece;
    }
    return checkedSolid(body, made);
  });
}

ErrorStatus AcDb3dSolid::booleanOper(BoolOperType operation, AcDb3dSolid* solid) {
  return combineWith(operation, solid, nullptr);
}

ErrorStatus AcDb3dSolid::copyFrom(const AcRxObject* other) {
  const AcDb3dSolid* source = AcDb3dSolid::cast(const_cast<AcRxObject*>(other));
  if (!source) return eWrongObjectType;
  if (source == this) return eOk;
  if (!isWriteEnabled()) return eNotOpenForWrite;
  assertWriteEnabled();
  // Bodies are never changed in place, so the copy may share the shape.
  body_->shape = source->body_->shape;
  return eOk;
}

ErrorStatus AcDb3dSolid::getMassProp(double& volume, AcGePoint3d& centroid, double momInertia[3], double prodInertia[3],
                                     double prinMoments[3], AcGeVector3d prinAxes[3], double radiiGyration[3],
                                     AcDbExtents& extents) const {
  assertReadEnabled();
  if (body_->isNull()) return eInvalidInput;
  return detail::modelerCall([&] {
    GProp_GProps properties;
    BRepGProp::VolumeProperties(body_->shape, properties);
    volume = properties.Mass();
    const gp_Pnt c = properties.CentreOfMass();
    centroid = {c.X(), c.Y(), c.Z()};
    // The modeller's matrix is about the centroid; moved to the origin by the
    // parallel-axis rule. Its off-diagonal terms are the negated products.
    const gp_Mat m = properties.MatrixOfInertia();
    const double xyz[3] = {c.X(), c.Y(), c.Z()};
    const double squared = c.SquareDistance(gp_Pnt(0, 0, 0));
    for (int i = 0; i < 3; ++i) {
      momInertia[i] = m(i + 1, i + 1) + volume * (squared - xyz[i] * xyz[i]);
      const int j = (i + 1) % 3;
      prodInertia[i] = -m(i + 1, j + 1) + volume * xyz[i] * xyz[j];
    }
    const GProp_PrincipalProps principal = properties.PrincipalProperties();
    principal.Moments(prinMoments[0], prinMoments[1], prinMoments[2]);
    principal.RadiusOfGyration(radiiGyration[0], radiiGyration[1], radiiGyration[2]);
    const gp_Vec axes[3] = {principal.FirstAxisOfInertia(), principal.SecondAxisOfInertia(),
                            principal.ThirdAxisOfInertia()};
    for (int i = 0; i < 3; ++i) prinAxes[i] = {axes[i].X(), axes[i].Y(), axes[i].Z()};
    return body_->extents(extents);
  });
}

bool AcDb3dSolid::isBodyOfClass(const detail::ModelerBody& body) const {
  return TopExp_Explorer(body.shape, TopAbs_SOLID).More();
}

ErrorStatus AcDb3dSolid::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = ModelerEntity::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDb3dSolid");
  filer->writeObjectId(350, AcDbObjectId::kNull);
  return filer->filerStatus();
}

}  // namespace acad

/*
 * Builds a flat region first, makes a solid of it and appends that to model space. Round pipes and
 * drawn profiles both end in sweep(), which follows the path, while the prism is extruded
 * straight. The two sweeps hold model space open from before the section is made until the solid
 * is appended; the prism opens it only once its solid exists. Regions, helper curves and
 * unfinished solids are held by owning pointers, so each failure exit deletes them.
 */
#include "elements/Sweep.h"

#include <memory>

#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectDelete.h"
#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectRedraw.h"
#include "elements/Region.h"
#include "elements/SolidFrame.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbVertexPolylines.h"

using namespace acad;
using SolidFrame::IsPositive;
using SolidFrame::ReportUnable;

namespace {
const wchar_t kStoSweep[] = L"_ObjectSto3dSweep";
const wchar_t kStoSweepProfil[] = L"_ObjectSto3dSweepProfil";
const wchar_t kStoExtrudArea[] = L"_ObjectSto3dExtrudArea";

// The section swept along the open simple polyline through the path points;
// section and path go with the call. Null, reported, when the host refuses.
std::unique_ptr<AcDb3dSolid> sweep(AcDbDatabase* database, std::unique_ptr<AcDbRegion> section,
                                   const AcGePoint3dArray& path, const wchar_t* caller) {
  // The database must not be null, since its line-type scale is read without a test; both callers
  // get here only with model space open. The polyline is a local object that never enters the
  // drawing.
  std::unique_ptr<AcDb3dSolid> solid = SolidFrame::NewSolid(database);
  AcDb3dPolyline line(k3dSimplePoly, path, false);
  line.setLinetypeScale(database->celtscale());
  const ErrorStatus status = solid->extrudeAlongPath(section.get(), &line, 0.0);
  if (status == eOk) return solid;
  ReportUnable(caller, L"extrudeAlongPath", status);
  return nullptr;
}

}  // namespace

AcDbObjectId _ObjectSto3dSweep(TqorModul owner, AcApDocument* document, const AcGePoint3dArray& path, double radius,
                               double wall, const TObjectParams* params) {
  if (path.length() < 2) return {};
  if (!IsPositive(radius)) {
    radius = 0.01;
    // The wall is dropped with the bad radius; otherwise a wall of 0.005 would turn the
    // replacement disc of 0.01 into a ring.
    wall = 0;
  }
  AcDbObjectId id = SolidFrame::Create(owner, document, params, kStoSweep, [&](AcDbDatabase* database) {
    const AcGeVector3d normal = path[1] - path[0];
    auto circle = [&](double r) {
      auto curve = std::make_unique<AcDbCircle>(path[0], normal, r);
      curve->setLinetypeScale(database->celtscale());
      return curve;
    };
    const std::unique_ptr<AcDbCircle> outer = circle(radius);
    AcDbVoidPtrArray curves;
    curves.append(outer.get());
    std::unique_ptr<AcDbRegion> section = SolidFrame::RegionOfCurves(curves, kStoSweep, L"createFromCurves");
    // Written out as a typed null because all returns of the lambda must have the same type.
    if (!section) return std::unique_ptr<AcDb3dSolid>();
    const double innerRadius = radius - wall;
    // Radius 5 with wall 1 gives a hole of radius 4. With wall 5 or more the inner radius is 0 or
    // negative, and the section stays a full disc.
    if (IsPositive(wall) && IsPositive(innerRadius)) {
      const std::unique_ptr<AcDbCircle> inner = circle(innerRadius);
      // The outer circle has already become a region, so its place in the list is reused and the
      // second region comes from the inner circle alone.
      curves[0] = inner.get();
      if (std::unique_ptr<AcDbRegion> hole = SolidFrame::RegionOfCurves(curves, kStoSweep, L"createFromCurvesIn"))
        SolidFrame::CutHole(*section, *hole, kStoSweep);
    }
    return sweep(database, std::move(section), path, kStoSweep);
  });
  _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3dPipe(TqorModul owner, AcApDocument* document, const AcGePoint3d& start, const AcGePoint3d& end,
                              double radius, double wall, const TObjectParams* params) {
  AcGePoint3dArray path;
  path.append(start);
  path.append(end);
  return _ObjectSto3dSweep(owner, document, path, radius, wall, params);
}

AcDbObjectId _ObjectSto3dSweepProfil(TqorModul owner, AcApDocument* document, AcDbObjectId outer, AcDbObjectId inner,
                                     const AcGePoint3dArray& path, const TObjectParams* params) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  AcDbObjectIdArray outerCurves;
  // Both checks come before the profiles are touched, so a short path or an outer object without
  // curves leaves them in the drawing.
  if (path.length() < 2 || !_ProfileCurves(database, outer, outerCurves)) return {};
  AcDbObjectId id;
  {
    SolidFrame::TModelSpace modelSpace(document, kStoSweepProfil);
    if (!modelSpace.IsOpen()) return {};
    std::unique_ptr<AcDbRegion> section = _RegionOfProfile(owner, document, outerCurves, params, L"ContourOuter",
                                                           kStoSweepProfil, L"createFromCurves outer");
    if (section) {
      AcDbObjectIdArray innerCurves;
      if (_ProfileCurves(database, inner, innerCurves))
        if (std::unique_ptr<AcDbRegion> hole = _RegionOfProfile(owner, document, innerCurves, params, L"ContourInner",
                                                                kStoSweepProfil, L"createFromCurves inner"))
          SolidFrame::CutHole(*section, *hole, kStoSweepProfil);
      // The move comes before the turn: TurnAcross turns about path[0], so the profile's origin
      // must already lie there to stay on the path. A refusal is only reported, and the sweep goes
      // on with the section as it stands.
      SolidFrame::Place(section.get(), AcGeMatrix3d::translation(path[0].asVector()), kStoSweepProfil, L"transform");
      const AcGeVector3d direction = path[1] - path[0];
      if (!direction.isEqualTo(-AcGeVector3d::kZAxis))
        SolidFrame::TurnAcross(section.get(), direction, path[0], kStoSweepProfil, L"transform2");
      if (auto solid = sweep(database, std::move(section), path, kStoSweepProfil))
        id = modelSpace.Append(owner, std::move(solid), params);
    }
    // Deleting has to wait until here, because both regions are made from the profiles' curves. It
    // also runs when no section or solid came about.
    _UseUpProfiles(database, outer, inner);
  }
  if (!id.isNull()) _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3dExtrudArea(TqorModul owner, AcApDocument* document, const AcGePoint3dArray& points,
                                    double height, const TObjectParams* params) {
  if (points.length() < 2) return {};
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  AcDbObjectId polyline = SolidFrame::StoClosedPolygon3d(owner, document, points, params);
  std::unique_ptr<AcDbRegion> region;
  if (TAcadOpenObj* record = _OpenAcDbObject(database, polyline, kForRead, kStoExtrudArea)) {
    AcDbVoidPtrArray curves;
    curves.append(record->Object);
    // The list only borrows the polygon's pointer from the open record, so the region must be made
    // before the close. The empty second list means no hole.
    region.reset(_CreateRegionOfContours(document, curves, {}, kStoExtrudArea));
    _CloseAcDbObject(&record, false, kStoExtrudArea);
  }
  // The polygon was drawn only to get the region; it goes before the test below, so a failed
  // region leaves none behind.
  if (!polyline.isNull()) _ObjectDelete(database, polyline, false);
  if (!region) return {};
  if (_ValIsZero(height)) height = 0.01;
  AcGeVector3d normal;
  // The host extrudes along the region's normal, which may point down. With normal (0,0,-1) a
  // height of 3 becomes -3, and the body still rises 3 towards +Z.
  if (region->getNormal(normal) == eOk && normal.z < 0) height = -height;
  // No line-type scale for an extrusion.
  auto solid = std::make_unique<AcDb3dSolid>();
  const ErrorStatus status = solid->extrude(region.get(), height, 0.0);
  region.reset();
  if (status != eOk) {
    ReportUnable(kStoExtrudArea, L"extrude solid", status);
    return {};
  }
  AcDbObjectId id;
  {
    SolidFrame::TModelSpace modelSpace(document, kStoExtrudArea);
    // The solid is not in the database yet, so its unique_ptr deletes it on this return.
    if (!modelSpace.IsOpen()) return {};
    id = modelSpace.Append(owner, std::move(solid), params);
    _ObjectRedraw(document, id);
  }
  return id;
}

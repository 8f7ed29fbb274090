/*
 * Builds solids by lofting through cross sections and appends them to model space; the sections
 * come from sizes at two points, point lists, profile entities or four rows of points. Each way
 * makes one region per section, passes them in order to loft() with the same options and hands the
 * solid to TModelSpace::Append. The regions stay with their unique_ptr owners, and the loft only
 * borrows them. For a hollow shaft _ObjectSto3dLoft calls itself once for the inner body and gives
 * both ids to _ObjectHollowOut. A null id tells the caller that no body came about.
 */
#include "elements/Loft.h"

#include <cmath>
#include <memory>
#include <vector>

#include "elements/ElementFrame.h"
#include "elements/GeometryMath.h"
#include "elements/ObjectRedraw.h"
#include "elements/Region.h"
#include "elements/Solid3d.h"
#include "elements/SolidFrame.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSolid.h"
#include "platform/acad/DbVertexPolylines.h"

using namespace acad;
using SolidFrame::IsPositive;
using SolidFrame::ReportUnable;

namespace {
const wchar_t kStoLoft[] = L"_ObjectSto3dLoft";
const wchar_t kStoLoftPoly[] = L"_ObjectSto3dLoftPoly";
const wchar_t kStoLoftProfil[] = L"_ObjectSto3dLoftProfil";
const wchar_t kStoLattice[] = L"_ObjectSto3d4Kantengitter";

// One end of a shaft. sectionRegion reads normal and width for a circle, where width is the
// diameter, and direction, width and height for a rectangle. The point is absolute until storeLoft
// makes it relative to the start.
struct TSection {
  AcGePoint3d point;
  AcGeVector3d normal, direction;
  bool circular = false;
  double width = 0, height = 0;
};

// Every loft of the kernel: normal to all sections, aligned, untwisted,
// simplified and ruled between neighbouring sections.
AcDbLoftOptions loftOptions() {
  AcDbLoftOptions options;
  options.setNormal(AcDbLoftOptions::kAllNormal);
  options.setAlignDirection(true);
  options.setNoTwist(true);
  options.setSimplify(true);
  options.setRuled(true);
  return options;
}

// A solid lofted through the regions in order; null, reported, when the host
// refuses.
std::unique_ptr<AcDb3dSolid> loft(AcDbDatabase* database, const std::vector<AcDbRegion*>& sections,
                                  const wchar_t* caller) {
  std::unique_ptr<AcDb3dSolid> solid = SolidFrame::NewSolid(database);
  // Holds borrowed pointers: the regions must live until createLoftedSolid returns, and their
  // order is the order of the loft.
  AcArray<AcDbEntity*> crossSections;
  for (AcDbRegion* section : sections) crossSections.append(section);
  // No guide curves and no path are given, so the sections and the options alone decide the shape.
  const ErrorStatus status = solid->createLoftedSolid(crossSections, {}, nullptr, loftOptions());
  if (status == eOk) return solid;
  ReportUnable(caller, L"createLoftedSolid", status);
  return nullptr;
}

std::unique_ptr<AcDb3dPolyline> closedPolyline(const AcGePoint3dArray& points, AcDbDatabase* database) {
  // The last argument closes the polyline, so the points must not repeat the first one at the end.
  auto polyline = std::make_unique<AcDb3dPolyline>(k3dSimplePoly, points, true);
  polyline->setLinetypeScale(database->celtscale());
  return polyline;
}

// The region of one curve made for it.
std::unique_ptr<AcDbRegion> regionOf(AcApDocument* document, const AcDbEntity& curve, const wchar_t* caller) {
  AcDbVoidPtrArray curves;
  curves.append(const_cast<AcDbEntity*>(&curve));
  return std::unique_ptr<AcDbRegion>(_CreateRegionOfContours(document, curves, {}, caller));
}

// A shaft's section at its point, in the coordinates of the loft's start.
std::unique_ptr<AcDbRegion> sectionRegion(AcApDocument* document, AcDbDatabase* database, const TSection& section) {
  const AcGePoint3d& at = section.point;
  if (section.circular) {
    AcDbCircle circle(at, section.normal, section.width / 2);
    circle.setLinetypeScale(database->celtscale());
    return regionOf(document, circle, kStoLoft);
  }
  // The corners lie around the point in a plane parallel to XY, with the width along X: 400 by 200
  // gives (-200, -100), (200, -100), (200, 100) and (-200, 100). The turn below then brings the X
  // axis onto direction.
  const double w = section.width / 2, h = section.height / 2;
  AcGePoint3dArray corners;
  for (const AcGeVector3d& corner :
       {AcGeVector3d(-w, -h, 0), AcGeVector3d(w, -h, 0), AcGeVector3d(w, h, 0), AcGeVector3d(-w, h, 0)})
    corners.append(at + corner);
  const std::unique_ptr<AcDb3dPolyline> rectangle = closedPolyline(corners, database);
  if (!section.direction.isEqualTo(AcGeVector3d::kXAxis))
    SolidFrame::Place(rectangle.get(),
                      SolidFrame::TurnOnto(AcGeVector3d::kXAxis, section.direction, AcGeVector3d::kZAxis, at), kStoLoft,
                      L"transform2");
  return regionOf(document, *rectangle, kStoLoft);
}

// The outer loft between two sections, around the start point; lofting tells
// whether both sections were made and the loft was tried.
AcDbObjectId storeLoft(TqorModul owner, AcApDocument* document, const AcGePoint3d& startPoint, TSection start,
                       TSection end, const TObjectParams* params, bool& lofting) {
  SolidFrame::TModelSpace modelSpace(document, kStoLoft);
  if (!modelSpace.IsOpen()) return {};
  AcDbDatabase* database = modelSpace.Database();
  // The loft is built at the origin and moved back by startPoint at the end. A start at (1000, 0,
  // 0) and an end at (1000, 0, 500) become (0, 0, 0) and (0, 0, 500). Both parameters are copies,
  // so the caller's sections keep their points.
  start.point = AcGePoint3d::kOrigin;
  end.point = AcGePoint3d::kOrigin + (end.point - startPoint);
  std::unique_ptr<AcDbRegion> startRegion = sectionRegion(document, database, start);
  if (!startRegion) return {};
  std::unique_ptr<AcDbRegion> endRegion = sectionRegion(document, database, end);
  if (!endRegion) return {};
  // Set only once both regions exist, so the caller can tell missing sections from a loft the host
  // refused; both give a null id, but only the second is followed by a redraw.
  lofting = true;
  std::unique_ptr<AcDb3dSolid> solid = loft(database, {startRegion.get(), endRegion.get()}, kStoLoft);
  if (!solid) return {};
  SolidFrame::Place(solid.get(), AcGeMatrix3d::translation(startPoint.asVector()), kStoLoft, L"transform");
  return modelSpace.Append(owner, std::move(solid), params);
}

}  // namespace

AcDbObjectId _ObjectSto3dLoft(TqorModul owner, AcApDocument* document, const AcGePoint3d& startPoint,
                              const AcGeVector3d& startNormal, const AcGeVector3d& startDirection, bool startCircular,
                              double startWidth, double startHeight, const AcGePoint3d& endPoint,
                              const AcGeVector3d& endNormal, const AcGeVector3d& endDirection, bool endCircular,
                              double endWidth, double endHeight, double wall, double startThickness,
                              double endThickness, bool openEnd, bool openStart, const TObjectParams* params) {
  // Heights are tested for circles too, so a circular caller must pass a positive one. The
  // distance test also keeps r, the divisor further down, from being zero.
  if (!IsPositive(startWidth) || !IsPositive(startHeight) || !IsPositive(endWidth) || !IsPositive(endHeight) ||
      startPoint.distanceTo(endPoint) < 1e-8)
    return {};
  const TSection start{startPoint, startNormal, startDirection, startCircular, startWidth, startHeight};
  const TSection end{endPoint, endNormal, endDirection, endCircular, endWidth, endHeight};
  bool lofting = false;
  AcDbObjectId id = storeLoft(owner, document, startPoint, start, end, params, lofting);
  // Sections that make no region end the call without a redraw.
  if (!lofting) return {};
  // The inner call passes a wall of 0 and so never enters this block, which limits the recursion
  // to one level.
  if (!id.isNull() && IsPositive(wall)) {
    // The inner body between the plates, its sizes following the taper of the
    // outer one. The plates are measured in height; a channel without a
    // height difference measures them along its axis.
    const AcGeVector3d d = endPoint - startPoint;
    // The length the plate thicknesses are related to. For d = (300, 0, 400) it is 400, the height
    // difference; for a level d = (500, 0, 0) it is the full length, 500.
    double r = std::fabs(d.z);
    const bool level = r < 1e-8;
    if (level) r = d.length();
    const auto shift = [&](const AcGeVector3d& by) { return level ? by.length() : std::fabs(by.z); };
    double innerStartWidth = startWidth - wall, innerStartHeight = startHeight - wall;
    double innerEndWidth = endWidth - wall, innerEndHeight = endHeight - wall;
    // A closed end pulls the inner body back by the plate: with d = (300, 0, 400) and a thickness
    // of 20 the factor is -0.05 and the shift (-15, 0, -20), so the height changes by exactly 20.
    // An open end pushes it a tenth of d beyond the outer face, so that the two end faces do not
    // coincide. The start below mirrors this.
    const AcGeVector3d endShift = d * (openEnd ? 0.1 : -(endThickness / r));
    if (!_ValIsEqual(innerStartWidth, innerEndWidth)) innerEndWidth += shift(endShift) * (endWidth - startWidth) / r;
    if (!_ValIsEqual(innerStartHeight, innerEndHeight))
      innerEndHeight += shift(endShift) * (endHeight - startHeight) / r;
    const AcGeVector3d startShift = d * (openStart ? -0.1 : startThickness / r);
    if (!_ValIsEqual(innerStartWidth, innerEndWidth))
      innerStartWidth += shift(startShift) * (endWidth - startWidth) / r;
    if (!_ValIsEqual(innerStartHeight, innerEndHeight))
      innerStartHeight += shift(startShift) * (endHeight - startHeight) / r;
    // The inner body goes through the same guards, so an inner size of zero or less yields a null
    // id, which is then passed on to _ObjectHollowOut. It gets no params of its own; those go to
    // the hollowing.
    const AcDbObjectId inner =
        _ObjectSto3dLoft(owner, document, startPoint + startShift, startNormal, startDirection, startCircular,
                         innerStartWidth, innerStartHeight, endPoint + endShift, endNormal, endDirection, endCircular,
                         innerEndWidth, innerEndHeight, 0, 0, 0, false, false, nullptr);
    id = _ObjectHollowOut(owner, document, id, inner, params);
  }
  _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3dLoftCircular(TqorModul owner, AcApDocument* document, const AcGePoint3d& startPoint,
                                      const AcGeVector3d& startNormal, double startDiameter,
                                      const AcGePoint3d& endPoint, const AcGeVector3d& endNormal, double endDiameter,
                                      double wall, double startThickness, double endThickness, bool openEnd,
                                      bool openStart, const TObjectParams* params) {
  if (!IsPositive(startDiameter) || !IsPositive(endDiameter) || startPoint.distanceTo(endPoint) < 1e-8) return {};
  // The diameter is passed as height as well because the size check and the inner body work with
  // both. The X axis is only a filler for the direction, which a circular section does not read.
  return _ObjectSto3dLoft(owner, document, startPoint, startNormal, AcGeVector3d::kXAxis, true, startDiameter,
                          startDiameter, endPoint, endNormal, AcGeVector3d::kXAxis, true, endDiameter, endDiameter,
                          wall, startThickness, endThickness, openEnd, openStart, params);
}

AcDbObjectId _ObjectSto3dLoftPoly(TqorModul owner, AcApDocument* document, const AcGePoint3dArray& startPoints,
                                  const AcGePoint3dArray& endPoints, const TObjectParams* params) {
  AcDbObjectId id;
  {
    // The points are used where they stand, without the detour over the origin that storeLoft
    // takes. The block destroys modelSpace before the redraw.
    SolidFrame::TModelSpace modelSpace(document, kStoLoftPoly);
    if (!modelSpace.IsOpen()) return {};
    AcDbDatabase* database = modelSpace.Database();
    // Sections that make no region end the call without a redraw.
    std::unique_ptr<AcDbRegion> start = regionOf(document, *closedPolyline(startPoints, database), kStoLoftPoly);
    if (!start) return {};
    // The temporary polyline lives until the end of this statement and so outlasts the region call
    // that reads it.
    std::unique_ptr<AcDbRegion> end = regionOf(document, *closedPolyline(endPoints, database), kStoLoftPoly);
    if (!end) return {};
    if (auto solid = loft(database, {start.get(), end.get()}, kStoLoftPoly))
      id = modelSpace.Append(owner, std::move(solid), params);
  }
  _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3dLoftProfil(TqorModul owner, AcApDocument* document, AcDbObjectId begin, AcDbObjectId end,
                                    const AcGePoint3d& startPoint, const AcGePoint3d& endPoint,
                                    const TObjectParams* params) {
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  AcDbObjectIdArray beginCurves;
  // Equal points would leave no direction to turn the sections to. Leaving here, before model
  // space is opened, also leaves both profiles unused.
  if (startPoint.isEqualTo(endPoint) || !_ProfileCurves(database, begin, beginCurves)) return {};
  AcDbObjectId id;
  {
    SolidFrame::TModelSpace modelSpace(document, kStoLoftProfil);
    if (!modelSpace.IsOpen()) return {};
    std::unique_ptr<AcDbRegion> beginRegion = _RegionOfProfile(owner, document, beginCurves, params, L"ContourBegin",
                                                               kStoLoftProfil, L"createFromCurves Begin");
    std::unique_ptr<AcDbRegion> endRegion;
    AcDbObjectIdArray endCurves;
    if (beginRegion && _ProfileCurves(database, end, endCurves))
      endRegion =
          _RegionOfProfile(owner, document, endCurves, params, L"ContourEnd", kStoLoftProfil, L"createFromCurves End");
    if (beginRegion && endRegion) {
      // The move comes before the turn: it brings the profile's origin onto startPoint, which
      // TurnAcross then takes as its fixed point. Turning first would need another point. The end
      // section follows the same order.
      SolidFrame::Place(beginRegion.get(), AcGeMatrix3d::translation(startPoint.asVector()), kStoLoftProfil,
                        L"transform1");
      SolidFrame::Place(endRegion.get(), AcGeMatrix3d::translation(endPoint.asVector()), kStoLoftProfil, L"transform2");
      const AcGeVector3d direction = endPoint - startPoint;
      SolidFrame::TurnAcross(beginRegion.get(), direction, startPoint, kStoLoftProfil, L"transform3");
      SolidFrame::TurnAcross(endRegion.get(), direction, endPoint, kStoLoftProfil, L"transform4");
      if (auto solid = loft(modelSpace.Database(), {beginRegion.get(), endRegion.get()}, kStoLoftProfil))
        id = modelSpace.Append(owner, std::move(solid), params);
    }
    // Runs whether or not regions and loft succeeded, so once model space is open the profiles are
    // used up even if the result is null.
    _UseUpProfiles(database, begin, end);
  }
  if (!id.isNull()) _ObjectRedraw(document, id);
  return id;
}

AcDbObjectId _ObjectSto3d4Kantengitter(TqorModul owner, AcApDocument* document, const AcGePoint3dArray& first,
                                       const AcGePoint3dArray& second, const AcGePoint3dArray& third,
                                       const AcGePoint3dArray& fourth, const TObjectParams* params) {
  // The first row sets the number of sections. Rows of 3, 5, 3 and 4 points give three sections
  // and the surplus points are ignored; a row shorter than the first, or any with fewer than two
  // points, ends the call.
  const int count = first.length();
  for (const AcGePoint3dArray* edge : {&first, &second, &third, &fourth})
    if (edge->length() < 2 || edge->length() < count) return {};
  AcDbDatabase* database = ElementFrame::DatabaseOf(document);
  if (!database) return {};
  std::vector<std::unique_ptr<AcDbRegion>> regions;
  for (int i = 0; i < count; ++i) {
    AcGePoint3dArray corners;
    // Section i joins the i-th points of the four rows in parameter order, and closing the
    // polyline leads from the fourth back to the first. The rows must therefore go round the body,
    // or the outline crosses itself.
    for (const AcGePoint3dArray* edge : {&first, &second, &third, &fourth}) corners.append((*edge)[i]);
    SolidFrame::TEntities segments;
    closedPolyline(corners, database)->explode(segments.Items());
    std::unique_ptr<AcDbRegion> region(_CreateRegionOfContours(document, segments.Items(), {}, kStoLattice));
    // A section that makes no region would give another body than asked.
    if (!region) return {};
    regions.push_back(std::move(region));
  }
  // Plain pointers for the loft, in row order; regions keeps ownership and must outlive the call.
  std::vector<AcDbRegion*> sections;
  for (const auto& region : regions) sections.push_back(region.get());
  std::unique_ptr<AcDb3dSolid> solid = loft(database, sections, kStoLattice);
  if (!solid) return {};
  AcDbObjectId id;
  {
    // Model space is opened only after the loft succeeded. If it cannot be opened, the solid is
    // still held by its unique_ptr and deleted on return.
    SolidFrame::TModelSpace modelSpace(document, kStoLattice);
    if (!modelSpace.IsOpen()) return {};
    id = modelSpace.Append(owner, std::move(solid), params);
    _ObjectRedraw(document, id);
  }
  return id;
}

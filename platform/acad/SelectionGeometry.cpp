#include "platform/acad/SelectionGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/acad/CurvePath.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Editor.h"

namespace acad::detail {

bool curvePathOf(const AcDbEntity& entity, CurvePath& path) { return entity.subGetCurvePath(path, false); }

namespace {

AcGePoint2d plan(const AcGePoint3d& point) { return {point.x, point.y}; }

// The parameter range of a piece that may run to infinity, cut where the
// outline ends.
void finiteRange(const CurvePiece& piece, double& t0, double& t1) {
  t0 = std::isinf(piece.t0) ? piece.tOrigin - kOutlineFarDistance : piece.t0;
  t1 = std::isinf(piece.t1) ? piece.tOrigin + kOutlineFarDistance : piece.t1;
}

// Twice the signed area of the triangle: > 0 when c lies left of a→b.
double orientation(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool withinBox(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& p) {
  return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
         p.y <= std::max(a.y, b.y);
}

bool onSegment(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& p) {
  return orientation(a, b, p) == 0 && withinBox(a, b, p);
}

// Segments a-b and c-d meet; properOnly: they cross at a point inside both.
bool segmentsMeet(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c, const AcGePoint2d& d,
                  bool properOnly) {
  const double o1 = orientation(a, b, c), o2 = orientation(a, b, d);
  const double o3 = orientation(c, d, a), o4 = orientation(c, d, b);
  if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
  if (properOnly) return false;
  return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
}

}  // namespace

void sampleCurvePath(const CurvePath& path, std::vector<AcGePoint3d>& points) {
  double t0 = 0, t1 = 0;
  for (const CurvePiece& piece : path.pieces) {
    finiteRange(piece, t0, t1);
    int steps = 1;
    if (piece.kind == CurvePiece::kConic)
      steps = std::max(1, static_cast<int>(std::ceil(std::abs(piece.rate * (t1 - t0)) / kOutlineStepAngle - 1e-9)));
    else if (piece.kind == CurvePiece::kFunction)
      steps = kOutlineFunctionSteps;
    for (int i = 0; i < steps; ++i) points.push_back(piece.pointAt(t0 + (t1 - t0) * i / steps));
  }
  points.push_back(path.pieces.back().pointAt(t1));
}

bool selectionOutline(const AcDbEntity& entity, SelectionOutline& outline) {
  outline.points.clear();
  CurvePath path;
  if (curvePathOf(entity, path) && !path.empty()) {
    std::vector<AcGePoint3d> points;
    sampleCurvePath(path, points);
    for (const AcGePoint3d& point : points) outline.points.push_back(plan(point));
    return true;
  }
  AcDbExtents extents;
  if (entity.getGeomExtents(extents) != eOk || extents.isEmpty()) return false;
  const AcGePoint3d& low = extents.minPoint();
  const AcGePoint3d& high = extents.maxPoint();
  if (low.x == high.x && low.y == high.y) {
    outline.points.push_back({low.x, low.y});
    return true;
  }
  outline.points = {{low.x, low.y}, {high.x, low.y}, {high.x, high.y}, {low.x, high.y}, {low.x, low.y}};
  return true;
}

SelectionArea::SelectionArea(std::vector<AcGePoint2d> corners) : corners_(std::move(corners)) {
  if (corners_.empty()) return;
  minX_ = maxX_ = corners_.front().x;
  minY_ = maxY_ = corners_.front().y;
  double area = 0;
  bool left = false, right = false;
  const size_t n = corners_.size();
  for (size_t i = 0; i < n; ++i) {
    const AcGePoint2d& p = corners_[i];
    const AcGePoint2d& q = corners_[(i + 1) % n];
    minX_ = std::min(minX_, p.x);
    maxX_ = std::max(maxX_, p.x);
    minY_ = std::min(minY_, p.y);
    maxY_ = std::max(maxY_, p.y);
    area += p.x * q.y - q.x * p.y;
    const double turn = orientation(p, q, corners_[(i + 2) % n]);
    left |= turn > 0;
    right |= turn < 0;
  }
  hasArea_ = n >= 3 && std::abs(area) > 0;
  convex_ = !(left && right);
}

SelectionArea SelectionArea::rectangle(const AcGePoint2d& corner, const AcGePoint2d& opposite) {
  return SelectionArea({corner, {opposite.x, corner.y}, opposite, {corner.x, opposite.y}});
}

SelectionArea SelectionArea::aperture(const AcGePoint2d& center) {
  const double h = apertureSize();
  return rectangle({center.x - h, center.y - h}, {center.x + h, center.y + h});
}

bool SelectionArea::mayMeet(const AcDbExtents& extents) const {
  return !corners_.empty() && extents.minPoint().x <= maxX_ && extents.maxPoint().x >= minX_ &&
         extents.minPoint().y <= maxY_ && extents.maxPoint().y >= minY_;
}

// Even-odd rule, the boundary counted in.
bool SelectionArea::insideOrOn(const AcGePoint2d& point) const {
  if (point.x < minX_ || point.x > maxX_ || point.y < minY_ || point.y > maxY_) return false;
  bool inside = false;
  const size_t n = corners_.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const AcGePoint2d& a = corners_[i];
    const AcGePoint2d& b = corners_[j];
    if (onSegment(a, b, point)) return true;
    if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

bool SelectionArea::segmentMeetsBoundary(const AcGePoint2d& a, const AcGePoint2d& b, bool properOnly) const {
  if (std::max(a.x, b.x) < minX_ || std::min(a.x, b.x) > maxX_ || std::max(a.y, b.y) < minY_ ||
      std::min(a.y, b.y) > maxY_)
    return false;
  const size_t n = corners_.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    if (segmentsMeet(a, b, corners_[j], corners_[i], properOnly)) return true;
  return false;
}

bool SelectionArea::holds(const SelectionOutline& outline) const {
  if (!hasArea_ || outline.points.empty()) return false;
  for (const AcGePoint2d& p : outline.points)
    if (!insideOrOn(p)) return false;
  // Between two corners inside a polygon that is not convex a chord may leave it.
  if (!convex_)
    for (size_t i = 1; i < outline.points.size(); ++i)
      if (segmentMeetsBoundary(outline.points[i - 1], outline.points[i], true)) return false;
  return true;
}

bool SelectionArea::touches(const SelectionOutline& outline) const {
  if (corners_.empty()) return false;
  for (const AcGePoint2d& p : outline.points)
    if (insideOrOn(p)) return true;
  for (size_t i = 1; i < outline.points.size(); ++i)
    if (segmentMeetsBoundary(outline.points[i - 1], outline.points[i], false)) return true;
  return false;
}

SelectableEntities::SelectableEntities(AcDbDatabase* database)
    : modelSpace_(database ? findRecord(database->blockTableId(), ACDB_MODEL_SPACE) : AcDbObjectId()) {}

// Entities on layers that are off or frozen are not drawn, so not selected.
bool SelectableEntities::selectable(const AcDbEntity& entity) {
  if (entity.ownerId() != modelSpace_ || entity.visibility() != kVisible) return false;
  auto [it, added] = layers_.try_emplace(entity.layerId(), true);
  if (added) {
    AcDbLayerTableRecord* record = nullptr;
    if (acdbOpenObject(record, entity.layerId(), kForRead) == eOk) {
      it->second = !record->isOff() && !record->isFrozen();
      record->close();
    }
  }
  return it->second;
}

AcDbObjectIdArray selectEntities(AcDbDatabase* database, const SelectionArea& area, SelectionRule rule,
                                 const EntityTest& test) {
  AcDbObjectIdArray found;
  SelectableEntities selectable(database);
  AcDbBlockTableRecord* model = nullptr;
  if (!database || acdbOpenObject(model, selectable.modelSpace(), kForRead) != eOk) return found;
  SelectionOutline outline;
  for (auto it = model->newIterator(); !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, it->getEntityId(), kForRead) != eOk) continue;
    AcDbExtents extents;
    // The cheap tests first: most entities lie far from the area.
    const bool inArea = entity->getGeomExtents(extents) == eOk && area.mayMeet(extents) &&
                        selectable.selectable(*entity) && (!test || test(*entity)) &&
                        selectionOutline(*entity, outline) &&
                        (rule == SelectionRule::kWindow ? area.holds(outline) : area.touches(outline));
    if (inArea) found.append(it->getEntityId());
    entity->close();
  }
  model->close();
  return found;
}

double apertureSize() {
  resbuf value;
  if (acedGetVar(L"PICKBOX", &value) != RTNORM || value.restype != RTSHORT) return 3;
  return value.resval.rint;
}

AcDbObjectIdArray entitiesUnderAperture(AcDbDatabase* database, const AcGePoint3d& point, const EntityTest& test) {
  return selectEntities(database, SelectionArea::aperture({point.x, point.y}), SelectionRule::kCrossing, test);
}

}  // namespace acad::detail

// Inside the host only: what the selection sees of the drawing. Every entity
// is an outline in plan (curves sampled, other entities the box of their
// extents); a window takes the outlines wholly inside its polygon, a crossing
// those inside it or touching its boundary. The aperture under the cursor is a
// square of half-size PICKBOX drawing units, taken as a crossing.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/acad/AcArray.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcDbDatabase;
class AcDbEntity;

namespace detail {

// Arcs and circles are sampled every half degree, splines at 256 steps per
// piece; infinite lines end this far from their origin.
inline constexpr double kOutlineStepAngle = 0.5 * AcGe::kPi / 180.0;
inline constexpr int kOutlineFunctionSteps = 256;
inline constexpr double kOutlineFarDistance = 1e9;

struct SelectionOutline {
  // One chain of points; a closed outline ends where it starts. A single
  // point for a point entity.
  std::vector<AcGePoint2d> points;
};

struct CurvePath;
// The path as a chain of points in space: conics every kOutlineStepAngle,
// functions at kOutlineFunctionSteps per piece, infinite lines cut
// kOutlineFarDistance from their origin. The path must not be empty.
void sampleCurvePath(const CurvePath& path, std::vector<AcGePoint3d>& points);

// False for an entity without geometry.
bool selectionOutline(const AcDbEntity& entity, SelectionOutline& outline);

// The polygon of a selection, its corners in order (closed implicitly).
class SelectionArea {
 public:
  explicit SelectionArea(std::vector<AcGePoint2d> corners);
  static SelectionArea rectangle(const AcGePoint2d& corner, const AcGePoint2d& opposite);
  static SelectionArea aperture(const AcGePoint2d& center);

  // The whole outline inside the polygon or on its boundary (window).
  bool holds(const SelectionOutline& outline) const;
  // Some of the outline inside the polygon or on its boundary (crossing).
  bool touches(const SelectionOutline& outline) const;
  // The box of the polygon meets the box of the extents: the cheap test
  // before the outline is made.
  bool mayMeet(const AcDbExtents& extents) const;

 private:
  bool insideOrOn(const AcGePoint2d& point) const;
  bool segmentMeetsBoundary(const AcGePoint2d& a, const AcGePoint2d& b, bool properOnly) const;
  std::vector<AcGePoint2d> corners_;
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
  bool hasArea_ = false, convex_ = false;
};

enum class SelectionRule { kWindow, kCrossing };

// What the operator can select: entities of model space that are visible and
// lie on a layer that is on and thawed. Keeps the layers it looked at.
class SelectableEntities {
 public:
  explicit SelectableEntities(AcDbDatabase* database);
  AcDbObjectId modelSpace() const { return modelSpace_; }
  bool selectable(const AcDbEntity& entity);

 private:
  AcDbObjectId modelSpace_;
  std::map<AcDbObjectId, bool> layers_;
};

// The selectable entities that lie in the area by the rule and pass the test
// (none: all pass), in the order of model space.
using EntityTest = std::function<bool(const AcDbEntity&)>;
AcDbObjectIdArray selectEntities(AcDbDatabase* database, const SelectionArea& area, SelectionRule rule,
                                 const EntityTest& test = {});

// The half-size of the aperture: PICKBOX in drawing units.
double apertureSize();
// The entities under the aperture at the point.
AcDbObjectIdArray entitiesUnderAperture(AcDbDatabase* database, const AcGePoint3d& point,
                                        const EntityTest& test = {});

}  // namespace detail
}  // namespace acad

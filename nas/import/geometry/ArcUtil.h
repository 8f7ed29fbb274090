// Circular arcs given by three points, replaced by points along the circle so
// that no chord departs from the arc by more than the tolerance.
#pragma once

#include "nas/import/geometry/PointList.h"

namespace NAS {

class ArcUtil {
 public:
  // In the units of the coordinates.
  static constexpr double cTolerance = 0.005;
  // A bound on the points made for one arc. Only a radius beyond about 10^8
  // units reaches it (a half circle of radius r needs about pi * sqrt(r / 0.01)
  // points); such an arc is refused rather than exhausting memory.
  static constexpr int cMaxArcPoints = 200000;

  // The centre of the circle through the three points, where the perpendicular
  // bisectors of p1-p2 and p2-p3 meet; not finite for collinear points.
  Point circleCenter(const Point& p1, const Point& p2, const Point& p3) const;

  // The start, the points made along the arc in its turn, the end. The made
  // points are two-dimensional; the last of them lies at least half a step
  // before the end. Without a direction or a step (collinear points, a radius
  // of 0 or below half the tolerance) the middle point stands in for them.
  // Empty when the arc would need more than cMaxArcPoints points.
  PointList arcToPoints(const Point& start, const Point& middle, const Point& end) const;

  // The whole circle through the three points, from the first through the
  // second and third back to the first, in arcs as arcToPoints makes them.
  // Empty for points on one line (no circle) or a circle of too many points.
  PointList circleToPoints(const Point& p1, const Point& p2, const Point& p3) const;

  double tolerance() const { return tolerance_; }

 private:
  double tolerance_ = cTolerance;
};

}  // namespace NAS

#include "nas/import/geometry/ArcUtil.h"

#include <cmath>

#include "nas/import/geometry/ArrayGrowth.h"

namespace NAS {

namespace {
constexpr double cTwoPi = 6.283185307179586;
}

Point ArcUtil::circleCenter(const Point& p1, const Point& p2, const Point& p3) const {
  const double m12x = (p1.x + p2.x) / 2, m12y = (p1.y + p2.y) / 2;
  const double m23x = (p2.x + p3.x) / 2, m23y = (p2.y + p3.y) / 2;
  const double s12 = (p2.y - p1.y) / (p2.x - p1.x);
  const double s23 = (p3.y - p2.y) / (p3.x - p2.x);
  // Exact comparisons: a chord is vertical or horizontal only when two
  // coordinates are the very same.
  if (p2.y != p1.y && p3.y != p2.y) {
    if (p2.x == p1.x) return Point(m23x + (m23y - m12y) * s23, m12y);
    if (p3.x != p2.x) {
      const double x = (s12 * s23 * (m12y - m23y) + m12x * s23 - m23x * s12) / (s23 - s12);
      return Point(x, m12y - (x - m12x) / s12);
    }
    return Point(m12x + (m12y - m23y) * s12, m23y);
  }
  if (p2.y != p1.y) return p2.x != p1.x ? Point(m23x, m12y + (m12x - m23x) / s12) : Point(m23x, m12y);
  return p3.x != p2.x ? Point(m12x, m23y + (m23x - m12x) / s23) : Point(m12x, m23y);
}

PointList ArcUtil::arcToPoints(const Point& start, const Point& middle, const Point& end) const {
  const Point c = circleCenter(start, middle, end);
  const double r = std::hypot(middle.x - c.x, middle.y - c.y);
  double a0 = std::atan2(start.y - c.y, start.x - c.x);
  double a1 = std::atan2(end.y - c.y, end.x - c.x);
  const double cross = (middle.x - start.x) * (end.y - start.y) - (middle.y - start.y) * (end.x - start.x);
  // The angle whose chord lies at most the tolerance from the arc; NaN when the
  // radius is below half the tolerance, 0 when it is too large to tell.
  const double step = 2 * std::acos((r - tolerance_) / r);

  PointList points;
  const bool stepping = step > 0 && std::isfinite(step);
  const bool clockwise = stepping && cross < 0;
  const bool counterClockwise = stepping && cross > 0;
  if (clockwise && a1 > a0) a0 += cTwoPi;
  if (counterClockwise && a0 > a1) a1 += cTwoPi;
  // The made points are a0 +- k * step for k = 1 .. n, the last at least half a
  // step before the end; counted first so that the list is sized once.
  double made = 0;
  if (clockwise) made = std::floor((a0 - (a1 + step / 2)) / step);
  if (counterClockwise) made = std::floor(((a1 - step / 2) - a0) / step);
  if (made > cMaxArcPoints) return points;
  const int n = made > 0 ? static_cast<int>(made) : 0;

  reserveFor(points, n + 3);
  points.Add(start);
  const double direction = clockwise ? -1 : 1;
  int appended = 0;
  // The loop re-tests the bound as the rule states it, so that rounding in the
  // count can neither add nor lose a point.
  for (int k = 1; (clockwise || counterClockwise) && k <= n + 1; ++k) {
    const double a = a0 + direction * k * step;
    if (clockwise ? !(a >= a1 + step / 2) : !(a <= a1 - step / 2)) break;
    addGrowing(points, Point(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    ++appended;
  }
  if (appended == 0) addGrowing(points, middle);
  addGrowing(points, end);
  return points;
}

// The circle is closed by a second arc from the third point back to the
// first, through the point halfway along that remaining part in the same turn.
PointList ArcUtil::circleToPoints(const Point& p1, const Point& p2, const Point& p3) const {
  PointList points;
  const Point c = circleCenter(p1, p2, p3);
  const double cross = (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x);
  if (!std::isfinite(c.x) || !std::isfinite(c.y) || cross == 0 || !std::isfinite(cross)) return points;
  const double r = std::hypot(p2.x - c.x, p2.y - c.y);
  const double a1 = std::atan2(p1.y - c.y, p1.x - c.x), a3 = std::atan2(p3.y - c.y, p3.x - c.x);
  const double direction = cross > 0 ? 1 : -1;
  double rest = std::fmod(direction * (a1 - a3) + 2 * cTwoPi, cTwoPi);
  if (rest == 0) rest = cTwoPi;
  const double halfway = a3 + direction * rest / 2;
  points = arcToPoints(p1, p2, p3);
  PointList back = arcToPoints(p3, Point(c.x + r * std::cos(halfway), c.y + r * std::sin(halfway)), p1);
  if (points.IsEmpty() || back.IsEmpty()) return PointList();
  appendDistinctPoints(points, std::move(back));
  return points;
}

}  // namespace NAS

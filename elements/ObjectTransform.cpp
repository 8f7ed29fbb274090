#include "elements/ObjectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/acad/DbEntities.h"
#include "platform/acad/ge/GeTol.h"

using namespace acad;

namespace {

constexpr double kPolygonTol = 1e-8;

// The polygon copied and closed.
std::vector<AcGePoint2d> closedPolygon(const AcGePoint2dArray& polygon) {
  std::vector<AcGePoint2d> points(polygon.begin(), polygon.end());
  if (!points.empty() && (std::fabs(points.back().x - points.front().x) >= kPolygonTol ||
                          std::fabs(points.back().y - points.front().y) >= kPolygonTol))
    points.push_back(points.front());
  return points;
}

double dist(const AcGePoint2d& a, const AcGePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool onEdge(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& p) {
  return std::fabs(dist(a, p) + dist(b, p) - dist(a, b)) < kPolygonTol;
}

// The one point where the segments p-q and a-b meet, on both; none for
// parallel or collinear segments, as the host answers for two lines.
bool segmentsMeet(const AcGePoint2d& p, const AcGePoint2d& q, const AcGePoint2d& a, const AcGePoint2d& b,
                  AcGePoint2d& at) {
  const double rx = q.x - p.x, ry = q.y - p.y, sx = b.x - a.x, sy = b.y - a.y;
  const double denominator = rx * sy - ry * sx;
  if (denominator == 0.0 || std::fabs(denominator) <= 1e-12 * std::hypot(rx, ry) * std::hypot(sx, sy)) return false;
  const double wx = a.x - p.x, wy = a.y - p.y;
  const double t = (wx * sy - wy * sx) / denominator;
  const double u = (wx * ry - wy * rx) / denominator;
  // The host's point tolerance at the segments' ends.
  const double tol = AcGeContext::gTol.equalPoint();
  const double tT = tol / std::hypot(rx, ry), tU = tol / std::hypot(sx, sy);
  if (t < -tT || t > 1 + tT || u < -tU || u > 1 + tU) return false;
  at.set(p.x + t * rx, p.y + t * ry);
  return true;
}

// The distinct points where the segment from the point to the far corner
// crosses the polygon's edges.
int crossings(const std::vector<AcGePoint2d>& polygon, const AcGePoint2d& from, const AcGePoint2d& far) {
  std::vector<AcGePoint2d> found;
  for (size_t i = 0; i + 1 < polygon.size(); ++i) {
    const AcGePoint2d& a = polygon[i];
    const AcGePoint2d& b = polygon[i + 1];
    AcGePoint2d at;
    if (!segmentsMeet(from, far, a, b, at) || !onEdge(a, b, at)) continue;
    // Through a shared vertex the ray crosses once.
    if (std::none_of(found.begin(), found.end(), [&](const AcGePoint2d& q) { return q.isEqualTo(at); }))
      found.push_back(at);
  }
  return static_cast<int>(found.size());
}

}  // namespace

AcGeVector3d _ArbitraryAxisX(const AcGeVector3d& normal) {
  constexpr double kNearPole = 1.0 / 64.0;
  const AcGeVector3d axis = std::fabs(normal.x) < kNearPole && std::fabs(normal.y) < kNearPole
                                ? AcGeVector3d::kYAxis.crossProduct(normal)
                                : AcGeVector3d::kZAxis.crossProduct(normal);
  return axis.normal();
}

AcGeVector3d _ArbitraryAxisY(const AcGeVector3d& normal) { return normal.crossProduct(_ArbitraryAxisX(normal)).normal(); }

bool _PointInPolygon2d(const AcGePoint2d& point, const AcGePoint2dArray& polygon) {
  const std::vector<AcGePoint2d> closed = closedPolygon(polygon);
  if (closed.size() <= 3) return false;
  double minX = closed[0].x, minY = closed[0].y, maxX = minX, maxY = minY;
  for (const AcGePoint2d& p : closed) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  if (crossings(closed, point, AcGePoint2d(maxX + 1, maxY + 1)) % 2 == 0) return false;
  return crossings(closed, point, AcGePoint2d(minX - 1, minY - 1)) % 2 == 1;
}

bool _PointOnPolygon2d(const AcGePoint2d& point, const AcGePoint2dArray& polygon, bool close) {
  if (polygon.length() < 2) return false;
  const std::vector<AcGePoint2d> points = close ? closedPolygon(polygon)
                                                : std::vector<AcGePoint2d>(polygon.begin(), polygon.end());
  for (size_t i = 0; i + 1 < points.size(); ++i)
    if (onEdge(points[i], points[i + 1], point)) return true;
  return false;
}

bool _SegmentInPolygon2d(const AcGePoint3d& a, const AcGePoint2d& b, const AcGePoint2dArray& polygon) {
  const std::vector<AcGePoint2d> closed = closedPolygon(polygon);
  if (closed.size() < 4) return false;
  const AcGePoint2d start(a.x, a.y);
  const auto isEnd = [](const AcGePoint2d& p, const AcGePoint2d& end) {
    return std::fabs(p.x - end.x) < kPolygonTol && std::fabs(p.y - end.y) < kPolygonTol;
  };
  for (size_t i = 0; i + 1 < closed.size(); ++i) {
    AcGePoint2d at;
    if (segmentsMeet(start, b, closed[i], closed[i + 1], at) && !isEnd(at, start) && !isEnd(at, b)) return false;
  }
  return true;
}

bool _LineIntersect(const AcGePoint3d& a1, const AcGePoint3d& a2, const AcGePoint3d& b1, const AcGePoint3d& b2,
                    int mode, AcGePoint3d& point) {
  const AcDbLine first(a1, a2), second(b1, b2);
  AcGePoint3dArray points;
  if (first.intersectWith(&second, static_cast<Intersect>(mode), points) != eOk || points.length() != 1) return false;
  point = points[0];
  return true;
}

bool _LineIntersect2d(const AcGePoint2d& a1, const AcGePoint2d& a2, const AcGePoint2d& b1, const AcGePoint2d& b2,
                      int mode, AcGePoint2d& point) {
  AcGePoint3d at;
  if (!_LineIntersect(AcGePoint3d(a1.x, a1.y, 0), AcGePoint3d(a2.x, a2.y, 0), AcGePoint3d(b1.x, b1.y, 0),
                      AcGePoint3d(b2.x, b2.y, 0), mode, at))
    return false;
  point.set(at.x, at.y);
  return true;
}

bool _ArcCenterFrom3Points(const AcGePoint3d& start, const AcGePoint3d& middle, const AcGePoint3d& end,
                           AcGePoint3d& center) {
  if (start.isEqualTo(end)) {
    center = start + (middle - start) * 0.5;
    return true;
  }
  const AcGeVector3d toStart = start - middle, toEnd = end - middle;
  const AcGeVector3d normal = toStart.crossProduct(toEnd);
  const AcGePoint3d m1 = middle + toStart * 0.5, m2 = middle + toEnd * 0.5;
  return _LineIntersect(m1, m1 + toStart.crossProduct(normal), m2, m2 + toEnd.crossProduct(normal), 3, center);
}

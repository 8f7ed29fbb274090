// The planar polygon and line tests beside GEOS on random star-shaped (simple)
// polygons, and their worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "elements/GeosPeer.h"
#include "elements/ObjectTransform.h"

namespace {

using namespace acad;

// Checks planar point, segment and line functions against GEOS on random input and against small
// cases worked out by hand. Random corners are sorted by angle round a centre and turned into
// point lists, once open and once with the first corner repeated, because the functions take both
// forms. Where a point lies so near an edge that rounding decides, the comparison is left out or
// replaced by the distance rule itself. Counters at the end of the random tests make sure that
// enough cases were really compared.
std::vector<AcGePoint2d> randomStar(std::mt19937& random) {
  std::uniform_int_distribution<int> count(3, 40);
  std::uniform_real_distribution<double> angle(0, 2 * M_PI), radius(1, 100);
  std::vector<double> angles(count(random));
  for (double& a : angles) a = angle(random);
  std::sort(angles.begin(), angles.end());
  // Two corners at the same angle would lie on one ray from the centre. Dropping repeats can leave
  // fewer than three corners, which the caller has to check.
  angles.erase(std::unique(angles.begin(), angles.end()), angles.end());
  std::vector<AcGePoint2d> corners;
  for (double a : angles) {
    const double r = radius(random);
    corners.emplace_back(500 + r * std::cos(a), -300 + r * std::sin(a));
  }
  return corners;
}

// With closing set, the list ends with a copy of its first corner; this needs at least one corner.
AcGePoint2dArray array(const std::vector<AcGePoint2d>& corners, bool closing) {
  AcGePoint2dArray points;
  for (const AcGePoint2d& p : corners) points.append(p);
  if (closing) points.append(corners.front());
  return points;
}

double d(const AcGePoint2d& a, const AcGePoint2d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(PolygonTestsBesideGeos, InsideAndOnAgreeOnRandomPolygons) {
  const qortest::Geos geos;
  std::mt19937 random(40);
  std::uniform_real_distribution<double> unit(0, 1);
  int compared = 0, onEdges = 0;
  for (int shape = 0; shape < 100; ++shape) {
    const std::vector<AcGePoint2d> corners = randomStar(random);
    if (corners.size() < 3) continue;
    GEOSGeometry* polygon = geos.polygon(corners);
    if (!geos.isSimple(polygon) || geos.area(polygon) < 1e-6) {
      geos.destroy(polygon);
      continue;
    }
    double longest = 0;
    for (size_t i = 0; i < corners.size(); ++i) longest = std::max(longest, d(corners[i], corners[(i + 1) % corners.size()]));
    // A point counts as on an edge of length L when its distances to both ends add up to L within
    // 1e-8. At height h over the middle the sum exceeds L by about 2h²/L, so h can reach sqrt(5e-9
    // L): for L = 200 that is 0.001. The small addend leaves room for rounding.
    const double far = std::sqrt(5e-9 * longest) + 1e-8;
    const AcGePoint2dArray open = array(corners, false), closed = array(corners, true);
    for (int i = 0; i < 1000; ++i) {
      // The square from (400, -400) to (600, -200) encloses the centre (500, -300) with its
      // largest radius of 100, so points fall both inside and outside.
      const AcGePoint2d p(400 + 200 * unit(random), -400 + 200 * unit(random));
      const double distance = geos.boundaryDistance(polygon, p);
      // Closer to the boundary than this, rounding may decide the side, and the two answers need
      // not agree.
      if (distance > 1e-6) {
        const bool inside = geos.contains(polygon, p);
        ASSERT_EQ(_PointInPolygon2d(p, open), inside) << shape << " " << p.x << " " << p.y;
        ASSERT_EQ(_PointInPolygon2d(p, closed), inside);
        ++compared;
      }
      if (distance > far) ASSERT_FALSE(_PointOnPolygon2d(p, open, true));
      // A point placed on an edge.
      const size_t edge = i % corners.size();
      const AcGePoint2d& a = corners[edge];
      const AcGePoint2d& b = corners[(edge + 1) % corners.size()];
      // Going through the edges by index while the position on the edge is random reaches each
      // edge many times, the closing one included.
      const double t = unit(random);
      const AcGePoint2d on(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
      const double onDistance = geos.boundaryDistance(polygon, on);
      if (onDistance < 1e-12) {
        // The open list needs the flag to get its closing edge; the closed list already contains
        // that edge and passes without it.
        EXPECT_TRUE(_PointOnPolygon2d(on, open, true));
        EXPECT_TRUE(_PointOnPolygon2d(on, closed, false));
        ++onEdges;
      } else if (onDistance <= far) {
        // Rounding has put the point slightly off its edge. Its distance no longer settles the
        // answer, so the sum of distances is worked out here for each edge and any match counts.
        bool expected = false;
        for (size_t k = 0; k < corners.size(); ++k) {
          const AcGePoint2d& u = corners[k];
          const AcGePoint2d& v = corners[(k + 1) % corners.size()];
          expected = expected || std::fabs(d(u, on) + d(v, on) - d(u, v)) < 1e-8;
        }
        EXPECT_EQ(_PointOnPolygon2d(on, open, true), expected);
      }
    }
    geos.destroy(polygon);
  }
  // At most 100000 points are tried; at least half must have been far enough from an edge to be
  // compared.
  EXPECT_GT(compared, 50000);
  EXPECT_GT(onEdges, 10000);
}

TEST(PolygonTestsBesideGeos, SegmentIntersectionsAgree) {
  const qortest::Geos geos;
  std::mt19937 random(41);
  std::uniform_real_distribution<double> coordinate(-50, 50);
  int met = 0;
  for (int i = 0; i < 20000; ++i) {
    AcGePoint2d p[4];
    for (AcGePoint2d& q : p) q.set(coordinate(random), coordinate(random));
    AcGePoint2d expected;
    const bool meets = geos.segmentsMeet(p[0], p[1], p[2], p[3], expected);
    AcGePoint3d at;
    // Mode 0 extends neither segment, which is the question GEOS answers for the same four points.
    const bool ours = _LineIntersect(AcGePoint3d(p[0].x, p[0].y, 0), AcGePoint3d(p[1].x, p[1].y, 0),
                                     AcGePoint3d(p[2].x, p[2].y, 0), AcGePoint3d(p[3].x, p[3].y, 0), 0, at);
    ASSERT_EQ(ours, meets) << i;
    if (!meets) continue;
    ++met;
    EXPECT_NEAR(at.x, expected.x, 1e-9);
    EXPECT_NEAR(at.y, expected.y, 1e-9);
  }
  // Without this bound the test would also pass if hardly any pair met and no intersection point
  // were checked.
  EXPECT_GT(met, 1000);
}

TEST(PolygonTests, WorkedCases) {
  const AcGePoint2dArray square = array({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false);
  const AcGePoint2dArray triangle = array({{0, 0}, {4, 0}, {0, 4}}, false);
  const struct {
    const char* what;
    const AcGePoint2dArray& polygon;
    AcGePoint2d point;
    bool inside;
  } inside[] = {{"square centre", square, {0.5, 0.5}, true},
                {"beside the square", square, {1.5, 0.5}, false},
                {"triangle of three points, closed to four", triangle, {1, 1}, true},
                {"beyond the hypotenuse", triangle, {3, 3}, false},
                {"level with a vertex", triangle, {-1, 0}, false}};
  for (const auto& c : inside) EXPECT_EQ(_PointInPolygon2d(c.point, c.polygon), c.inside) << c.what;
  AcGePoint2dArray two = array({{0, 0}, {1, 0}}, false);
  // Two points enclose nothing, so even a point on the line between them is outside.
  EXPECT_FALSE(_PointInPolygon2d({0.5, 0}, two));
  EXPECT_FALSE(_PointOnPolygon2d({0.5, 0}, array({{0, 0}}, false), true));
  // (0, 0.5) lies on the edge from (0, 1) back to (0, 0), which an open list has only when the
  // flag asks for it.
  EXPECT_TRUE(_PointOnPolygon2d({0, 0.5}, square, true)) << "the closing edge";
  EXPECT_FALSE(_PointOnPolygon2d({0, 0.5}, square, false));

  // The height of 7 plays no part; the test is made in plan.
  EXPECT_TRUE(_SegmentInPolygon2d({0.2, 0.2, 7}, {0.8, 0.8}, square));
  EXPECT_TRUE(_SegmentInPolygon2d({0, 0, 0}, {1, 1}, square)) << "corner to corner: only its ends";
  EXPECT_FALSE(_SegmentInPolygon2d({0.5, 0.5, 0}, {-0.5, 0.5}, square)) << "out through the closing edge";
  EXPECT_FALSE(_SegmentInPolygon2d({0.5, 0.5, 0}, {0.6, 0.6}, two)) << "fewer than four points";

  AcGePoint3d center(9, 9, 9);
  EXPECT_TRUE(_ArcCenterFrom3Points({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, center));
  EXPECT_TRUE(center.isEqualTo(AcGePoint3d(0, 0, 0)));
  // The points share y = 5 and lie at distance 2 from (3, 5, 4), so the circle stands upright and
  // a centre computed in plan would miss it.
  EXPECT_TRUE(_ArcCenterFrom3Points({3, 5, 2}, {3, 5, 6}, {5, 5, 4}, center));
  EXPECT_TRUE(center.isEqualTo(AcGePoint3d(3, 5, 4))) << "in a vertical plane";
  EXPECT_TRUE(_ArcCenterFrom3Points({2, 0, 0}, {0, 2, 0}, {2, 0, 0}, center));
  EXPECT_EQ(center, AcGePoint3d(1, 1, 0)) << "start = end: the midpoint of start and middle";
  EXPECT_FALSE(_ArcCenterFrom3Points({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, center)) << "collinear";

  AcGePoint3d at;
  // The lines cross at x = 2, within the second segment but one unit past the end of the first.
  // Modes 0 and 2 therefore find nothing, while mode 1 does.
  EXPECT_FALSE(_LineIntersect({0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, 0, at));
  EXPECT_TRUE(_LineIntersect({0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, 1, at)) << "the first extended";
  EXPECT_EQ(at, AcGePoint3d(2, 0, 0));
  EXPECT_FALSE(_LineIntersect({0, 0, 0}, {1, 0, 0}, {2, -1, 0}, {2, 1, 0}, 2, at));
  AcGePoint2d at2;
  EXPECT_TRUE(_LineIntersect2d({0, 0}, {1, 1}, {1, 0}, {0, 1}, 0, at2));
  EXPECT_EQ(at2, AcGePoint2d(0.5, 0.5));
  // By the arbitrary axis rule of DXF a normal along z takes world y cross normal as its x axis,
  // which leaves world y as its y axis.
  EXPECT_EQ(_ArbitraryAxisY(AcGeVector3d::kZAxis), AcGeVector3d::kYAxis);
}

}  // namespace

// The triangle and polygon functions beside GEOS on random shapes with corners
// in the unit square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "elements/GeometryMath.h"
#include "elements/GeosPeer.h"

using acad::AcGePoint2d;
using acad::AcGePoint3d;

namespace {

// Random triangles and polygons are given both to the functions under test and to GEOS, whose
// answer is the reference. Areas are compared relative to their size, and inside tests only where
// rounding cannot decide the answer. The random generators have fixed seeds, so the shape number
// printed with a failure leads to the same shape in the next run.
constexpr int kShapes = 100000;

using qortest::Geos;

AcGePoint3d inSpace(const AcGePoint2d& p) { return {p.x, p.y, 0}; }

// Twice the signed area of the triangle a b c, positive when the corners run counter-clockwise.
double cross(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The height on the longest side is the smallest one, and it is twice the area divided by that
// side. For the corners 0 0, 1 0 and 0 1 this is 1 / 1.414, about 0.707.
double smallestHeight(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& c) {
  const double doubleArea = std::fabs(cross(a, b, c));
  return doubleArea / std::max({a.distanceTo(b), b.distanceTo(c), c.distanceTo(a)});
}

TEST(GeometryMathGeos, TriangleAreasAndInteriorAgreeWithGeos) {
  const Geos geos;
  std::mt19937_64 random(7111);
  std::uniform_real_distribution<double> unit(0, 1);
  auto point = [&] { return AcGePoint2d(unit(random), unit(random)); };
  int heronCompared = 0, insideCompared = 0, inside = 0;
  for (int i = 0; i < kShapes; ++i) {
    const AcGePoint2d a = point(), b = point(), c = point(), p = point();
    GEOSGeometry* triangle = geos.polygon({a, b, c});
    const double reference = geos.area(triangle);
    // The third corner is passed twice to fill the place of the fourth.
    const double shoelace = _ShoelaceArea(inSpace(a), inSpace(b), inSpace(c), inSpace(c), true);
    ASSERT_NEAR(shoelace, reference, 1e-9 * reference) << i;
    // Very flat triangles are left out for _TriangleArea2d only; the shoelace area above has to
    // agree for them too.
    if (smallestHeight(a, b, c) > 1e-3) {
      ++heronCompared;
      ASSERT_NEAR(_TriangleArea2d(inSpace(a), inSpace(b), inSpace(c)), reference, 1e-9 * reference) << i;
    }
    // Where the point lies clearly inside or outside, the strict test agrees.
    const double parts[3] = {std::fabs(cross(a, b, p)) / 2, std::fabs(cross(b, c, p)) / 2,
                             std::fabs(cross(c, a, p)) / 2};
    // The parts are the areas of the triangles the point forms with each edge. If the smallest is
    // above 1e-7, the point is clear of all three edge lines.
    if (std::min({parts[0], parts[1], parts[2]}) > 1e-7) {
      ++insideCompared;
      const bool expected = geos.contains(triangle, p);
      inside += expected;
      ASSERT_EQ(_PointInTriangle2d(inSpace(a), inSpace(b), inSpace(c), inSpace(p)), expected) << i;
    }
    geos.destroy(triangle);
  }
  // The filters leave most shapes in, and both answers occur.
  EXPECT_GT(heronCompared, kShapes * 9 / 10);
  EXPECT_GT(insideCompared, kShapes * 9 / 10);
  // A random triangle in the unit square covers 11/144 of it on average, about 1 in 13, so 1 in 30
  // leaves a wide margin.
  EXPECT_GT(inside, insideCompared / 30);
}

TEST(GeometryMathGeos, PointsOnEdgesAndCornersAreNotInside) {
  std::mt19937_64 random(7112);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < kShapes / 10; ++i) {
    const AcGePoint3d a(unit(random), unit(random), 0), b(unit(random), unit(random), 0),
        c(unit(random), unit(random), 0);
    const double t = unit(random);
    EXPECT_FALSE(_PointInTriangle2d(a, b, c, a)) << i;
    EXPECT_FALSE(_PointInTriangle2d(a, b, c, c)) << i;
    // A point of an edge, rounded to the nearest double.
    EXPECT_FALSE(_PointInTriangle2d(a, b, c, a + (b - a) * t)) << i;
  }
}

TEST(GeometryMathGeos, PolygonAreaAgreesWithGeos) {
  const Geos geos;
  std::mt19937_64 random(7113);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> cornerCount(3, 12);
  for (int i = 0; i < kShapes; ++i) {
    // A star-shaped polygon: the corners in the order of their angle about
    // their centre, so that the ring does not cross itself.
    std::vector<AcGePoint2d> corners(cornerCount(random));
    AcGePoint2d centre;
    for (AcGePoint2d& p : corners) {
      p.set(unit(random), unit(random));
      // Adds up the mean of the corners. The sort below measures angles about it, so it has to be
      // complete before the sort starts.
      centre.set(centre.x + p.x / corners.size(), centre.y + p.y / corners.size());
    }
    std::sort(corners.begin(), corners.end(), [&](const AcGePoint2d& p, const AcGePoint2d& q) {
      return std::atan2(p.y - centre.y, p.x - centre.x) < std::atan2(q.y - centre.y, q.x - centre.x);
    });
    acad::AcGePoint2dArray points;
    for (const AcGePoint2d& p : corners) points.append(p);
    GEOSGeometry* polygon = geos.polygon(corners);
    const double reference = geos.area(polygon);
    geos.destroy(polygon);
    ASSERT_NEAR(_PolygonArea2d(points), reference, 1e-9 * reference) << i;
    // With four corners the ring also fits _ShoelaceArea, here with four different points and the
    // last argument false, unlike in the triangle test.
    if (corners.size() == 4) {
      const double quadrilateral = _ShoelaceArea(inSpace(corners[0]), inSpace(corners[1]), inSpace(corners[2]),
                                                 inSpace(corners[3]), false);
      ASSERT_NEAR(quadrilateral, reference, 1e-9 * reference) << i;
    }
  }
}

}  // namespace

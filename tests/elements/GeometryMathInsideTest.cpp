// The inside test through its prepared edge index answers as the test of
// every edge: on the benchmark's star, on polygons whose rays run through
// vertices and along edges, far out and in large coordinates, and after the
// points of the same array or the host's tolerance change.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "elements/GeometryMathInside.h"
#include "elements/ObjectTransform.h"
#include "platform/acad/ge/GeTol.h"

namespace {

using acad::AcGePoint2d;
using acad::AcGePoint2dArray;

// Every point against the polygon, each asked twice so that the second goes
// through the index the first prepared; the number found inside.
int expectAlike(const AcGePoint2dArray& polygon, const std::vector<AcGePoint2d>& points, const char* what) {
  int found = 0;
  for (const AcGePoint2d& p : points) {
    const bool expected = inside::pointInPolygonByAllEdges(p, polygon);
    _PointInPolygon2d(p, polygon);
    EXPECT_EQ(_PointInPolygon2d(p, polygon), expected) << what << " at " << p.x << ", " << p.y;
    found += expected;
  }
  return found;
}

// The benchmark's polygon and the start of its points.
TEST(PreparedInsideTest, BenchmarkStar) {
  std::mt19937 random(112);
  std::uniform_real_distribution<double> radius(50, 100), unit(0, 1);
  AcGePoint2dArray star;
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * M_PI * i / 1000, r = radius(random);
    star.append(AcGePoint2d(r * std::cos(a), r * std::sin(a)));
  }
  std::vector<AcGePoint2d> points;
  for (int i = 0; i < 20000; ++i) points.emplace_back(-110 + 220 * unit(random), -110 + 220 * unit(random));
  const int found = expectAlike(star, points, "star");
  EXPECT_GT(found, 5000);
  EXPECT_LT(found, 15000);
}

// Lattice polygons and lattice points: the rays to the far corners run
// through vertices and along edges, where crossings are counted once.
TEST(PreparedInsideTest, RaysThroughVerticesAndAlongEdges) {
  std::mt19937 random(7);
  for (int shape = 0; shape < 30; ++shape) {
    std::uniform_int_distribution<int> count(13, 120), radius(3, 12);
    const int n = count(random);
    AcGePoint2dArray polygon;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * M_PI * i / n, r = radius(random);
      polygon.append(AcGePoint2d(std::round(r * std::cos(a)), std::round(r * std::sin(a))));
    }
    std::vector<AcGePoint2d> points;
    for (int x = -15; x <= 15; ++x)
      for (int y = -15; y <= 15; ++y) points.emplace_back(x, y);
    for (int i = 0; i < 300; ++i) points.emplace_back(polygon[i % n].x, polygon[i % n].y + 0.5 * (i % 3));
    expectAlike(polygon, points, "lattice");
  }
}

// Points beyond the corners and beyond the index's reach, a polygon in
// Gauss-Krueger coordinates, and one whose edges are too long for the
// index's margins.
TEST(PreparedInsideTest, FarPointsLargeCoordinatesLongEdges) {
  std::mt19937 random(9);
  std::uniform_real_distribution<double> unit(0, 1);
  const struct {
    const char* what;
    double x, y, scale;
  } cases[] = {{"unit", 0, 0, 1}, {"Gauss-Krueger", 3500000, 5500000, 250}, {"long edges", 0, 0, 1e9}};
  for (const auto& c : cases) {
    AcGePoint2dArray polygon;
    for (int i = 0; i < 64; ++i) {
      const double a = 2 * M_PI * i / 64, r = c.scale * (0.5 + 0.5 * unit(random));
      polygon.append(AcGePoint2d(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    std::vector<AcGePoint2d> points;
    for (int i = 0; i < 3000; ++i) {
      const double spread = i % 10 == 0 ? 100 : 1.3;
      points.emplace_back(c.x + c.scale * spread * (2 * unit(random) - 1),
                          c.y + c.scale * spread * (2 * unit(random) - 1));
    }
    for (const AcGePoint2d& corner : {AcGePoint2d(1e300, 1e300), AcGePoint2d(-1e300, 0)}) points.push_back(corner);
    expectAlike(polygon, points, c.what);
  }
}

// The same array with a point moved, with a point more, and the same points
// under another host tolerance: the answers follow at once.
TEST(PreparedInsideTest, ChangedArray) {
  AcGePoint2dArray polygon;
  for (int i = 0; i < 40; ++i) {
    const double a = 2 * M_PI * i / 40;
    polygon.append(AcGePoint2d(10 * std::cos(a), 10 * std::sin(a)));
  }
  const AcGePoint2d probe(9.5, 0.5);
  EXPECT_TRUE(_PointInPolygon2d(probe, polygon));
  EXPECT_TRUE(_PointInPolygon2d(probe, polygon));
  // The vertex at angle 0 pulled inside past the probe.
  polygon[0] = AcGePoint2d(5, 0);
  EXPECT_FALSE(inside::pointInPolygonByAllEdges(probe, polygon));
  EXPECT_FALSE(_PointInPolygon2d(probe, polygon));
  EXPECT_FALSE(_PointInPolygon2d(probe, polygon));
  // A spike out to the right, put in and taken back.
  polygon[0] = AcGePoint2d(10, 0);
  polygon.insertAt(1, AcGePoint2d(20, 0.5));
  polygon.insertAt(1, AcGePoint2d(20, 0.2));
  const AcGePoint2d inSpike(19, 0.4);
  EXPECT_TRUE(inside::pointInPolygonByAllEdges(inSpike, polygon));
  EXPECT_TRUE(_PointInPolygon2d(inSpike, polygon));
  EXPECT_TRUE(_PointInPolygon2d(inSpike, polygon));
  polygon.removeAt(2);
  EXPECT_FALSE(inside::pointInPolygonByAllEdges(inSpike, polygon));
  EXPECT_FALSE(_PointInPolygon2d(inSpike, polygon));

  // Another tolerance makes the index again, with its own margins.
  std::vector<AcGePoint2d> points;
  for (int i = 0; i < 400; ++i) points.emplace_back(-12 + 0.06 * i, 0.37 - 0.0013 * i);
  const double kept = acad::AcGeContext::gTol.equalPoint();
  expectAlike(polygon, points, "default tolerance");
  acad::AcGeContext::gTol.setEqualPoint(0.005);
  expectAlike(polygon, points, "wide tolerance");
  acad::AcGeContext::gTol.setEqualPoint(kept);
}

}  // namespace

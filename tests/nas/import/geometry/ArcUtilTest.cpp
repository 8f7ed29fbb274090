#include "nas/import/geometry/ArcUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using NAS::ArcUtil;
using NAS::Point;
using NAS::PointList;

const ArcUtil arcs;

double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(ArcUtil, WorkedArcs) {
  const double s = std::sqrt(0.5);
  struct Case {
    const char* what;
    Point start, middle, end;
    int points;
    double step;  // 0: no made points
  };
  const Case cases[] = {
      {"quarter arc", Point(1, 0), Point(s, s), Point(0, 1), 9, 0.20008},
      {"half circle counter-clockwise", Point(10, 0), Point(0, 10), Point(-10, 0), 51, 0.06325},
      {"half circle clockwise", Point(10, 0), Point(0, -10), Point(-10, 0), 51, 0.06325},
      {"collinear", Point(0, 0), Point(1, 1), Point(2, 2), 3, 0},
      {"one point three times", Point(4, 4), Point(4, 4), Point(4, 4), 3, 0},
      {"radius below half the tolerance", Point(0.002, 0), Point(0, 0.002), Point(-0.002, 0), 3, 0},
  };
  for (const Case& c : cases) {
    const PointList points = arcs.arcToPoints(c.start, c.middle, c.end);
    ASSERT_EQ(points.GetCount(), c.points) << c.what;
    EXPECT_TRUE(points[0].equals(c.start)) << c.what;
    EXPECT_TRUE(points[c.points - 1].equals(c.end)) << c.what;
    if (c.step == 0) {
      EXPECT_TRUE(points[1].equals(c.middle)) << c.what;
      continue;
    }
    const Point centre = arcs.circleCenter(c.start, c.middle, c.end);
    const double r = distance(c.middle, centre);
    EXPECT_NEAR(2 * std::asin(distance(points[0], points[1]) / (2 * r)), c.step, 1e-5) << c.what;
    // The middle point itself is not among the output; the turn decides the side.
    for (int i = 1; i + 1 < c.points; ++i) {
      EXPECT_FALSE(points[i].equals(c.middle)) << c.what;
      EXPECT_EQ(points[i].y > 0, c.middle.y > 0) << c.what << " " << i;
      EXPECT_EQ(points[i].dimension, 2);
    }
  }
}

TEST(ArcUtil, CentreOfEveryChordCase) {
  // Chords vertical, horizontal and general, around the centre (3, -2), r = 5.
  const Point centre(3, -2);
  auto at = [&](double degrees) {
    const double a = degrees * M_PI / 180;
    return Point(centre.x + 5 * std::cos(a), centre.y + 5 * std::sin(a));
  };
  struct Case {
    Point p1, p2, p3;
  };
  const Case cases[] = {
      {at(10), at(80), at(200)},                   // general
      {Point(8, -2), Point(3, 3), Point(-2, -2)},  // first chord and second chord neither level
      {Point(6, 2), Point(6, -6), Point(-2, -2)},  // first chord vertical
      {Point(-2, -2), Point(6, 2), Point(6, -6)},  // second chord vertical
      {Point(3, 3), Point(8, -2), Point(-2, -2)},  // second chord horizontal
      {Point(0, 2), Point(6, 2), Point(8, -2)},    // first chord horizontal
      {Point(0, 2), Point(6, 2), Point(6, -6)},    // first horizontal, second vertical
      {Point(6, -6), Point(6, 2), Point(0, 2)},    // first vertical, second horizontal
  };
  for (const Case& c : cases) {
    const Point found = arcs.circleCenter(c.p1, c.p2, c.p3);
    EXPECT_NEAR(found.x, centre.x, 1e-9) << c.p1.x << " " << c.p1.y;
    EXPECT_NEAR(found.y, centre.y, 1e-9) << c.p1.x << " " << c.p1.y;
  }
}

// Every made vertex lies on the circle; every chord but the last departs from the
// arc by at most the tolerance, the last (which spans half a step to 1.5 steps)
// by at most r (1 - cos(0.75 step)).
TEST(ArcUtil, MadePointsStayWithinTheTolerance) {
  const double radii[] = {0.003, 0.01, 1, 10, 37.5, 250, 1000};
  const double sweeps[] = {0.05, 0.3, 1.5, M_PI - 0.1, 4.0, 6.2};
  int arcsChecked = 0;
  for (double r : radii) {
    for (double sweep : sweeps) {
      for (double turn : {1.0, -1.0}) {
        const Point centre(-17.25, 41.5);
        const double a0 = 0.7;
        auto at = [&](double a) { return Point(centre.x + r * std::cos(a), centre.y + r * std::sin(a)); };
        const Point start = at(a0), middle = at(a0 + turn * sweep / 2), end = at(a0 + turn * sweep);
        const PointList points = arcs.arcToPoints(start, middle, end);
        const double step = 2 * std::acos((r - ArcUtil::cTolerance) / r);
        const int n = points.GetCount();
        ASSERT_GE(n, 3);
        for (int i = 1; i + 1 < n; ++i)
          EXPECT_LE(std::fabs(distance(points[i], centre) - r), 1e-9 * r) << r << " " << sweep << " " << i;
        if (!(step > 0) || n == 3) continue;  // no made points, or a single one
        for (int i = 0; i + 1 < n; ++i) {
          const Point chordMiddle((points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2);
          const double departure = r - distance(chordMiddle, centre);
          // The slack: 1e-12, and the rounding of coordinates of the size of r.
          const double slack = 1e-12 + 16 * std::numeric_limits<double>::epsilon() * r;
          const double bound = i + 2 < n ? ArcUtil::cTolerance + slack : r * (1 - std::cos(0.75 * step)) + slack;
          EXPECT_LE(departure, bound) << "r " << r << " sweep " << sweep << " turn " << turn << " chord " << i;
        }
        ++arcsChecked;
      }
    }
  }
  EXPECT_GE(arcsChecked, 50);
}

TEST(ArcUtil, ThreeDimensionalEndsAndTwoDimensionalMadePoints) {
  const PointList points = arcs.arcToPoints(Point(10, 0, 5), Point(0, 10, 6), Point(-10, 0, 7));
  ASSERT_EQ(points.GetCount(), 51);
  EXPECT_EQ(points[0].dimension, 3);
  EXPECT_EQ(points[0].z, 5);
  EXPECT_EQ(points[50].z, 7);
  for (int i = 1; i < 50; ++i) EXPECT_EQ(points[i].dimension, 2);
}

TEST(ArcUtil, RefusesArcsBeyondThePointBound) {
  // A half circle of radius 10^12 would need some 3 * 10^7 points.
  EXPECT_TRUE(arcs.arcToPoints(Point(1e12, 0), Point(0, 1e12), Point(-1e12, 0)).IsEmpty());
  // Radius 10^7 still gives its points.
  const PointList large = arcs.arcToPoints(Point(1e7, 0), Point(0, 1e7), Point(-1e7, 0));
  EXPECT_GT(large.GetCount(), 10000);
  EXPECT_LT(large.GetCount(), ArcUtil::cMaxArcPoints);
}

}  // namespace

#include "elements/GeometryMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/acad/DbViewport.h"

using acad::AcGeMatrix3d;
using acad::AcGePoint2d;
using acad::AcGePoint3d;
using acad::AcGeVector2d;
using acad::AcGeVector3d;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The normalisation as two loops of single turns, for values whose loops end.
double angleNormByTurns(double x) {
  while (x > 360 || std::fabs(x - 360) < 1e-8) x -= 360;
  while (x < 0) x += 360;
  return x;
}

TEST(GeometryMath, RoundHalfEven) {
  struct Case {
    double value;
    double rounded;
  };
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {2.51, 3},
      {2.49, 2},
      {0.5, 0},
      {1.5, 2},
      {0, 0},
      {7, 7},
      {-2.7, -3},
      {-2.5, -2},
      {-3.5, -4},
      {-2.51, -3},
      {-0.5, -0},
      {-0.49, -0},
      {1e15 + 0.5, 1e15},
      // A large odd whole number plus one half is still a tie.
      {4503599627370495.5, 4503599627370496},
  };
  for (const Case& c : cases) EXPECT_EQ(_RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_TRUE(std::isnan(_RoundHalfEven(kNaN)));
  EXPECT_EQ(_RoundHalfEven(kInfinity), kInfinity);
}

TEST(GeometryMath, ComparesWithinTheStrictTolerance) {
  // A difference of exactly the tolerance is not equal; just below it is.
  const double below = 0.99e-8;
  struct Case {
    double a, b;
    bool lessOrEqual, greaterOrEqual;
  };
  const Case cases[] = {
      {1, 2, true, false},        {2, 1, false, true},        {1, 1, true, true},
      {1 + below, 1, true, true}, {1, 1 + below, true, true}, {1 + 2e-8, 1, false, true},
      {1, 1 + 2e-8, true, false}, {0.0, 1e-8, true, false},   {1e-8, 0.0, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_ValIsLessOrEqual(c.a, c.b), c.lessOrEqual) << c.a << " " << c.b;
    EXPECT_EQ(_ValIsGreaterOrEqual(c.a, c.b), c.greaterOrEqual) << c.a << " " << c.b;
    EXPECT_EQ(_ValIsEqual(c.a, c.b), c.lessOrEqual && c.greaterOrEqual) << c.a << " " << c.b;
  }
  EXPECT_TRUE(_ValIsZero(0.99e-8));
  EXPECT_TRUE(_ValIsZero(-0.99e-8));
  EXPECT_FALSE(_ValIsZero(1e-8));
  EXPECT_FALSE(_ValIsZero(-1e-8));
  EXPECT_FALSE(_ValIsZero(kNaN));
  EXPECT_FALSE(_ValIsNegative(-1e-8 + 1e-12));
  EXPECT_TRUE(_ValIsNegative(-1e-8));
  EXPECT_FALSE(_ValIsPositive(0.5e-8));
  EXPECT_TRUE(_ValIsPositive(1e-8));
}

TEST(GeometryMath, ComparesWithAGivenTolerance) {
  struct Case {
    double a, b, tol;
    bool less, lessOrEqual, greater, greaterOrEqual, zeroOfDifference;
    double min, max;
  };
  const Case cases[] = {
      // A difference of exactly the tolerance counts as a real difference.
      {1, 1.5, 0.5, true, true, false, false, false, 1, 1.5},
      {1, 1.5, 0.6, false, true, false, true, true, 1.5, 1.5},
      {1.5, 1, 0.6, false, true, false, true, true, 1, 1},
      {1.5, 1, 0.5, false, false, true, true, false, 1, 1.5},
      {2, 2, 0, false, false, false, false, false, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.tol);
    EXPECT_EQ(_ValIsLessTol(c.a, c.b, c.tol), c.less);
    EXPECT_EQ(_ValIsLessOrEqualTol(c.a, c.b, c.tol), c.lessOrEqual);
    EXPECT_EQ(_ValIsGreaterTol(c.a, c.b, c.tol), c.greater);
    EXPECT_EQ(_ValIsGreaterOrEqualTol(c.a, c.b, c.tol), c.greaterOrEqual);
    EXPECT_EQ(_ValIsEqualTol(c.a, c.b, c.tol), c.zeroOfDifference);
    EXPECT_EQ(_ValIsZeroTol(c.a - c.b, c.tol), c.zeroOfDifference);
    EXPECT_EQ(_ValMinTol(c.a, c.b, c.tol), c.min);
    EXPECT_EQ(_ValMaxTol(c.a, c.b, c.tol), c.max);
  }
  EXPECT_EQ(_ValTrunc(-2.7), -2);
  EXPECT_EQ(_ValTrunc(2.7), 2);
  EXPECT_EQ(_ValTrunc(-0.2), 0);
}

TEST(GeometryMath, AngleNorm) {
  struct Case {
    double angle, normalised;
  };
  const double justBelow360 = 360 - 0.5e-8;
  const Case cases[] = {
      {0, 0},
      {360, 0},
      {720, 0},
      {-360, 0},
      {-30, 330},
      {725, 5},
      {-725, 355},
      {359.5, 359.5},
      // Less than the tolerance below a full turn: taken off, then added again.
      {justBelow360, -0.5e-8 + 360},
      {720 - 0.5e-8, angleNormByTurns(720 - 0.5e-8)},
      // Whole turns are taken off at once, far beyond what single steps reach;
      // a remainder of zero is a positive zero.
      {1.2345e300, 352},
      {-1.2345e300, 8},
      {1e22, 280},
      {-1e22, 80},
      {1e300, 0},
      {-1e300, 0},
      {9007199254741352.0, 32},
  };
  for (const Case& c : cases) EXPECT_TRUE(sameBits(_AngleNorm(c.angle), c.normalised)) << c.angle;
  EXPECT_TRUE(sameBits(_AngleNorm(-0.0), -0.0)) << "zero is no remainder to correct";
  EXPECT_EQ(_AngleNorm(kInfinity), kInfinity);
  EXPECT_EQ(_AngleNorm(-kInfinity), -kInfinity);
  EXPECT_TRUE(std::isnan(_AngleNorm(kNaN)));

  // Where single turns end, the result is theirs bit for bit.
  std::mt19937_64 random(26);
  std::uniform_real_distribution<double> spread(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) {
    const double angle = i % 2 ? spread(random) : std::round(spread(random)) * 5 + (i % 4 ? 360 - 0.3e-8 : 0);
    ASSERT_TRUE(sameBits(_AngleNorm(angle), angleNormByTurns(angle))) << angle;
  }
}

TEST(GeometryMath, AngleSweepsAndEquality) {
  struct Case {
    double start, end, normalisedStart, normalisedEnd;
  };
  const Case cases[] = {
      {10, 10, 10, 370}, {350, 10, 350, 370}, {10, 350, 10, 350}, {-10, 730, 350, 370}, {0, 1e-9, 0, 360 + 1e-9},
  };
  for (const Case& c : cases) {
    double start = c.start, end = c.end;
    _AngleNorm2(start, end);
    EXPECT_EQ(start, c.normalisedStart) << c.start << " " << c.end;
    EXPECT_DOUBLE_EQ(end, c.normalisedEnd) << c.start << " " << c.end;
  }
  EXPECT_TRUE(_AngleEqual(10, 370.000001));
  EXPECT_FALSE(_AngleEqual(0, 359.999999));
  EXPECT_FALSE(_AngleEqual(359.9999999, 0.0000001)) << "no wrap-around";
  EXPECT_FALSE(_AngleEqual(10, 10.00002));
}

TEST(GeometryMath, DirectionAngle2d) {
  struct Case {
    AcGePoint2d to;
    double angle;
  };
  const Case cases[] = {
      {{1, 0}, 0},     {{1, 1}, 45},  {{0, 5}, 90},     {{-1, 1}, 135},  {{-3, 0}, 180},
      {{-1, -1}, 225}, {{0, -5}, 270}, {{1, -1}, 315}, {{1, -1e-9}, 360 - std::atan(1e-9) * 180 / M_PI},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(_DirectionAngle2d({0, 0}, c.to), c.angle) << c.to.x << " " << c.to.y;
  EXPECT_DOUBLE_EQ(_DirectionAngle2d({10, 10}, {9, 9}), 225) << "from a point off the origin";
  EXPECT_TRUE(std::isnan(_DirectionAngle2d({1, 1}, {1, 1})));
}

TEST(GeometryMath, Vectors) {
  AcGeVector2d v2;
  EXPECT_EQ(_Vec2Length({3, 4}), 5);
  EXPECT_EQ(_Vec2Dist({1, 1}, {4, 5}), 5);
  EXPECT_TRUE(_Vec2EqualVec({1, 2}, {1 + 0.5e-8, 2 - 0.5e-8}));
  EXPECT_FALSE(_Vec2EqualVec({1, 0}, {1, 1e-8}));
  EXPECT_EQ(_Vec2Sub(v2, {3, 4}, {1, 1}).y, 3);
  EXPECT_EQ(_Vec2Add(v2, {3, 4}, {1, 1}).x, 4);
  EXPECT_EQ(_Vec2ScaleVec(v2, {3, 4}, 2).y, 8);
  EXPECT_DOUBLE_EQ(_Vec2Norm(v2, {3, 4}).x, 0.6);
  EXPECT_EQ(_Vec2Norm(v2, {1e-11, 0}).x, 1e-11) << "shorter than the global tolerance: as it is";
  AcGePoint2d p2;
  _RotatePoint2d(p2, {1, 1}, {2, 1}, M_PI / 2);
  EXPECT_NEAR(p2.x, 1, 1e-15);
  EXPECT_NEAR(p2.y, 2, 1e-15);

  AcGeVector3d v3;
  const double triple[3] = {1, 2, 3};
  EXPECT_EQ(_Vec3Length({2, 3, 6}), 7);
  EXPECT_EQ(_Vec3Dist({1, 1, 1}, {3, 4, 7}), 7);
  EXPECT_TRUE(_Vec3Equal({1, 2, 3}, {1, 2, 3 + 0.5e-8}));
  EXPECT_FALSE(_Vec3Equal({1, 2, 0}, {1, 2, 1e-8}));
  EXPECT_TRUE(_Vec3EqualVec({1, 2, 3 - 0.5e-8}, triple));
  EXPECT_TRUE(_Vec3EqualTol({1, 2, 3}, {1.05, 2, 3}, 0.1));
  EXPECT_FALSE(_Vec3EqualVecTol({1, 2.1, 3}, triple, 0.1));
  EXPECT_EQ(_Vec3Sub(v3, {1, 2, 3}, {1, 1, 1}).z, 2);
  EXPECT_EQ(_Vec3Add(v3, {1, 2, 3}, {1, 1, 1}).z, 4);
  EXPECT_EQ(_Vec3ScaleVec(v3, {1, 2, 3}, -1).y, -2);
  EXPECT_EQ(_Vec3CrossProduct(v3, {1, 0, 0}, {0, 1, 0}).z, 1);
  EXPECT_DOUBLE_EQ(_Vec3Norm(v3, {0, 0, -4}).z, -1);
  EXPECT_DOUBLE_EQ(_SweepAngle3({1, 0, 0}, {0, -1, 0}), 90);
  EXPECT_DOUBLE_EQ(_SweepAngle3({1, 0, 0}, {-1, 1e-300, 0}), 180);

  // The vector itself turns, clockwise seen from the axis' tip.
  AcGeVector3d turned(1, 0, 0);
  _RotateVec3(v3, turned, {0, 0, 1}, 90);
  EXPECT_NEAR(v3.x, 0, 1e-15);
  EXPECT_NEAR(v3.y, -1, 1e-15);
  EXPECT_EQ(turned.y, v3.y);
}

TEST(GeometryMath, PointsOnLinesAndPlanes) {
  const AcGePoint3d a(0, 0, 0), b(3, 4, 12);
  EXPECT_TRUE(_PointOnLine3(a, b, a));
  EXPECT_TRUE(_PointOnLine3(a, b, b));
  EXPECT_TRUE(_PointOnLine3(a, b, {1.5, 2, 6}));
  EXPECT_FALSE(_PointOnLine3(a, b, {6, 8, 24})) << "on the extension";
  EXPECT_FALSE(_PointOnLine3(a, b, {1.5, 2, 6.001}));
  EXPECT_TRUE(_PointOnLine2({0, 0}, {4, 0}, {4, 0}));
  EXPECT_FALSE(_PointOnLine2({0, 0}, {4, 0}, {-1, 0}));

  AcGePoint3d crossing(7, 7, 7);
  EXPECT_TRUE(_LineCrossPlane({1, 1, 5}, {1, 1, 6}, {0, 0, 2}, {0, 0, 3}, crossing));
  EXPECT_NEAR(crossing.distanceTo({1, 1, 3}), 0, 1e-12);
  crossing.set(7, 7, 7);
  EXPECT_FALSE(_LineCrossPlane({1, 1, 5}, {2, 1, 5}, {0, 0, 1}, {0, 0, 3}, crossing)) << "parallel";
  EXPECT_FALSE(_LineCrossPlane({1, 1, 3}, {2, 1, 3}, {0, 0, 1}, {0, 0, 3}, crossing)) << "in the plane";
  EXPECT_EQ(crossing.x, 7) << "written only on a crossing";

  // Projected along the direction onto the plane of xAxis and dir x xAxis.
  AcGePoint2d inPlane;
  _PointIntoPlane(inPlane, {10, 0, 0}, {0, 0, 1}, {1, 0, 0}, {13, 4, 99});
  EXPECT_NEAR(inPlane.x, 3, 1e-12);
  EXPECT_NEAR(inPlane.y, 4, 1e-12);
  _PointIntoPlane(inPlane, {0, 0, 0}, {0, -1, 0}, {1, 0, 0}, {2, 50, 3});
  EXPECT_NEAR(inPlane.x, 2, 1e-12);
  EXPECT_NEAR(inPlane.y, 3, 1e-12) << "v axis (0,-1,0) x (1,0,0) = (0,0,1)";

  struct Foot {
    AcGePoint3d p, q, r;
    bool found;
    AcGePoint2d foot;
  };
  const Foot feet[] = {
      {{2, 0, 0}, {2, 5, 0}, {7, 3, 0}, true, {2, 3}},
      {{0, 1, 0}, {5, 1, 9}, {3, -4, 0}, true, {3, 1}},
      {{0, 0, 0}, {2, 2, 0}, {0, 2, 0}, true, {1, 1}},
      {{1, 1, 0}, {1 + 0.5e-8, 1, 5}, {3, 3, 0}, false, {-7, -7}},
  };
  for (const Foot& f : feet) {
    AcGePoint2d out(-7, -7);
    EXPECT_EQ(_PerpendicularPoint2d(f.p, f.q, f.r, out), f.found);
    EXPECT_NEAR(out.x, f.foot.x, 1e-12);
    EXPECT_NEAR(out.y, f.foot.y, 1e-12);
  }

  AcGePoint3d above;
  ASSERT_TRUE(_PlanePointAt2d({1, 1, 1}, {2, 0, 2}, {0, 1, 1}, {3, 4, 0}, above));
  EXPECT_NEAR(above.distanceTo({3, 4, 6}), 0, 1e-12);
  ASSERT_TRUE(_PlanePointAt2d({0, 0, 0}, {0, 1, 0}, {1, 0, 3}, {2, 5, 0}, above)) << "u along y";
  EXPECT_NEAR(above.distanceTo({2, 5, 6}), 0, 1e-12);
  EXPECT_FALSE(_PlanePointAt2d({1, 1, 1}, {0, 0, 1}, {0, 1, 0}, {3, 4, 0}, above));
  EXPECT_EQ(above.distanceTo(AcGePoint3d::kOrigin), 0);
}

TEST(GeometryMath, TriangleAreasAndInsideTests) {
  // A right triangle with legs 3 and 4, in the plane z = y tilted by 45 degrees.
  const AcGePoint3d a(0, 0, 0), b(3, 0, 0), c(0, 4 / std::sqrt(2.0), 4 / std::sqrt(2.0));
  EXPECT_NEAR(_TriangleArea3(a, b, c), 6, 1e-12);
  EXPECT_NEAR(_TriangleArea2d(a, b, c), 6 / std::sqrt(2.0), 1e-12);
  EXPECT_EQ(_TriangleArea2d(a, b, {1.5, 0, 9}), 0) << "collinear in plan";

  const AcGePoint3d p(0, 0, 0), q(4, 0, 0), r(0, 4, 0);
  struct Case {
    AcGePoint3d point;
    bool strictlyInside, byAreas;
  };
  const Case cases[] = {
      {{1, 1, 0}, true, true},      {{2, 0, 0}, false, true},  {{2, 2, 0}, false, true},
      {{0, 0, 0}, false, true},     {{4, 0, 0}, false, true},  {{5, 5, 0}, false, false},
      {{-1, 1, 0}, false, false},   {{1, 1, 50}, true, true},  {{2, 1e-5, 0}, true, true},
      {{2, -1e-5, 0}, false, true}, {{3, 3, 0}, false, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(testing::Message() << t.point.x << " " << t.point.y);
    EXPECT_EQ(_PointInTriangle2d(p, q, r, t.point), t.strictlyInside);
    EXPECT_EQ(_PointInTriangle2d(r, q, p, t.point), t.strictlyInside) << "either orientation";
    EXPECT_EQ(_PointInTriangle3(p, q, r, t.point, 1e-8), t.byAreas);
    EXPECT_EQ(_PointInTriangle2(p, q, r, t.point), t.byAreas);
  }
  EXPECT_FALSE(_PointInTriangle2dTol(p, q, r, {2, 1e-5, 0}, 1e-4)) << "closer to the edge than the tolerance";

  EXPECT_EQ(_ShoelaceArea(p, q, r, r, true), 8);
  EXPECT_EQ(_ShoelaceArea(p, q, {4, 4, 0}, r, false), 16);
  EXPECT_EQ(_ShoelaceArea(r, {4, 4, 0}, q, p, false), 16) << "clockwise";

  acad::AcGePoint2dArray polygon;
  EXPECT_EQ(_PolygonArea2d(polygon), 0);
  polygon.append({0, 0});
  polygon.append({4, 0});
  EXPECT_EQ(_PolygonArea2d(polygon), 0);
  polygon.append({4, 3});
  EXPECT_EQ(_PolygonArea2d(polygon), 6);
  polygon.append({0, 3});
  EXPECT_EQ(_PolygonArea2d(polygon), 12);
}

TEST(GeometryMath, TriangleOrientationAndSlope) {
  AcGePoint3d p1(0, 0, 1), p2(0, 1, 2), p3(1, 0, 3);
  _TriangleOrientUp(p1, p2, p3);
  EXPECT_EQ(p1.z, 3) << "clockwise corners swap";
  EXPECT_EQ(p3.z, 1);
  _TriangleOrientUp(p1, p2, p3);
  EXPECT_EQ(p1.z, 3) << "counter-clockwise corners stay";
  AcGePoint3d v1(0, 0, 0), v2(0, 0, 1), v3(1, 0, 0);
  _TriangleOrientUp(v1, v2, v3);
  EXPECT_EQ(v1.x, 0) << "a vertical triangle stays";

  // The plane z = y / 100 falls toward -y; corners counter-clockwise.
  const AcGePoint3d a(0, 0, 0), b(100, 0, 0), c(0, 100, 1);
  AcGeVector3d downhill;
  _TriangleSlopeDir(downhill, a, b, c);
  EXPECT_NEAR(downhill.x, 0, 1e-15);
  EXPECT_NEAR(downhill.y, -1, 1e-15);
  EXPECT_NEAR(downhill.z, -0.01, 1e-15);
  EXPECT_NEAR(_TriangleSlopePercent(a, b, c), 1, 1e-12);
  EXPECT_NEAR(_TriangleSlopePercent(a, c, b), -1, 1e-12) << "clockwise: the direction points uphill";
  // With b above a in plan the second coordinate solves the system.
  EXPECT_NEAR(_TriangleSlopePercent({0, 0, 0}, {0, 50, 0.5}, {-50, 0, 0}), 1, 1e-12);
  EXPECT_EQ(_TriangleSlopePercent({0, 0, 5}, {1, 0, 5}, {0, 1, 5}), cSlopeOfHorizontalPlane);
  // Coincident first corners in plan: the direction only, no height change.
  _TriangleSlopeDir(downhill, {0, 0, 0}, {0, 0, 3}, {1, 0, 1});
  EXPECT_EQ(downhill.z, 0);
}

TEST(GeometryMath, TransformationMatrices) {
  AcGeMatrix3d* m = _TransMatCreate();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->isIdentity());

  struct Scale {
    AcGePoint3d origin;
    double factors[3];
    AcGeVector3d translation;
  };
  const Scale scales[] = {
      {{10, 0, 0}, {2, 3, 4}, {-10, 0, 0}},
      // Off the x axis each row takes its own factor.
      {{10, 20, 30}, {2, 3, 4}, {-10, -40, -90}},
      {{1, 1, 1}, {0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}},
  };
  for (const Scale& s : scales) {
    m->setToRotation(0.3, {1, 2, 3});
    m->setTranslation(s.origin.asVector());
    _TransMatScale(m, s.factors);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(m->entry[i][i], s.factors[i]);
      EXPECT_EQ(m->entry[i][3], s.translation[i]);
      for (int j = 0; j < 3; ++j) {
        if (i != j) {
          EXPECT_EQ(m->entry[i][j], 0);
        }
      }
    }
    EXPECT_TRUE((*m * s.origin).isEqualTo(s.origin)) << "a scaling about the origin keeps it";
  }

  _TransMatLoadIdentity(m);
  _TransMatTranslate(m, {1, 2, 3});
  _TransMatTranslate(m, {4, 5, 6});
  EXPECT_EQ(m->translation().x, 4) << "replaced, not added";

  _TransMatSetOrtho(m, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  AcGeVector3d v;
  EXPECT_EQ(_TransMatMultVec(v, m, {1, 0, 0}, false).x, 1);
  _TransMatMultVec(v, m, {1, 0, 0}, true);
  EXPECT_TRUE(v.isEqualTo({0, 1, 0})) << "turned, not moved";

  // The rotation about the matrix's own z axis through its origin.
  _TransMatSetOrtho(m, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2});
  _TransMatRotateZ(m, M_PI / 2);
  EXPECT_TRUE((*m * AcGePoint3d(2, 0, 0)).isEqualTo({1, 1, 0}));
  EXPECT_NEAR(m->entry[2][2], 1, 1e-15) << "the axis' length is not kept";

  _TransMatFree(&m);
  EXPECT_EQ(m, nullptr);
  _TransMatFree(&m);
  EXPECT_EQ(m, nullptr);
  _TransMatFree(nullptr);
}

TEST(GeometryMath, TransMatInvertRefusesASingularLinearPart) {
  struct Case {
    const char* name;
    AcGeMatrix3d matrix;
    bool inverts;
  };
  AcGeMatrix3d general = AcGeMatrix3d::rotation(0.7, {1, 1, 0}, {3, 4, 5});
  general.entry[0][0] *= 2;
  AcGeMatrix3d zeroColumn = AcGeMatrix3d::translation({1, 2, 3});
  zeroColumn.entry[0][1] = zeroColumn.entry[1][1] = zeroColumn.entry[2][1] = 0;
  AcGeMatrix3d dependent;
  dependent.setCoordSystem({5, 5, 5}, {1, 2, 3}, {2, 4, 6}, {0, 0, 1});
  AcGeMatrix3d nearlyDependent;
  nearlyDependent.setCoordSystem({0, 0, 0}, {1, 0, 0}, {1, 1e-13, 0}, {0, 0, 1});
  AcGeMatrix3d tiny;
  tiny.setCoordSystem({0, 0, 0}, {1e-5, 0, 0}, {0, 1e-5, 0}, {0, 0, 1e-5});
  const Case cases[] = {
      {"identity", AcGeMatrix3d::kIdentity, true},
      {"general", general, true},
      {"uniform scaling by 0.001", AcGeMatrix3d::scaling(0.001, {7, 8, 9}), true},
      {"axes of 1e-5", tiny, true},
      {"zero scaling", AcGeMatrix3d::scaling(0, {1, 1, 1}), false},
      {"a zero column", zeroColumn, false},
      {"dependent columns", dependent, false},
      {"columns 1e-13 apart", nearlyDependent, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGeMatrix3d m = c.matrix;
    EXPECT_EQ(_TransMatInvert(&m), c.inverts);
    if (c.inverts) {
      EXPECT_TRUE((m * c.matrix).isEqualTo(AcGeMatrix3d::kIdentity, acad::AcGeTol(1e-9, 1e-9)));
    } else {
      EXPECT_EQ(std::memcmp(&m, &c.matrix, sizeof m), 0) << "unchanged";
    }
  }
}

TEST(GeometryMath, ViewportMapping) {
  AcGePoint2d out(-1, -1);
  _ViewportDcsToWcs(out, nullptr, {3, 4});
  EXPECT_EQ(out.x, 3);
  EXPECT_EQ(out.y, 4);
  _ViewportWcsToDcs(out, nullptr, {5, 6});
  EXPECT_EQ(out.x, 5);

  acad::AcDbViewport viewport;
  ASSERT_EQ(viewport.setViewTarget({10, 20, 0}), acad::eOk);
  _ViewportDcsToWcs(out, &viewport, {1, 2});
  EXPECT_NEAR(out.x, 11, 1e-12);
  EXPECT_NEAR(out.y, 22, 1e-12);
  // The twist turns the display plane against the world about the target.
  ASSERT_EQ(viewport.setTwistAngle(M_PI / 2), acad::eOk);
  _ViewportDcsToWcs(out, &viewport, {1, 0});
  EXPECT_NEAR(out.x, 10, 1e-12);
  EXPECT_NEAR(out.y, 19, 1e-12);

  // Seen from below the display plane is mirrored; the mapping still inverts.
  ASSERT_EQ(viewport.setViewDirection({0, 0, -1}), acad::eOk);
  _ViewportDcsToWcs(out, &viewport, {1, 0});
  EXPECT_NEAR(out.x, 10, 1e-12);
  EXPECT_NEAR(out.y, 19, 1e-12);
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(3, -4), AcGePoint2d(-100, 250)}) {
    AcGePoint2d world, back;
    _ViewportDcsToWcs(world, &viewport, p);
    _ViewportWcsToDcs(back, &viewport, world);
    EXPECT_TRUE(back.isEqualTo(p, acad::AcGeTol(1e-9, 1e-9))) << p.x << " " << p.y;
  }
}

}  // namespace

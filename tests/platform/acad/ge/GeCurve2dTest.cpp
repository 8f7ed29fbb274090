// The plane curves: arcs from bulges and three points, reversal, ellipses,
// splines, sampling evenly in the parameter and lengths, against analytic values.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/acad/Geometry.h"

namespace {

using namespace acad;

constexpr double kPi = 3.141592653589793;

void expectPoint(const AcGePoint2d& actual, const AcGePoint2d& expected, const char* what, double tol = 1e-12) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
}

TEST(GeCircArc2d, FromBulges) {
  struct Case {
    const char* what;
    AcGePoint2d start, end;
    double bulge;
    bool bulgeFlag;
    AcGePoint2d center;
    double radius, sweep;
    AcGePoint2d first, middle;  // the arc's start point and its point half way
  };
  const double quarter = std::tan(kPi / 8);
  const Case cases[] = {
      {"half circle, positive bulge", {0, 0}, {10, 0}, 1, true, {5, 0}, 5, kPi, {0, 0}, {5, -5}},
      {"half circle, negative bulge runs from the end", {0, 0}, {10, 0}, -1, true, {5, 0}, 5, kPi, {10, 0}, {5, 5}},
      {"quarter circle", {1, 0}, {0, 1}, quarter, true, {0, 0}, 1, kPi / 2, {1, 0},
       {std::sqrt(0.5), std::sqrt(0.5)}},
      {"three quarters", {1, 0}, {0, -1}, std::tan(3 * kPi / 8), true, {0, 0}, 1, 3 * kPi / 2, {1, 0}, {-std::sqrt(0.5), std::sqrt(0.5)}},
      {"height instead of bulge", {0, 0}, {10, 0}, 5, false, {5, 0}, 5, kPi, {0, 0}, {5, -5}},
  };
  for (const Case& c : cases) {
    const AcGeCircArc2d arc(c.start, c.end, c.bulge, c.bulgeFlag);
    expectPoint(arc.center(), c.center, c.what);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12) << c.what;
    EXPECT_NEAR(arc.endAng() - arc.startAng(), c.sweep, 1e-12) << c.what;
    EXPECT_FALSE(arc.isClockWise()) << c.what;
    expectPoint(arc.startPoint(), c.first, c.what);
    expectPoint(arc.evalPoint((arc.startAng() + arc.endAng()) / 2), c.middle, c.what);
  }
}

TEST(GeCircArc2d, FromThreePointsAndReversed) {
  struct Case {
    const char* what;
    AcGePoint2d start, point, end;
    bool clockwise;
    AcGePoint2d center;
    double radius, sweep;
  };
  const Case cases[] = {
      {"upper half, counter-clockwise", {1, 0}, {0, 1}, {-1, 0}, false, {0, 0}, 1, kPi},
      {"upper half, clockwise", {-1, 0}, {0, 1}, {1, 0}, true, {0, 0}, 1, kPi},
      {"three quarters of a circle", {3, 2}, {1, 2}, {2, 1}, false, {2, 2}, 1, 3 * kPi / 2},
      {"small clockwise arc", {0, 10}, {std::sin(0.1) * 10, std::cos(0.1) * 10}, {std::sin(0.2) * 10, std::cos(0.2) * 10},
       true, {0, 0}, 10, 0.2},
  };
  for (const Case& c : cases) {
    AcGe::ErrorCondition error = AcGe::kDegenerateGeometry;
    AcGeCircArc2d arc;
    arc.set(c.start, c.point, c.end, error);
    EXPECT_EQ(error, AcGe::kOk) << c.what;
    EXPECT_EQ(arc.isClockWise(), c.clockwise) << c.what;
    expectPoint(arc.center(), c.center, c.what, 1e-12);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12) << c.what;
    EXPECT_NEAR(arc.endAng() - arc.startAng(), c.sweep, 1e-12) << c.what;
    expectPoint(arc.startPoint(), c.start, c.what);
    expectPoint(arc.endPoint(), c.end, c.what);
    EXPECT_TRUE(arc.isOn(c.point)) << c.what;

    // Reversed: the same points the other way round, the direction flag turned.
    AcGeCircArc2d reversed = arc;
    reversed.reverseParam();
    EXPECT_EQ(reversed.isClockWise(), !c.clockwise) << c.what;
    expectPoint(reversed.startPoint(), c.end, c.what);
    expectPoint(reversed.endPoint(), c.start, c.what);
    EXPECT_NEAR(reversed.endAng() - reversed.startAng(), c.sweep, 1e-12) << c.what;
    expectPoint(reversed.evalPoint((reversed.startAng() + reversed.endAng()) / 2),
                arc.evalPoint((arc.startAng() + arc.endAng()) / 2), c.what);
  }
  AcGe::ErrorCondition error = AcGe::kOk;
  AcGeCircArc2d arc({7, 7}, 2);
  arc.set({0, 0}, {1, 1}, {2, 2}, error);
  EXPECT_EQ(error, AcGe::kLinearlyDependentArg1Arg2Arg3);
  expectPoint(arc.center(), {7, 7}, "collinear points leave the arc");
}

TEST(GeCircArc2d, ReferenceVectorAndParameters) {
  AcGeCircArc2d arc({1, 1}, 2, 0, kPi / 2, AcGeVector2d(0, 1), true);
  expectPoint(arc.startPoint(), {1, 3}, "start along the reference vector");
  expectPoint(arc.endPoint(), {3, 1}, "clockwise a quarter turn");
  EXPECT_NEAR(arc.paramOf({1 + std::sqrt(2.0), 1 + std::sqrt(2.0)}), kPi / 4, 1e-12);
  EXPECT_NEAR(arc.length(arc.startAng(), arc.endAng()), kPi, 1e-12);
  AcGePoint2d start, end;
  EXPECT_TRUE(arc.hasStartPoint(start) && arc.hasEndPoint(end));
  EXPECT_FALSE(arc.isClosed());
  EXPECT_TRUE(AcGeCircArc2d({0, 0}, 1).isClosed());
}

TEST(GeCurve2d, SamplesEvenlyInTheParameter) {
  AcGePoint2dArray points;
  AcGeDoubleArray parameters;
  AcGeLineSeg2d({0, 0}, {8, 4}).getSamplePoints(5, points, parameters);
  ASSERT_EQ(points.length(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(parameters[i], i / 4.0);
    expectPoint(points[i], {2.0 * i, 1.0 * i}, "line");
  }
  AcGeCircArc2d({0, 0}, 1, 0, kPi).getSamplePoints(3, points);
  ASSERT_EQ(points.length(), 3);
  expectPoint(points[0], {1, 0}, "arc start");
  expectPoint(points[1], {0, 1}, "arc middle");
  expectPoint(points[2], {-1, 0}, "arc end");
  // Ellipses sample evenly in the parameter, not in length.
  AcGeEllipArc2d({0, 0}, {1, 0}, {0, 1}, 4, 1, 0, kPi / 2).getSamplePoints(3, points);
  expectPoint(points[1], {4 * std::sqrt(0.5), std::sqrt(0.5)}, "ellipse middle");
}

TEST(GeEllipArc2d, PointsLengthAndReversal) {
  AcGeEllipArc2d ellipse({1, 2}, {0, 1}, {-1, 0}, 2, 1);
  EXPECT_FALSE(ellipse.isClockWise());
  expectPoint(ellipse.startPoint(), {1, 4}, "start on the major axis");
  expectPoint(ellipse.evalPoint(kPi / 2), {0, 2}, "quarter along the minor axis");
  // The circumference of the ellipse with radii 2 and 1.
  EXPECT_NEAR(ellipse.length(0, 2 * kPi), 9.688448220547675, 1e-9);
  EXPECT_NEAR(ellipse.paramOf({0, 2}), kPi / 2, 1e-9);

  AcGeEllipArc2d arc({0, 0}, {1, 0}, {0, 1}, 3, 2, 0.2, 1.4);
  AcGeEllipArc2d reversed = arc;
  reversed.reverseParam();
  EXPECT_TRUE(reversed.isClockWise());
  expectPoint(reversed.startPoint(), arc.endPoint(), "reversed start");
  expectPoint(reversed.endPoint(), arc.startPoint(), "reversed end");
}

TEST(GeNurbCurve2d, RationalQuarterCircleAndBezier) {
  const AcGeKnotVector knots(AcGeDoubleArray{0, 0, 0, 1, 1, 1});
  const AcGeNurbCurve2d quarter(2, knots, AcGePoint2dArray{{1, 0}, {1, 1}, {0, 1}},
                                AcGeDoubleArray{1, std::sqrt(0.5), 1});
  EXPECT_TRUE(quarter.isRational());
  for (double t : {0.0, 0.1, 0.3, 0.5, 0.77, 1.0})
    EXPECT_NEAR(quarter.evalPoint(t).asVector().length(), 1, 1e-14) << t;
  expectPoint(quarter.evalPoint(0.5), {std::sqrt(0.5), std::sqrt(0.5)}, "middle");
  EXPECT_NEAR(quarter.length(0, 1), kPi / 2, 1e-9);

  // A cubic Bézier against its Bernstein form.
  const AcGePoint2dArray control{{0, 0}, {1, 3}, {4, 3}, {5, 0}};
  const AcGeNurbCurve2d bezier(3, AcGeKnotVector(AcGeDoubleArray{0, 0, 0, 0, 2, 2, 2, 2}), control);
  for (double t : {0.0, 0.5, 1.0, 1.5, 2.0}) {
    const double u = t / 2, v = 1 - u;
    const double b[4] = {v * v * v, 3 * u * v * v, 3 * u * u * v, u * u * u};
    AcGePoint2d expected;
    for (int i = 0; i < 4; ++i) expected += control[i].asVector() * b[i];
    expectPoint(bezier.evalPoint(t), expected, "bezier");
  }

  int degree = 0;
  bool rational = true, periodic = true;
  AcGeKnotVector readKnots;
  AcGePoint2dArray readPoints;
  AcGeDoubleArray weights;
  bezier.getDefinitionData(degree, rational, periodic, readKnots, readPoints, weights);
  EXPECT_EQ(degree, 3);
  EXPECT_FALSE(rational);
  EXPECT_FALSE(periodic);
  EXPECT_EQ(readKnots.length(), 8);
  EXPECT_EQ(readPoints, control);

  AcGeNurbCurve2d reversed = bezier;
  reversed.reverseParam();
  expectPoint(reversed.evalPoint(0.5), bezier.evalPoint(1.5), "reversed");
  std::unique_ptr<AcGeEntity2d> copy(bezier.copy());
  EXPECT_TRUE(copy->isKindOf(AcGe::kSplineEnt2d));
  EXPECT_EQ(copy->type(), AcGe::kNurbCurve2d);
}

}  // namespace

// The curve protocol on lines, circles, arcs, ellipses, rays and construction
// lines against analytic values; intersections with the extend modes; the
// transforms the host refuses; projections.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;

// The tolerance holds for each coordinate by itself, not for the distance between the points.
void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, const std::string& what,
                 double tol = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// One curve with its expected values. make returns a new object that the caller owns. someParam
// should lie inside the range, away from the ends, because it is also looked up backwards from its
// point, and on a closed curve the start and end share one point.
struct ProtocolCase {
  const char* what;
  std::function<AcDbCurve*()> make;
  double startParam, endParam;
  AcGePoint3d startPoint, endPoint;
  double length;
  bool closed;
  double area;
  double someParam;
  AcGePoint3d pointAtSomeParam;
};

TEST(Curve, ProtocolAgainstAnalyticValues) {
  // The area of an open curve is the one cut off by its chord: the quarter arc has the sector pi/4
  // less the triangle 0.5, the quarter ellipse pi/2 less 1. An arc over the zero angle reports its
  // end a turn higher, 370° instead of 10°, so that parameters rise from start to end and the zero
  // angle is found at 2 pi.
  const ProtocolCase cases[] = {
      {"line", [] { return new AcDbLine({0, 0, 0}, {3, 4, 0}); }, 0, 5, {0, 0, 0}, {3, 4, 0}, 5, false, 0, 2.5,
       {1.5, 2, 0}},
      {"circle", [] { return new AcDbCircle({1, 1, 0}, 2); }, 0, 2 * kPi, {3, 1, 0}, {3, 1, 0}, 4 * kPi, true,
       4 * kPi, kPi / 2, {1, 3, 0}},
      {"circle about the x axis", [] { return new AcDbCircle({0, 0, 0}, {1, 0, 0}, 1); }, 0, 2 * kPi, {0, 1, 0},
       {0, 1, 0}, 2 * kPi, true, kPi, kPi / 2, {0, 0, 1}},
      {"quarter arc", [] { return new AcDbArc({0, 0, 0}, 1, 0, kPi / 2); }, 0, kPi / 2, {1, 0, 0}, {0, 1, 0},
       kPi / 2, false, kPi / 4 - 0.5, kPi / 4, {std::sqrt(0.5), std::sqrt(0.5), 0}},
      {"arc over the zero angle", [] { return new AcDbArc({0, 0, 0}, 10, 350 * kDeg, 10 * kDeg); }, 350 * kDeg,
       370 * kDeg, {10 * std::cos(10 * kDeg), -10 * std::sin(10 * kDeg), 0},
       {10 * std::cos(10 * kDeg), 10 * std::sin(10 * kDeg), 0}, 10 * 20 * kDeg, false,
       50 * (20 * kDeg - std::sin(20 * kDeg)), 2 * kPi, {10, 0, 0}},
      {"full ellipse", [] { return new AcDbEllipse({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5); }, 0, 2 * kPi, {2, 0, 0},
       {2, 0, 0}, 9.688448220547675, true, 2 * kPi, kPi / 2, {0, 1, 0}},
      {"quarter ellipse", [] { return new AcDbEllipse({1, 1, 0}, {0, 0, 1}, {0, 2, 0}, 0.5, 0, kPi / 2); }, 0,
       kPi / 2, {1, 3, 0}, {0, 1, 0}, 9.688448220547675 / 4, false, kPi / 2 - 1, kPi / 2, {0, 1, 0}},
  };
  for (const ProtocolCase& c : cases) {
    std::unique_ptr<AcDbCurve> curve(c.make());
    // The values start at -1, which no case expects, so a getter that reports eOk without writing
    // its result is noticed.
    double start = -1, end = -1, length = -1, area = -1, param = -1;
    AcGePoint3d startPoint, endPoint, point;
    ASSERT_EQ(curve->getStartParam(start), eOk) << c.what;
    ASSERT_EQ(curve->getEndParam(end), eOk) << c.what;
    EXPECT_NEAR(start, c.startParam, 1e-12) << c.what;
    EXPECT_NEAR(end, c.endParam, 1e-12) << c.what;
    ASSERT_EQ(curve->getStartPoint(startPoint), eOk) << c.what;
    ASSERT_EQ(curve->getEndPoint(endPoint), eOk) << c.what;
    expectPoint(startPoint, c.startPoint, c.what);
    expectPoint(endPoint, c.endPoint, c.what);
    // Distance counts from the start of the curve, not from parameter 0, so the distance at the
    // end parameter is the full length even for the arc that starts at 350°.
    ASSERT_EQ(curve->getDistAtParam(end, length), eOk) << c.what;
    EXPECT_NEAR(length, c.length, 1e-9) << c.what;
    EXPECT_EQ(curve->isClosed(), c.closed) << c.what;
    ASSERT_EQ(curve->getArea(area), eOk) << c.what;
    EXPECT_NEAR(area, c.area, 1e-9) << c.what;
    ASSERT_EQ(curve->getPointAtParam(c.someParam, point), eOk) << c.what;
    expectPoint(point, c.pointAtSomeParam, c.what);
    ASSERT_EQ(curve->getParamAtPoint(c.pointAtSomeParam, param), eOk) << c.what;
    EXPECT_NEAR(param, c.someParam, 1e-9) << c.what;
    // Distance and parameter are inverse of each other.
    double distance = 0, back = 0;
    ASSERT_EQ(curve->getDistAtParam(c.someParam, distance), eOk) << c.what;
    ASSERT_EQ(curve->getParamAtDist(distance, back), eOk) << c.what;
    EXPECT_NEAR(back, c.someParam, 1e-9) << c.what;
    ASSERT_EQ(curve->getPointAtDist(distance, point), eOk) << c.what;
    expectPoint(point, c.pointAtSomeParam, c.what);
    // Off the curve and beyond its ends.
    EXPECT_EQ(curve->getParamAtPoint({100, 100, 100}, param), eInvalidInput) << c.what;
    // This holds for the closed curves too: a parameter past the end is refused, not wrapped round
    // to the start.
    EXPECT_EQ(curve->getPointAtParam(end + 1, point), eInvalidInput) << c.what;
    // The margin grows with the length, so it stays clear of rounding: for the line of length 5
    // the distance asked for is about 5.05.
    EXPECT_EQ(curve->getParamAtDist(c.length * 1.01 + 1e-6, param), eInvalidInput) << c.what;
  }
}

TEST(Curve, RaysAndConstructionLinesAreInfinite) {
  AcDbRay ray;
  ray.setBasePoint({1, 1, 0});
  // The direction is brought to unit length, which makes parameters equal to distances: 3 along
  // this ray from (1, 1) is (1, 4).
  ray.setUnitDir({0, 5, 0});
  EXPECT_TRUE(ray.unitDir().isEqualTo({0, 1, 0}));
  ray.setUnitDir({0, 0, 0});
  EXPECT_TRUE(ray.unitDir().isEqualTo({0, 1, 0})) << "a zero direction changes nothing";
  double start = -1, end = 0, area = 0, param = 0;
  AcGePoint3d point;
  ASSERT_EQ(ray.getStartParam(start), eOk);
  ASSERT_EQ(ray.getEndParam(end), eOk);
  EXPECT_EQ(start, 0);
  EXPECT_TRUE(std::isinf(end));
  // The end parameter can be reported as infinity, but there is no point to go with it, so the
  // call for the end point is refused.
  EXPECT_EQ(ray.getEndPoint(point), eNotApplicable);
  ASSERT_EQ(ray.getPointAtDist(3, point), eOk);
  expectPoint(point, {1, 4, 0}, "ray");
  EXPECT_EQ(ray.getParamAtPoint({1, 0, 0}, param), eInvalidInput) << "behind the base point";
  EXPECT_EQ(ray.getArea(area), eNotApplicable);
  EXPECT_FALSE(ray.isClosed());

  AcDbXline xline;
  xline.setBasePoint({1, 1, 0});
  xline.setUnitDir({1, 0, 0});
  ASSERT_EQ(xline.getStartParam(start), eOk);
  EXPECT_TRUE(std::isinf(start) && start < 0);
  // A construction line runs both ways from its base point, so a point behind it has a negative
  // parameter: -4 - 1 = -5. The ray above refuses such a point.
  ASSERT_EQ(xline.getParamAtPoint({-4, 1, 0}, param), eOk);
  EXPECT_NEAR(param, -5, 1e-12);
  EXPECT_FALSE(xline.isKindOf(AcDbRay::desc())) << "two classes apart";
  EXPECT_FALSE(ray.isKindOf(AcDbXline::desc()));
}

TEST(Curve, IntersectionsWithTheExtendModes) {
  struct Case {
    const char* what;
    std::function<AcDbCurve*()> first, second;
    // The index is the mode read as two bits: bit 0 extends the first curve, bit 1 the second.
    // Swapping the operands therefore swaps the counts of modes 1 and 2 and leaves those of 0 and
    // 3 alone.
    int counts[4];  // points for the modes 0 to 3
  };
  auto lineA = [] { return new AcDbLine({0, 0, 0}, {1, 0, 0}); };
  auto lineB = [] { return new AcDbLine({2, -1, 0}, {2, 1, 0}); };
  auto quarter = [] { return new AcDbArc({0, 0, 0}, 1, 0, kPi / 2); };
  auto below = [] { return new AcDbLine({-2, -0.5, 0}, {2, -0.5, 0}); };
  // The two short lines meet at (2, 0), inside lineB but past the end of lineA, so only modes that
  // extend lineA find the point. An extended arc becomes its full circle: the line at y = -0.5
  // cuts it at x = ±0.866, both outside the quarter. Closed curves gain nothing from being
  // extended, so their counts are the same in all modes.
  const Case cases[] = {
      {"a short line and a line beyond its end", lineA, lineB, {0, 1, 0, 1}},
      {"the same the other way round", lineB, lineA, {0, 0, 1, 1}},
      {"a line below a quarter arc", below, quarter, {0, 0, 2, 2}},
      {"a quarter arc above a line", quarter, below, {0, 2, 0, 2}},
      {"two circles", [] { return new AcDbCircle({0, 0, 0}, 1); }, [] { return new AcDbCircle({1, 0, 0}, 1); },
       {2, 2, 2, 2}},
      {"an ellipse and a circle", [] { return new AcDbEllipse({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5); },
       [] { return new AcDbCircle({0, 0, 0}, 1.5); }, {4, 4, 4, 4}},
      {"a circle and a line through its plane", [] { return new AcDbCircle({0, 0, 0}, 1); },
       [] { return new AcDbLine({1, 0, -1}, {1, 0, 1}); }, {1, 1, 1, 1}},
      {"a ray and a construction line", [] {
         auto* ray = new AcDbRay;
         ray->setBasePoint({0, 0, 0});
         ray->setUnitDir({1, 1, 0});
         return ray;
       },
       [] {
         auto* xline = new AcDbXline;
         xline->setBasePoint({0, 4, 0});
         xline->setUnitDir({1, 0, 0});
         return xline;
       },
       {1, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AcDbCurve> first(c.first()), second(c.second());
    for (int mode = 0; mode < 4; ++mode) {
      // A fresh array for each mode, so that the count belongs to this mode alone.
      AcGePoint3dArray points;
      ASSERT_EQ(first->intersectWith(second.get(), static_cast<Intersect>(mode), points), eOk) << c.what;
      EXPECT_EQ(points.length(), c.counts[mode]) << c.what << ", mode " << mode;
      // Every point lies on both curves, extended as the mode says.
      for (const AcGePoint3d& p : points) {
        AcGePoint3d onFirst, onSecond;
        // Each curve is extended here only if its bit is set in the mode. A point found on an
        // extension the mode does not allow would lie away from the unextended curve and fail the
        // distance check.
        first->getClosestPointTo(p, onFirst, mode & 1);
        second->getClosestPointTo(p, onSecond, mode & 2);
        EXPECT_LT(p.distanceTo(onFirst), 1e-9) << c.what;
        EXPECT_LT(p.distanceTo(onSecond), 1e-9) << c.what;
      }
    }
  }
  AcGePoint3dArray points;
  AcDbCircle({0, 0, 0}, 1).intersectWith(std::unique_ptr<AcDbCircle>(new AcDbCircle({1, 0, 0}, 1)).get(),
                                         kOnBothOperands, points);
  ASSERT_EQ(points.length(), 2);
  // Two unit circles one apart meet at x = 0.5 and y = ±sqrt(3)/2. The absolute value leaves open
  // which of the two points comes first.
  EXPECT_NEAR(std::fabs(points[0].y), std::sqrt(3.0) / 2, 1e-12);
  EXPECT_NEAR(points[0].x, 0.5, 1e-12);
  AcDbText text({0, 0, 0}, L"x");
  // Text is an entity but no curve, so the call is refused instead of reporting zero points.
  EXPECT_EQ(AcDbLine({0, 0, 0}, {1, 1, 0}).intersectWith(&text, kOnBothOperands, points), eNotApplicable);
}

TEST(Curve, NonUniformScalingRefusedWhereTheHostRefusesIt) {
  const AcGeMatrix3d stretch = AcGeMatrix3d::scaling(2, 1, 1);
  // Applied from right to left: first the scaling by 2, then the turn by 0.3 about the vertical
  // axis through (1, 2, 3). All lengths grow alike, so every entity below has to take it.
  const AcGeMatrix3d uniform = AcGeMatrix3d::rotation(0.3, {0, 0, 1}, {1, 2, 3}) * AcGeMatrix3d::scaling(2);
  struct Case {
    const char* what;
    std::function<AcDbEntity*()> make;
    ErrorStatus stretched;
  };
  const Case cases[] = {
      {"arc", [] { return new AcDbArc({0, 0, 0}, 1, 0, 1); }, eCannotScaleNonUniformly},
      {"circle", [] { return new AcDbCircle({0, 0, 0}, 1); }, eCannotScaleNonUniformly},
      {"ellipse", [] { return new AcDbEllipse({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5); }, eCannotScaleNonUniformly},
      {"text", [] { return new AcDbText({0, 0, 0}, L"x"); }, eCannotScaleNonUniformly},
      {"multi-line text", [] { return new AcDbMText; }, eCannotScaleNonUniformly},
      {"block reference", [] { return new AcDbBlockReference; }, eCannotScaleNonUniformly},
      {"line", [] { return new AcDbLine({0, 0, 0}, {1, 1, 0}); }, eOk},
      {"ray", [] { return new AcDbRay; }, eOk},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AcDbEntity> entity(c.make());
    EXPECT_EQ(entity->transformBy(stretch), c.stretched) << c.what;
    // The same object is used again after the stretch, so a refused transform must leave it fit
    // for the next one.
    EXPECT_EQ(entity->transformBy(uniform), eOk) << c.what;
  }
  // A uniform transform keeps the arc's angles in step with its points.
  AcDbArc arc({1, 0, 0}, 1, 0, kPi / 2);
  AcGePoint3d before, after;
  arc.getEndPoint(before);
  ASSERT_EQ(arc.transformBy(uniform), eOk);
  arc.getEndPoint(after);
  // The transformed end point is compared with the end point the arc works out anew from its
  // center, radius and angles. If the angles did not follow the turn by 0.3, the two would part.
  expectPoint(after, uniform * before, "arc end");
  // A mirror turns the normal over and keeps the arc where the points went.
  const AcGeMatrix3d mirror = AcGeMatrix3d::scaling(1, -1, 1);
  ASSERT_EQ(arc.transformBy(mirror), eOk);
  AcGePoint3d mirrored;
  arc.getEndPoint(mirrored);
  AcGePoint3d start;
  arc.getStartPoint(start);
  // With the normal turned over, the arc runs the other way round, so the old end may have become
  // the start. Either end may therefore match.
  EXPECT_TRUE(mirrored.isEqualTo(mirror * after, 1e-9) || start.isEqualTo(mirror * after, 1e-9));
}

TEST(Curve, EllipseGetAndSet) {
  AcDbEllipse ellipse;
  // The normal is given with length 2 and comes back with length 1. The minor axis follows from
  // normal, major axis and ratio: the z axis crossed with (4, 0, 0) is (0, 4, 0), and half of that
  // is (0, 2, 0).
  EXPECT_EQ(ellipse.set({1, 2, 3}, {0, 0, 2}, {4, 0, 0}, 0.5, 0, kPi), eOk);
  AcGePoint3d center;
  AcGeVector3d normal, major;
  double ratio = 0, start = 1, end = 0;
  ASSERT_EQ(ellipse.get(center, normal, major, ratio, start, end), eOk);
  EXPECT_TRUE(normal.isEqualTo({0, 0, 1}));
  EXPECT_TRUE(ellipse.minorAxis().isEqualTo({0, 2, 0}));
  EXPECT_DOUBLE_EQ(ratio, 0.5);
  EXPECT_NEAR(start, 0, 1e-15);
  EXPECT_NEAR(end, kPi, 1e-15);
  // Angles and parameters differ off the axes: the point at 45° lies at the
  // eccentric angle atan(1 / 0.5).
  EXPECT_NEAR(ellipse.paramAtAngle(kPi / 4), std::atan(2.0), 1e-15);
  EXPECT_NEAR(ellipse.angleAtParam(std::atan(2.0)), kPi / 4, 1e-15);
  struct Bad {
    const char* what;
    AcGeVector3d normal, major;
    double ratio;
  };
  // The major axis must have a length and must not run along the normal, and the ratio must be
  // above 0 and at most 1.
  const Bad bad[] = {
      {"ratio above 1", {0, 0, 1}, {1, 0, 0}, 1.5},
      {"ratio 0", {0, 0, 1}, {1, 0, 0}, 0},
      {"zero major axis", {0, 0, 1}, {0, 0, 0}, 0.5},
      {"major axis along the normal", {0, 0, 1}, {0, 0, 1}, 0.5},
  };
  for (const Bad& b : bad) EXPECT_EQ(ellipse.set({0, 0, 0}, b.normal, b.major, b.ratio), eInvalidInput) << b.what;
  EXPECT_TRUE(ellipse.center().isEqualTo({1, 2, 3})) << "a refused set changes nothing";
}

// Parameters of many turns, or so large that a turn is lost in their spacing
// (a damaged file's 1e20), still give an end within a turn of the start, and
// the walk there ends.
TEST(Curve, EllipseParametersOfManyTurns) {
  struct Case {
    const char* what;
    double start, end;
    bool closed;
  };
  // A whole number of turns counts as a full, closed ellipse, and so does an infinite end. 200 pi
  // + 1 leaves an arc of one radian. Near 1e20 neighbouring doubles lie 16384 apart, more than
  // 2600 turns, so adding a quarter turn there changes nothing and a loop that steps this way
  // would not end.
  const Case cases[] = {
      {"a thousand turns", 0, 2000 * kPi, true},
      {"a hundred turns and one radian", 0, 200 * kPi + 1, false},
      {"an end of 1e20", 0, 1e20, false},
      {"a start of 1e20", 1e20, 0, false},
      {"an end of -1e20", 0, -1e20, false},
      {"an infinite end", 0, INFINITY, true},
      {"a damaged file's start of 0.94e20", 0.9387880816e+20, 2 * kPi, false},
  };
  for (const Case& c : cases) {
    AcDbEllipse ellipse({0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 0.5);
    // The setters take such values with eOk; they are dealt with by bringing them into range, not
    // by refusing them.
    ASSERT_EQ(ellipse.setStartParam(c.start), eOk);
    ASSERT_EQ(ellipse.setEndParam(c.end), eOk);
    EXPECT_EQ(ellipse.isClosed(), c.closed) << c.what;
    AcDbExtents extents;
    // The extents need a walk along the arc, so returning at all is part of the check. The bound
    // of 2 is the half length of the major axis, which holds whatever part of the ellipse remains.
    ASSERT_EQ(ellipse.getGeomExtents(extents), eOk) << c.what;
    EXPECT_LE(extents.maxPoint().x, 2 + 1e-9) << c.what;
  }
}

TEST(Curve, OrthogonalProjections) {
  const double c45 = std::sqrt(0.5);
  struct Case {
    const char* what;
    std::function<AcDbCurve*()> make;
    ErrorStatus status;
    AcRxClass* projectedClass;
    double area;
  };
  // The projected area is the original one times the cosine between the normal and the z axis: the
  // circle of radius 2 tilted by 45° goes from 4 pi to about 8.89. An upright circle would
  // collapse into a segment and is refused. The raised circle is parallel to the plane and stays a
  // circle.
  const Case cases[] = {
      {"raised circle", [] { return new AcDbCircle({1, 1, 5}, 2); }, eOk, AcDbCircle::desc(), 4 * kPi},
      {"tilted circle", [&] { return new AcDbCircle({0, 0, 0}, {0, c45, c45}, 2); }, eOk, AcDbEllipse::desc(),
       4 * kPi * c45},
      {"upright circle", [] { return new AcDbCircle({0, 0, 0}, {1, 0, 0}, 2); }, eNotApplicable, nullptr, 0},
      {"tilted ellipse", [&] { return new AcDbEllipse({0, 0, 0}, {0, c45, c45}, {2, 0, 0}, 0.5); }, eOk,
       AcDbEllipse::desc(), kPi * 2 * c45},
      {"line", [] { return new AcDbLine({0, 0, 1}, {1, 1, 7}); }, eOk, AcDbLine::desc(), 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AcDbCurve> curve(c.make());
    AcDbCurve* projected = nullptr;
    ASSERT_EQ(curve->getOrthoProjectedCurve(AcGePlane::kXYPlane, projected), c.status) << c.what;
    // The projected curve is a new object that belongs to the caller. It is taken over before the
    // early continue, so it is freed on every path; after a refusal the pointer is still null.
    std::unique_ptr<AcDbCurve> owned(projected);
    if (c.status != eOk) continue;
    // Compares the exact class, so a circle that came back as an ellipse with equal axes would
    // fail.
    EXPECT_EQ(projected->isA(), c.projectedClass) << c.what;
    double area = -1;
    ASSERT_EQ(projected->getArea(area), eOk) << c.what;
    EXPECT_NEAR(area, c.area, 1e-9) << c.what;
    AcDbExtents extents;
    ASSERT_EQ(projected->getGeomExtents(extents), eOk);
    EXPECT_NEAR(extents.minPoint().z, 0, 1e-12) << c.what;
    EXPECT_NEAR(extents.maxPoint().z, 0, 1e-12) << c.what;
  }
}

TEST(Curve, ExtentsOfArcsAreTight) {
  // The arc passes 90° and 180°, so the top (y = 2) and the left side (x = -2) come from points
  // inside it. The other two bounds come from its ends: x = 0.347 at 80° and y = -0.347 at 190°.
  // The box of the full circle or of the end points alone would both be wrong.
  AcDbArc arc({0, 0, 0}, 2, 80 * kDeg, 190 * kDeg);
  AcDbExtents extents;
  ASSERT_EQ(arc.getGeomExtents(extents), eOk);
  expectPoint(extents.minPoint(), {-2, 2 * std::sin(190 * kDeg), 0}, "min");
  expectPoint(extents.maxPoint(), {2 * std::cos(80 * kDeg), 2, 0}, "max");
}

TEST(Curve, DowngradeCommitsTheChange) {
  AcDbDatabase db;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  AcDbObjectId modelSpace;
  blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
  blocks->close();
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
  AcDbObjectId id;
  auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
  model->appendAcDbEntity(id, line);
  line->close();
  model->close();

  // Read, raise, change, lower, then end the open as unchanged: the change stays.
  ASSERT_EQ(acdbOpenObject(line, id, kForRead), eOk);
  ASSERT_EQ(line->upgradeOpen(), eOk);
  line->setEndPoint({5, 0, 0});
  ASSERT_EQ(line->downgradeOpen(), eOk);
  // The downgrade has already committed the new end point, so this cancel only ends the open and
  // has nothing to take back.
  EXPECT_EQ(line->cancel(), eOk);
  ASSERT_EQ(acdbOpenObject(line, id, kForRead), eOk);
  EXPECT_TRUE(line->endPoint().isEqualTo({5, 0, 0}));
  line->close();
  // Without the downgrade a cancel restores.
  ASSERT_EQ(acdbOpenObject(line, id, kForWrite), eOk);
  line->setEndPoint({9, 0, 0});
  // The cancel goes back to the last committed state, which is x = 5 from the open before, not the
  // 1 the line was made with.
  line->cancel();
  ASSERT_EQ(acdbOpenObject(line, id, kForRead), eOk);
  EXPECT_TRUE(line->endPoint().isEqualTo({5, 0, 0}));
  line->close();
}

}  // namespace

// Curves are filed for undo at their first change, not at the open: whatever
// changes them first, and whatever follows, a cancel brings back every field.
TEST(Curve, CancelTakesBackEveryChangeFromTheFirstOn) {
  AcDbDatabase db;
  AcDbBlockTable* blocks = nullptr;
  ASSERT_EQ(acdbOpenObject(blocks, db.blockTableId(), kForRead), eOk);
  AcDbObjectId modelSpace;
  blocks->getAt(ACDB_MODEL_SPACE, modelSpace);
  blocks->close();
  auto* polyline = new AcDbPolyline;
  // The vertices lie at (0,0), (1,1), (2,4) and (3,9). The bulge of 0.5 at the second makes one
  // segment an arc, so bulges are part of what has to come back.
  for (unsigned i = 0; i < 4; ++i) polyline->addVertexAt(i, AcGePoint2d(i, i * i), i == 1 ? 0.5 : 0);
  AcDbEntity* entities[] = {new AcDbLine({0, 0, 0}, {1, 2, 0}), new AcDbCircle({1, 1, 0}, AcGeVector3d::kZAxis, 2),
                            new AcDbArc({1, 1, 0}, 3, 0.5, 2), polyline};
  AcDbObjectId ids[4];
  entities[0]->setColorIndex(5);  // so that the entity fields of the line differ from the others'
  AcDbBlockTableRecord* model = nullptr;
  ASSERT_EQ(acdbOpenObject(model, modelSpace, kForWrite), eOk);
  for (int i = 0; i < 4; ++i) {
    model->appendAcDbEntity(ids[i], entities[i]);
    entities[i]->close();
  }
  model->close();
  // Turns an entity into the bytes it files. Comparing these covers every filed field of each
  // class at once, without naming them.
  auto image = [&db](AcDbEntity* entity) {
    MemoryFiler filer(&db);
    entity->dwgOutFields(&filer);
    return filer.takeBytes();
  };
  AcGeMatrix3d shift;
  shift.setToTranslation({10, 20, 0});
  const struct {
    const char* what;
    std::function<void(AcDbEntity*)> change;
  } changes[] = {
      {"a field of its own and a second change",
       [&](AcDbEntity* e) {
         // Just one of the four casts fits a given entity. The color change after it is a second
         // change within the same open, and the cancel has to take back both.
         if (auto* line = AcDbLine::cast(e)) line->setEndPoint({7, 7, 0});
         if (auto* circle = AcDbCircle::cast(e)) circle->setRadius(9);
         if (auto* arc = AcDbArc::cast(e)) arc->setStartAngle(1);
         if (auto* pline = AcDbPolyline::cast(e)) pline->setPointAt(2, {8, 8});
         e->setColorIndex(3);
       }},
      {"a property of every entity", [](AcDbEntity* e) { e->setLinetypeScale(4); }},
      {"a transform", [&](AcDbEntity* e) { e->transformBy(shift); }},
      {"a persistent reactor", [&](AcDbEntity* e) { e->addPersistentReactor(modelSpace); }},
      {"fields read from a filer",
       [&](AcDbEntity* e) {
         AcDbEntity* other = nullptr;
         // The fields come from a different entity: the line reads those of the circle, the others
         // those of the line. Reading an entity's own fields back would leave its image as it was,
         // and the check that a change happened would fail.
         ASSERT_EQ(acdbOpenObject(other, e == entities[0] ? ids[1] : ids[0], kForRead), eOk);
         MemoryFiler filer(&db);
         // The qualified call files only the fields common to all entities, and the read below
         // takes in just those. That is why source and target may be of different classes, and the
         // geometry stays untouched.
         other->AcDbEntity::dwgOutFields(&filer);
         other->close();
         MemoryFiler reader(&db, filer.takeBytes());
         e->AcDbEntity::dwgInFields(&reader);
       }},
  };
  // All five changes run on the same four entities. Since each cancel should restore the state
  // before, a change that was not fully taken back would also show up in the later rounds.
  for (const auto& c : changes) {
    for (const AcDbObjectId& id : ids) {
      AcDbEntity* entity = nullptr;
      ASSERT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
      const std::vector<uint8_t> before = image(entity);
      ASSERT_EQ(entity->upgradeOpen(), eOk);
      c.change(entity);
      // Without this check a change that did nothing would let the comparison after the cancel
      // pass for no reason.
      EXPECT_NE(image(entity), before) << c.what << ": the change happened";
      EXPECT_EQ(entity->cancel(), eOk);
      // The cancel has ended the open, so the entity is opened again by its id before its image is
      // taken.
      ASSERT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
      EXPECT_EQ(image(entity), before) << c.what;
      entity->close();
    }
  }
}

// Ellipses: the axis exchange of a minor radius above the major one, the
// refusal of a collapsed major axis, reading and writing, the rebuild from
// transformed points, the properties and the 2D pair.
#include "elements/Ellipse.h"

#include <cmath>
#include <numbers>

#include "elements/ElementFixture.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/ge/GeEllipArc2d.h"

namespace {

using namespace acad;

// The tests make ellipses with the _Object functions or directly in the database, then compare
// what the other side reports. The two sides use different units: the _Object functions take and
// give angles in degrees and the minor radius as a length, while AcDbEllipse works with radians
// and the ratio of minor to major. Most expected values below are conversions between these forms.
class Ellipses : public qortest::ElementTest {};

constexpr double kPi = std::numbers::pi;

// Compares each component with an absolute tolerance, so it also works for the zero components of
// an axis.
void expectNear(const AcGeVector3d& actual, const AcGeVector3d& expected, double tol = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Receives the output arguments of the _ObjectGet functions: minor is a length, start and end are
// degrees.
struct Read {
  AcGePoint3d center;
  AcGeVector3d normal, major;
  double minor = 0, start = 0, end = 0;
};

TEST_F(Ellipses, MinorRadiusAboveMajorExchangesTheAxes) {
  // The given major axis is 2 long and the minor radius is 4, so the Y direction becomes the major
  // axis and the ratio is 2 / 4 = 0.5. Angles now count from Y, a quarter turn further on: 0
  // becomes 270 and 180 becomes 90, which leaves the arc where it was.
  const AcDbObjectId id =
      _ObjectStoEllipse(kOwner, document, {1, 2, 0}, AcGeVector3d::kZAxis, {2, 0, 0}, 4, 0, 180, nullptr);
  ASSERT_FALSE(id.isNull());
  read<AcDbEllipse>(id, [](const AcDbEllipse& e) {
    expectNear(e.majorAxis(), {0, 4, 0});
    EXPECT_NEAR(e.radiusRatio(), 0.5, 1e-12);
    EXPECT_NEAR(e.startAngle(), 270 * kPi / 180, 1e-12);
    EXPECT_NEAR(e.endAngle(), 90 * kPi / 180, 1e-12);
  });
  EXPECT_EQ(ownerOf(id), kOwner);
  Read r;
  // Reading gives the exchanged form, not the arguments of the call: the minor radius is 4 * 0.5 =
  // 2.
  ASSERT_TRUE(_ObjectGetEllipse(document, id, r.center, r.normal, r.major, r.minor, r.start, r.end));
  EXPECT_NEAR(r.minor, 2, 1e-12);
  EXPECT_NEAR(r.start, 270, 1e-9);
  EXPECT_NEAR(r.end, 90, 1e-9);
  EXPECT_EQ(openCount(), 0);
}

// The ratio would divide by zero: nothing is made or changed.
TEST_F(Ellipses, CollapsedMajorAxisRefused) {
  const int before = modelSpaceCount();
  EXPECT_TRUE(_ObjectStoEllipse(kOwner, document, {}, AcGeVector3d::kZAxis, {1e-9, 0, 0}, 1, 0, 360, nullptr).isNull());
  EXPECT_EQ(modelSpaceCount(), before);
  const AcDbObjectId id = add(new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5));
  EXPECT_FALSE(_ObjectSetEllipse(document, id, {}, AcGeVector3d::kZAxis, {0, 0, 0}, 1, 0, 90));
  read<AcDbEllipse>(id, [](const AcDbEllipse& e) { expectNear(e.majorAxis(), {4, 0, 0}); });
  // With the X and Y scale at 0 the whole ellipse falls onto its centre, so the transformed major
  // axis has no length. The call has to fail and leave the stored axis at 4 0 0.
  AcGeMatrix3d flatten;
  flatten.entry[0][0] = 0;
  flatten.entry[1][1] = 0;
  EXPECT_FALSE(_ObjectTransformEllipse(db, id, flatten));
  read<AcDbEllipse>(id, [](const AcDbEllipse& e) { expectNear(e.majorAxis(), {4, 0, 0}); });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Ellipses, SetReadsBackAndIsKept) {
  const AcDbObjectId id = add(new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5));
  Read r;
  ASSERT_TRUE(_ObjectGetEllipse(document, id, r.center, r.normal, r.major, r.minor, r.start, r.end));
  EXPECT_NEAR(r.minor, 2, 1e-12);
  // The minor radius of 1 is passed as a length beside a major axis of length 3; reading has to
  // return 1 again and not the ratio 1/3.
  ASSERT_TRUE(_ObjectSetEllipse(document, id, {5, 6, 7}, AcGeVector3d::kZAxis, {0, 3, 0}, 1, 30, 200));
  ASSERT_TRUE(_ObjectGetEllipse(document, id, r.center, r.normal, r.major, r.minor, r.start, r.end));
  EXPECT_TRUE(r.center.isEqualTo({5, 6, 7}));
  expectNear(r.major, {0, 3, 0});
  EXPECT_NEAR(r.minor, 1, 1e-12);
  EXPECT_NEAR(r.start, 30, 1e-9);
  EXPECT_NEAR(r.end, 200, 1e-9);
  // An object of another class is refused by reading and writing alike, with false as the only
  // sign: nothing is printed.
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(_ObjectGetEllipse(document, line, r.center, r.normal, r.major, r.minor, r.start, r.end));
  EXPECT_FALSE(_ObjectSetEllipse(document, line, {}, AcGeVector3d::kZAxis, {1, 0, 0}, 1, 0, 90));
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

// The rebuilt ellipse has the transformed end points, axes and ratio; a
// full ellipse stays full.
TEST_F(Ellipses, TransformKeepsAnglesAndFullness) {
  AcGeMatrix3d move, scale, turn, stretch;
  move.entry[0][3] = 10;
  scale.entry[0][0] = scale.entry[1][1] = scale.entry[2][2] = 2;
  turn = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0));
  // Y stretched past the major radius: the axes change places.
  stretch.entry[1][1] = 5;
  // The last case traced: the minor radius is 4 * 0.5 = 2, and Y stretched by 5 makes it 10, more
  // than the unchanged 4 along X. The major axis becomes 0 10 0 and the ratio 4 / 10 = 0.4.
  struct Case {
    const char* name;
    const AcGeMatrix3d& matrix;
    double start, end;
    AcGeVector3d major;
    double ratio;
  } cases[] = {
      {"move", move, 0.5, 2.0, {4, 0, 0}, 0.5},
      {"scale", scale, 0.5, 2.0, {8, 0, 0}, 0.5},
      {"turn", turn, 0.5, 2.0, {0, 4, 0}, 0.5},
      {"full, scaled", scale, 0, 2 * kPi, {8, 0, 0}, 0.5},
      {"full, stretched", stretch, 0, 2 * kPi, {0, 10, 0}, 0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* made = new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5, c.start, c.end);
    // The end points and the centre are taken before the change and moved by the matrix
    // themselves, which gives expected positions that do not depend on how the ellipse is rebuilt.
    AcGePoint3d start, end, center = made->center();
    made->getStartPoint(start);
    made->getEndPoint(end);
    for (AcGePoint3d* point : {&start, &end, &center}) point->transformBy(c.matrix);
    const AcDbObjectId id = add(made);
    ASSERT_TRUE(_ObjectTransformEllipse(db, id, c.matrix));
    read<AcDbEllipse>(id, [&](const AcDbEllipse& e) {
      EXPECT_TRUE(e.center().isEqualTo(center));
      expectNear(e.majorAxis(), c.major);
      EXPECT_NEAR(e.radiusRatio(), c.ratio, 1e-12);
      AcGePoint3d newStart, newEnd;
      ASSERT_EQ(e.getStartPoint(newStart), eOk);
      ASSERT_EQ(e.getEndPoint(newEnd), eOk);
      // Positions are compared, not angles. In the stretched case the start point stays at 4 0 0
      // although the major axis now lies along Y, so the start angle has to shift for this to
      // hold.
      EXPECT_TRUE(newStart.isEqualTo(start));
      EXPECT_TRUE(newEnd.isEqualTo(end));
      // The full cases span 2 pi, about 6.28, and the arcs span 1.5, so 6 tells them apart.
      EXPECT_EQ(e.isClosed(), c.end - c.start > 6);
    });
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Ellipses, Properties) {
  const AcDbObjectId id = add(new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {4, 0, 0}, 0.5));
  double area = -1, length = -1;
  // Starts away from the expected origin, so that a call which left the point alone would be
  // noticed.
  AcGePoint3d point(1, 1, 1);
  ASSERT_TRUE(_ObjectGetEllipseProperties(document, id, area, length, point));
  EXPECT_NEAR(area, kPi * 4 * 2, 1e-9);
  // Ramanujan's second approximation is exact to far below 1e-6 at this ratio.
  const double a = 4, b = 2, h = (a - b) * (a - b) / ((a + b) * (a + b));
  // Here h is 4 / 36 = 1/9, and the length comes to about 19.377.
  EXPECT_NEAR(length, kPi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h))), 1e-6);
  EXPECT_EQ(point, AcGePoint3d(0, 0, 0));
  // For a circle the call fails and also sets the area to 0, so no value of the earlier ellipse
  // remains.
  EXPECT_FALSE(_ObjectGetEllipseProperties(document, add(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1)), area,
                                           length, point));
  EXPECT_EQ(area, 0);
}

// A counter-clockwise arc read and written back keeps its points; equal
// angles after normalisation make a full ellipse.
TEST(Ellipse2d, ReadAndWrittenBack) {
  AcGeEllipArc2d arc({3, 4}, AcGeVector2d(1, 1).normal(), AcGeVector2d(-1, 1).normal(), 5, 2, 0.25, 2.5);
  const AcGePoint2d start = arc.startPoint(), end = arc.endPoint();
  Read r;
  ASSERT_TRUE(_ObjectGetEllipse2d(&arc, r.center, r.normal, r.major, r.minor, r.start, r.end));
  // A counter-clockwise 2D arc is read with the normal pointing down. Writing has to interpret
  // that sign the same way, or the end points compared below would be mirrored.
  EXPECT_EQ(r.normal, -AcGeVector3d::kZAxis);
  EXPECT_NEAR(r.major.length(), 5, 1e-12);
  EXPECT_NEAR(r.start, 0.25 * 180 / kPi, 1e-9);
  AcGeEllipArc2d written;
  ASSERT_TRUE(_ObjectSetEllipse2d(&written, r.center, r.normal, r.major, r.minor, r.start, r.end));
  EXPECT_TRUE(written.startPoint().isEqualTo(start));
  EXPECT_TRUE(written.endPoint().isEqualTo(end));
  // 0 and 360 are the same direction, yet the written arc has to span 2 pi and not nothing.
  ASSERT_TRUE(_ObjectSetEllipse2d(&written, r.center, r.normal, r.major, r.minor, 0, 360));
  EXPECT_NEAR(written.endAng() - written.startAng(), 2 * kPi, 1e-12);
  EXPECT_FALSE(_ObjectSetEllipse2d(nullptr, r.center, r.normal, r.major, r.minor, 0, 360));
}

}  // namespace

// Arcs and circles: which entity the angles make, what the reader gives for
// arcs, circles and tilted planes, the setters on both classes, the uniform
// retry of a refused scaling, the properties and the 2D pair of hatch loops.
#include "elements/Arc.h"

#include <cmath>
#include <numbers>

#include "elements/ElementFixture.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/ge/GeCircArc2d.h"

namespace {

using namespace acad;

class Arcs : public qortest::ElementTest {};

constexpr double kPi = std::numbers::pi;
// Off the origin and different in each coordinate, so that a dropped or swapped one shows up.
const AcGePoint3d kCenter(10, 20, 3);

// The tolerance is absolute and applies to each component separately.
void expectNear(const AcGeVector3d& actual, const AcGeVector3d& expected, double tol = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST_F(Arcs, AnglesDecideBetweenArcAndCircle) {
  // Angles are in degrees. A difference of 360 either way makes a circle, so 10 to -350 is one as
  // well; 359.99999 is just short of it and must stay an arc.
  struct Case {
    double start, end;
    bool circle;
  } cases[] = {{0, 360, true}, {0, 359.99999, false}, {10, -350, true}, {30, 120, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const AcDbObjectId id = _ObjectStoArc(kOwner, document, kCenter, AcGeVector3d::kZAxis, 5, c.start, c.end, nullptr);
    ASSERT_FALSE(id.isNull());
    read<AcDbEntity>(id, [&](const AcDbEntity& entity) {
      // Both casts are checked, so the entity has to be exactly one of the two classes.
      EXPECT_EQ(AcRxObject::cast<AcDbCircle>(&entity) != nullptr, c.circle);
      EXPECT_EQ(AcRxObject::cast<AcDbArc>(&entity) != nullptr, !c.circle);
    });
    EXPECT_EQ(ownerOf(id), kOwner);
  }
  const int before = modelSpaceCount();
  // A zero vector gives no plane to draw in: the result is a null id, and the unchanged count
  // shows that no half-made entity stays in model space.
  EXPECT_TRUE(_ObjectStoArc(kOwner, document, kCenter, {0, 0, 0}, 5, 0, 90, nullptr).isNull());
  EXPECT_EQ(modelSpaceCount(), before);
  EXPECT_EQ(openCount(), 0);
}

// The start vector points at the host's own start point, also in tilted
// planes, whose reference direction is the arbitrary axis.
TEST_F(Arcs, ReadSweepAndStartVector) {
  // The sweep is end minus start, with 360 added when that isn't positive: 10 - 350 = -340 gives
  // 20, 30 - 200 = -170 gives 190, and equal angles give 360. The normal near the pole has an x of
  // about 0.01, below the 1/64 at which the arbitrary axis is taken from another world axis than
  // for the plainly tilted one.
  struct Case {
    const char* name;
    AcGeVector3d normal;
    double start, end, sweep;
  } cases[] = {
      {"across zero", AcGeVector3d::kZAxis, 350, 10, 20},
      {"equal angles", AcGeVector3d::kZAxis, 40, 40, 360},
      {"tilted", AcGeVector3d(1, 2, 3).normal(), 15, 100, 85},
      {"near the pole", AcGeVector3d(0.01, 0, 1).normal(), 200, 30, 190},
      {"upside down", -AcGeVector3d::kZAxis, 0, 270, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The host keeps arc angles in radians, while the sweep read back is in degrees.
    const AcDbObjectId id = add(new AcDbArc(kCenter, c.normal, 4, c.start * kPi / 180, c.end * kPi / 180));
    AcGePoint3d center;
    AcGeVector3d normal, startVector;
    double sweep = 0;
    ASSERT_TRUE(_ObjectGetArc(document, id, center, normal, startVector, sweep));
    EXPECT_NEAR(sweep, c.sweep, 1e-9);
    EXPECT_TRUE(center.isEqualTo(kCenter));
    expectNear(normal, c.normal);
    read<AcDbArc>(id, [&](const AcDbArc& arc) {
      AcGePoint3d start;
      ASSERT_EQ(arc.getStartPoint(start), eOk);
      // Compared with the host's start point instead of a figure worked out here, so the reader's
      // reference direction has to match the host's in each plane.
      expectNear(startVector, start - kCenter);
    });
  }
  const AcDbObjectId circle = add(new AcDbCircle(kCenter, AcGeVector3d::kXAxis, 3));
  AcGePoint3d center;
  AcGeVector3d normal, startVector;
  double sweep = 0;
  ASSERT_TRUE(_ObjectGetArc(document, circle, center, normal, startVector, sweep));
  expectNear(startVector, {3, 0, 0});
  EXPECT_EQ(sweep, 360);
  const AcDbObjectId line = add(new AcDbLine(kCenter, {0, 0, 0}));
  // A line is a curve too but neither an arc nor a circle, so the reader refuses it.
  EXPECT_FALSE(_ObjectGetArc(document, line, center, normal, startVector, sweep));
  EXPECT_EQ(openCount(), 0);
}

// What the setter writes reads back; a circle ignores the sweep.
TEST_F(Arcs, SetterRoundTrips) {
  const AcDbObjectId arc = add(new AcDbArc(kCenter, AcGeVector3d::kZAxis, 4, 0, 1));
  const AcGeVector3d normal = AcGeVector3d(0, -1, 1).normal();
  // A direction within the plane of the normal; its length becomes the arc's radius.
  const AcGeVector3d startVector = normal.perpVector() * 7;
  ASSERT_TRUE(_ObjectSetArc(document, arc, {1, 2, 3}, normal, startVector, 250));
  AcGePoint3d center;
  AcGeVector3d readNormal, readStart;
  double sweep = 0;
  ASSERT_TRUE(_ObjectGetArc(document, arc, center, readNormal, readStart, sweep));
  EXPECT_TRUE(center.isEqualTo({1, 2, 3}));
  expectNear(readNormal, normal);
  // The setter has to turn this vector into a start angle from the host's reference direction and
  // the reader has to turn it back, so an error in only one of them shows here.
  expectNear(readStart, startVector);
  EXPECT_NEAR(sweep, 250, 1e-9);

  const AcDbObjectId circle = add(new AcDbCircle(kCenter, AcGeVector3d::kZAxis, 1));
  // The radius is the vector's length, the root of 9 + 16, which is 5. The sweep of 90 must not
  // turn the circle into an arc.
  ASSERT_TRUE(_ObjectSetArc(document, circle, {0, 0, 0}, AcGeVector3d::kZAxis, {3, 4, 0}, 90));
  read<AcDbEntity>(circle, [](const AcDbEntity& entity) {
    const auto* c = AcRxObject::cast<AcDbCircle>(&entity);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->radius(), 5, 1e-12);
  });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Arcs, NonUniformScalingRetriedUniformly) {
  const AcDbObjectId circle = add(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1));
  AcGeMatrix3d scaling;
  // A new matrix is the identity, so only the x and y factors differ from 1.
  scaling.entry[0][0] = 2;
  scaling.entry[1][1] = 3;
  ASSERT_TRUE(_ObjectTransformArc(db, circle, scaling));
  // A circle can't take factors of 2 and 3 and stay a circle. The retry leaves a radius of 2, the
  // x factor here, not 3 or their mean.
  read<AcDbCircle>(circle, [](const AcDbCircle& c) { EXPECT_NEAR(c.radius(), 2, 1e-12); });

  const AcDbObjectId arc = add(new AcDbArc({1, 1, 0}, AcGeVector3d::kZAxis, 2, 0, kPi / 2));
  AcGeMatrix3d move;
  // The last column holds the translation, so the center's x goes from 1 to 11 and the angle swept
  // stays a quarter turn.
  move.entry[0][3] = 10;
  ASSERT_TRUE(_ObjectTransformArc(db, arc, move));
  read<AcDbArc>(arc, [](const AcDbArc& a) {
    EXPECT_TRUE(a.center().isEqualTo({11, 1, 0}));
    EXPECT_NEAR(a.endAngle() - a.startAngle(), kPi / 2, 1e-12);
  });
  // Flattened to nothing even as a uniform scaling: refused and said.
  AcGeMatrix3d collapse;
  collapse.entry[0][0] = 0;
  collapse.entry[1][1] = 2;
  EXPECT_FALSE(_ObjectTransformArc(db, circle, collapse));
  EXPECT_NE(printed().find(L"_ObjectTransformArc unable to transform ("), std::wstring::npos) << printed();
  // Still the 2 from the first scaling: the refused one must leave the circle as it was.
  read<AcDbCircle>(circle, [](const AcDbCircle& c) { EXPECT_NEAR(c.radius(), 2, 1e-12); });
  // The same null id fails with a real move in the next line, so the identity must be answered
  // before the object is opened.
  EXPECT_TRUE(_ObjectTransformArc(db, AcDbObjectId(), AcGeMatrix3d::kIdentity)) << "identity opens nothing";
  EXPECT_FALSE(_ObjectTransformArc(db, AcDbObjectId(), move));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Arcs, PropertiesOfArcsAndCircles) {
  // With radius 2 the circle has the area 4 pi and the length 4 pi. The half circle's chord runs
  // through the center, so its area is half of the circle's, 2 pi, and its length is pi times 2.
  struct Case {
    const char* name;
    AcDbEntity* entity;
    double area, length;
  } cases[] = {
      {"circle", new AcDbCircle(kCenter, AcGeVector3d::kZAxis, 2), 4 * kPi, 4 * kPi},
      // The area between the half circle and its chord.
      {"half circle", new AcDbArc(kCenter, AcGeVector3d::kZAxis, 2, 0, kPi), 2 * kPi, 2 * kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(c.entity);
    // Starting values that no result can have, so an output left unwritten is noticed. The point
    // starts at 5, 5, 5 for the same reason and must come back as the origin.
    double area = -1, length = -1;
    AcGePoint3d point(5, 5, 5);
    ASSERT_TRUE(_ObjectGetArcProperties(document, id, area, length, point));
    EXPECT_NEAR(area, c.area, 1e-9);
    EXPECT_NEAR(length, c.length, 1e-9);
    EXPECT_EQ(point, AcGePoint3d(0, 0, 0));
  }
  double area = -1, length = -1;
  AcGePoint3d point;
  EXPECT_FALSE(_ObjectGetArcProperties(document, add(new AcDbLine(kCenter, {0, 0, 0})), area, length, point));
  // On refusal both figures are set to 0 and not left at -1, so a caller that ignores the result
  // reads no stale value.
  EXPECT_EQ(area, 0);
  EXPECT_EQ(length, 0);
}

// Read and written back, clockwise and counter-clockwise arcs keep their
// points; a sweep of 360 makes a full circle.
TEST(Arc2d, ReadAndWrittenBack) {
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    // The reference vector lies at 45 degrees and not along x, so the angles 0.5 and 2.0 can't be
    // taken as measured from the x axis.
    AcGeCircArc2d arc({5, 6}, 3, 0.5, 2.0, AcGeVector2d(1, 1), clockwise);
    const AcGePoint2d start = arc.startPoint(), end = arc.endPoint();
    AcGePoint3d center;
    AcGeVector3d normal, startVector;
    double sweep = 0;
    ASSERT_TRUE(_ObjectGetArc2d(&arc, center, normal, startVector, sweep));
    // The angles are 1.5 radians apart, about 85.9 degrees, and the sweep is positive for both
    // directions.
    EXPECT_NEAR(sweep, 1.5 * 180 / kPi, 1e-9);
    EXPECT_EQ(normal, AcGeVector3d::kZAxis);
    if (!clockwise) expectNear(startVector, AcGeVector3d(start.x - 5, start.y - 6, 0));
    // Starts with another center, radius and angles, all of which the setter must replace. The
    // direction is the same as the source's, because the setter isn't told one and keeps what the
    // arc has.
    AcGeCircArc2d written({0, 0}, 1, 0, 1, AcGeVector2d(1, 1), clockwise);
    ASSERT_TRUE(_ObjectSetArc2d(&written, center, normal, startVector, sweep));
    EXPECT_TRUE(written.startPoint().isEqualTo(start));
    EXPECT_TRUE(written.endPoint().isEqualTo(end));
    EXPECT_EQ(written.isClockWise(), clockwise);
  }
  AcGeCircArc2d full({1, 2}, 1, 0, 1);
  // The plane has no z, so the 9 in the center is dropped. The radius is the length of the start
  // vector, 2.
  ASSERT_TRUE(_ObjectSetArc2d(&full, {3, 4, 9}, AcGeVector3d::kZAxis, {0, 2, 0}, 360));
  EXPECT_NEAR(full.endAng() - full.startAng(), 2 * kPi, 1e-12);
  EXPECT_EQ(full.radius(), 2);
  AcGePoint3d c;
  AcGeVector3d n, s;
  double w = 0;
  EXPECT_FALSE(_ObjectGetArc2d(nullptr, c, n, s, w));
  EXPECT_FALSE(_ObjectSetArc2d(nullptr, {}, AcGeVector3d::kZAxis, {1, 0, 0}, 90));
}

}  // namespace

// Curve sampling: the sample counts of arcs of any radius, samples on the
// analytic curves, the sagitta bound, the z of straight and bulged segments,
// the chain joins, closed bulge loops, and the points of splines read and
// written back.
#include "elements/CurveSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "elements/ElementFixture.h"
#include "elements/PointLists.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"

namespace {

using namespace acad;
using qortest::points;
using qortest::vec;

constexpr double kPi = std::numbers::pi;

// With a deviation limit of 0.01 the angular step is acos(1 - 0.01/r), and each expected count
// equals floor(sweep/step) + 1. For radius 10 the step is 0.0447, so a half circle holds 70 whole
// steps and gives 71 samples. At radius 0.005 the cosine reaches -1 and the step 180 degrees; at
// 0.004 it would be -1.5, outside the domain of acos, and the count still has to be 2.
TEST(CurveSampling, ArcSampleCountFollowsTheRadius) {
  struct Case {
    const char* name;
    double radius, sweepDegrees;
    int count;
  } cases[] = {
      {"half circle r 10", 10, 180, 71},
      {"r 0.004", 0.004, 180, 2},
      {"r 0.005 (step 180 degrees)", 0.005, 180, 2},
      {"quarter r 1000", 1000, 90, 352},
      {"full circle r 1, its end repeating its start", 1, 360, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcGeCircArc2d arc({0, 0}, c.radius, 0, c.sweepDegrees * kPi / 180);
    AcGePoint3dArray chain;
    _GetCurve2dPoints(&arc, kCurve2dCircArc, chain);
    EXPECT_EQ(chain.length(), c.count);
  }
  AcGePoint3dArray chain;
  _GetCurve2dPoints(nullptr, kCurve2dCircArc, chain);
  EXPECT_TRUE(chain.isEmpty());
  const AcGeCircArc2d arc({0, 0}, 10, 0, kPi);
  // The type argument, not the class of the curve, picks the sampling: the same half circle of
  // radius 10 gives 71 points as an arc, 2 as a line or under the unknown type 7, and 40 as a
  // spline.
  for (const int type : {int(kCurve2dLine), 7}) {
    _GetCurve2dPoints(&arc, type, chain);
    EXPECT_EQ(chain.length(), 2) << type;
    // Emptied so that the next length is the result of one call alone.
    chain.removeAll();
  }
  _GetCurve2dPoints(&arc, kCurve2dSpline, chain);
  EXPECT_EQ(chain.length(), 40);
}

// Every sample lies on the curve; a circle's chords stay within 0.01 of it.
TEST(CurveSampling, SamplesLieOnTheCurve) {
  for (const double radius : {0.02, 0.7, 10.0, 333.0, 25000.0}) {
    SCOPED_TRACE(radius);
    const AcGeCircArc2d arc({3, -4}, radius, 0.3, 0.3 + 1.9 * kPi, AcGeVector2d(1, 2), true);
    AcGePoint3dArray chain;
    _GetCurve2dPoints(&arc, kCurve2dCircArc, chain);
    // Stops here on a short chain, because the loop below would pass on an empty one without
    // having checked a sample.
    ASSERT_GT(chain.length(), 2);
    for (int i = 0; i < chain.length(); ++i) {
      // The tolerance grows with the radius, as the rounding of doubles does: 1e-9 up to radius 1,
      // but 2.5e-5 at radius 25000.
      EXPECT_NEAR(std::hypot(chain[i].x - 3, chain[i].y + 4), radius, 1e-9 * std::max(1.0, radius));
      EXPECT_EQ(chain[i].z, 0);
      if (i == 0) continue;
      const double chord = std::hypot(chain[i].x - chain[i - 1].x, chain[i].y - chain[i - 1].y);
      // The sagitta of a chord c is r - sqrt(r² - c²/4); a chord of 0.02 on radius 0.02, for
      // example, lies 0.0027 off the circle.
      EXPECT_LE(radius - std::sqrt(radius * radius - chord * chord / 4), 0.01);
    }
  }
  const AcGeEllipArc2d ellipse({1, 2}, AcGeVector2d(3, 4).normal(), AcGeVector2d(-4, 3).normal(), 50, 20, 0.5, 4);
  AcGePoint3dArray chain;
  _GetCurve2dPoints(&ellipse, kCurve2dEllipArc, chain);
  ASSERT_GT(chain.length(), 100);
  for (int i = 0; i < chain.length(); ++i) {
    const AcGeVector2d d(chain[i].x - 1, chain[i].y - 2);
    // Projecting onto the two unit axes, (0.6, 0.8) and (-0.8, 0.6), and dividing by the radii 50
    // and 20 turns the ellipse into the unit circle. The end of the major axis, (31, 42), has d =
    // (30, 40) and so u = 1, v = 0.
    const double u = d.dotProduct(AcGeVector2d(3, 4).normal()) / 50,
                 v = d.dotProduct(AcGeVector2d(-4, 3).normal()) / 20;
    EXPECT_NEAR(u * u + v * v, 1, 1e-9);
  }
}

// Both ends lie at z 5: a bulge of 0 hands them on unchanged, while a bulged segment is sampled in
// the plane z = 0 and loses the 5. Equal ends yield no point even with a bulge.
TEST(CurveSampling, SegmentsKeepTheirZOnlyWhenStraight) {
  const AcGePoint3d a(0, 0, 5), b(10, 0, 5);
  AcGePoint3dArray chain;
  _GetBulgeSegmentPoints(a, a, 1, chain);
  EXPECT_TRUE(chain.isEmpty()) << "start equals end";
  _GetBulgeSegmentPoints(a, b, 0, chain);
  EXPECT_EQ(vec(chain), vec(points({a, b})));
  for (const double bulge : {1.0, -1.0}) {
    SCOPED_TRACE(bulge);
    chain.removeAll();
    _GetBulgeSegmentPoints(a, b, bulge, chain);
    ASSERT_GT(chain.length(), 2);
    // From start to end, on the side of the bulge's sign (right of the
    // chord for a positive bulge, running counter-clockwise).
    EXPECT_TRUE(chain.first().isEqualTo({0, 0, 0}));
    EXPECT_TRUE(chain.last().isEqualTo({10, 0, 0}));
    // Bulge 1 is the tangent of a quarter of 180 degrees, a half circle of radius 5 about (5, 0),
    // so the apex lies at y -5 or 5. With an even number of samples the middle index is half a
    // step off the apex, hence the wide tolerance.
    EXPECT_NEAR(chain[chain.length() / 2].y, bulge > 0 ? -5 : 5, 0.01);
    for (int i = 0; i < chain.length(); ++i) {
      EXPECT_EQ(chain[i].z, 0);
      EXPECT_NEAR(std::hypot(chain[i].x - 5, chain[i].y), 5, 1e-9);
    }
  }
}

// The ends that meet decide what is reversed. In the first case the chain's first point equals the
// piece's last, so both runs come out reversed; in the second both last points meet and only the
// piece is. Without a common end the piece is appended as it stands. Points are compared by x and
// y alone: (0, 5, 1) is dropped after (0, 5, 0), and the point already in the chain keeps its z.
TEST(CurveSampling, ChainsJoinEndToEnd) {
  struct Case {
    const char* name;
    std::initializer_list<AcGePoint3d> chain, piece, joined;
  } cases[] = {
      {"chain turned", {{0, 0, 0}, {0, 5, 0}}, {{5, 0, 0}, {0, 0, 0}}, {{0, 5, 0}, {0, 0, 0}, {5, 0, 0}}},
      {"piece turned", {{0, 0, 0}, {0, 5, 0}}, {{5, 0, 0}, {0, 5, 0}}, {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}}},
      {"in order", {{0, 0, 0}, {0, 5, 0}}, {{0, 5, 1}, {5, 5, 0}}, {{0, 0, 0}, {0, 5, 0}, {5, 5, 0}}},
      {"apart", {{0, 0, 0}, {0, 5, 0}}, {{7, 7, 0}, {8, 8, 0}}, {{0, 0, 0}, {0, 5, 0}, {7, 7, 0}, {8, 8, 0}}},
      {"into empty", {}, {{1, 1, 1}, {1, 1, 2}, {2, 2, 2}}, {{1, 1, 1}, {2, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AcGePoint3dArray chain = points(c.chain), piece = points(c.piece);
    // The piece comes first and is consumed; the chain is both input and result.
    _AppendPointChain(piece, chain);
    EXPECT_EQ(vec(chain), vec(points(c.joined)));
    EXPECT_TRUE(piece.isEmpty());
  }
}

// Three vertices make three edges, but there are only two bulges, so the closing edge from (10,
// 10) back to (0, 0) counts as bulge 0. The first vertex is repeated at the end, shared corners
// appear once, and both input arrays are emptied.
TEST(CurveSampling, BulgeLoopClosesStraightWhereBulgesRunOut) {
  AcGePoint2dArray vertices;
  vertices.append({0, 0});
  vertices.append({10, 0});
  vertices.append({10, 10});
  AcGeDoubleArray bulges;
  bulges.append(0);
  bulges.append(0);
  AcGePoint3dArray chain;
  _GetBulgeLoopPoints(vertices, bulges, chain);
  EXPECT_EQ(vec(chain), vec(points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}})));
  EXPECT_TRUE(vertices.isEmpty());
  EXPECT_TRUE(bulges.isEmpty());
}

class SplinePoints : public qortest::ElementTest {};

TEST_F(SplinePoints, ReadAndWrittenBack) {
  const AcGePoint3dArray fit = points({{0, 0, 0}, {5, 3, 1}, {10, 0, 2}, {15, 4, 0}});
  AcGeDoubleArray knots, weights;
  // Degree 3 with four control points needs 4 + 3 + 1 = 8 knots; the fourfold 0 and 1 clamp the
  // curve to its first and last control point.
  for (const double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  const AcGePoint3dArray control = points({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}});
  struct Case {
    const char* name;
    AcDbSpline* spline;
    // Refers to the local arrays above, which must outlive the cases.
    const AcGePoint3dArray& points;
  } cases[] = {{"fit data", new AcDbSpline(fit), fit},
               {"control points", new AcDbSpline(3, false, false, false, control, knots, weights), control}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(c.spline);
    AcDbObject* object = nullptr;
    // Opened for read only, yet the set further down is expected to succeed on this same pointer.
    ASSERT_EQ(acdbOpenObject(object, id, kForRead), eOk);
    AcGePoint3dArray read;
    EXPECT_EQ(_GetSplinePoints(object, read), c.points.length());
    EXPECT_EQ(vec(read), vec(c.points));
    for (int i = 0; i < read.length(); ++i) read[i] += AcGeVector3d(100, 0, 0);
    // The set empties the list it is given, so it gets a copy and the shifted points remain for
    // the comparison.
    AcGePoint3dArray moved = read;
    EXPECT_TRUE(_ObjectSetSpline(object, moved));
    EXPECT_TRUE(moved.isEmpty());
    AcGePoint3dArray again;
    _GetSplinePoints(object, again);
    EXPECT_EQ(vec(again), vec(read));
    AcGePoint3dArray tooFew = points({{0, 0, 0}});
    EXPECT_FALSE(_ObjectSetSpline(object, tooFew)) << "refused by the host";
    // Cleared so that the match proves the spline kept its points after the refusal and does not
    // come from the earlier read.
    again.removeAll();
    _GetSplinePoints(object, again);
    EXPECT_EQ(vec(again), vec(read));
    object->close();
  }
  AcDbLine line({0, 0, 0}, {1, 1, 0});
  AcGePoint3dArray chain = points({{1, 1, 1}});
  // A line has no spline points: the list stays as handed in and its length, 1, is the answer.
  EXPECT_EQ(_GetSplinePoints(&line, chain), 1);
  EXPECT_FALSE(_ObjectSetSpline(&line, chain));
  // The list is consumed even when the object is no spline and the set fails.
  EXPECT_TRUE(chain.isEmpty());
  EXPECT_EQ(openCount(), 0);
}

TEST(SplinePoints2d, ControlPointsReadAndSet) {
  AcGePoint2dArray control;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(1, 2), AcGePoint2d(3, 2), AcGePoint2d(4, 0)})
    control.append(p);
  AcGeDoubleArray knotValues;
  for (const double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knotValues.append(k);
  AcGeNurbCurve2d curve(3, AcGeKnotVector(knotValues), control);
  AcGePoint2dArray read;
  // A leftover point that the read has to replace; were it kept, the count would be 5 and index 1
  // would hold (0, 0).
  read.append({9, 9});
  ASSERT_EQ(_GetNurbCurve2dControlPoints(&curve, read), 4);
  EXPECT_TRUE(read[1].isEqualTo({1, 2}));
  // Unlike the read from a line above, a null curve empties the list.
  EXPECT_EQ(_GetNurbCurve2dControlPoints(nullptr, read), 0);
  EXPECT_TRUE(read.isEmpty());
  // A list longer than the curve's points sets what fits.
  AcGePoint2dArray moved;
  // Six points from x = 10 to 15 meet four control points: index 3 receives 13, while 14 and 15
  // are dropped.
  for (int i = 0; i < 6; ++i) moved.append({10.0 + i, 0});
  EXPECT_TRUE(_SetSplineEnt2dControlPoints(&curve, moved));
  EXPECT_TRUE(moved.isEmpty());
  EXPECT_TRUE(curve.controlPointAt(3).isEqualTo({13, 0}));
  moved.append({1, 1});
  EXPECT_FALSE(_SetSplineEnt2dControlPoints(nullptr, moved));
  EXPECT_TRUE(moved.isEmpty());
}

}  // namespace

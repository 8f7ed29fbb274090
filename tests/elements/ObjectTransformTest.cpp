// Elements moved by kind and by group, and points and ratios along curves and
// area outlines.
#include "elements/ObjectTransform.h"

#include "elements/Area.h"
#include "elements/AreaFixture.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbVertexPolylines.h"

namespace {

using namespace acad;

// Runs the transform and ratio functions on entities stored in the test drawing and reads the
// outcome back through their ids. The helpers build a closed square outline or a group and hand
// back the id of an object that is already closed, since the functions under test open it
// themselves. The tests cover a shift or an uneven scaling by entity and by group, then points and
// ratios along curves and hatch outlines. Each test ends by requiring an open count of zero, so an
// object left open on a success or failure path makes it fail.
class ObjectTransforms : public qortest::AreaTest {
 protected:
  AcDbObjectId squarePolyline(double side) {
    auto* outline = new AcDbPolyline;
    for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(side, 0), AcGePoint2d(side, side), AcGePoint2d(0, side)})
      outline->addVertexAt(outline->numVerts(), p);
    outline->setClosed(true);
    return add(outline);
  }
  // The group enters the database before its members are appended, and it is closed at the end;
  // otherwise the transform would meet a group still open for writing and the open count would not
  // return to zero.
  AcDbObjectId groupOf(std::initializer_list<AcDbObjectId> members) {
    auto* group = new AcDbGroup;
    AcDbObjectId id;
    db->addAcDbObject(id, group);
    for (const AcDbObjectId& member : members) group->append(member);
    group->close();
    return id;
  }
  // Reading through the curve base class lets one helper serve lines, 2D polylines and 3D
  // polylines.
  AcGePoint3d start(AcDbObjectId id) {
    AcGePoint3d point;
    read<AcDbCurve>(id, [&](const AcDbCurve& curve) { curve.getStartPoint(point); });
    return point;
  }
};

// A start at the origin lands on (5, 0, 0), the value the shift tests look for.
const AcGeMatrix3d kShift = AcGeMatrix3d::translation(AcGeVector3d(5, 0, 0));

TEST_F(ObjectTransforms, ByKindThroughTheHost) {
  AcGePoint3dArray vertices;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 2), AcGePoint3d(1, 1, 3)}) vertices.append(p);
  const AcDbObjectId poly3d = add(new AcDb3dPolyline(k3dSimplePoly, vertices));
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_TRUE(_ObjectTransform(db, poly3d, kShift, false));
  EXPECT_EQ(start(poly3d), AcGePoint3d(5, 0, 0));
  EXPECT_TRUE(_ObjectTransform(db, line, kShift, false));
  EXPECT_EQ(start(line), AcGePoint3d(5, 0, 0));

  auto* hatch = new AcDbHatch;
  AcGePoint2dArray corners;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(2, 0), AcGePoint2d(2, 2)}) corners.append(p);
  // The empty last argument gives the loop no bulges, so its edges are straight.
  hatch->appendLoop(AcDbHatch::kExternal, corners, {});
  const AcDbObjectId area = add(hatch);
  EXPECT_TRUE(_ObjectTransform(db, area, kShift, false));
  // A hatch is no curve, so its shift is read from the first outline point instead of a start
  // point.
  EXPECT_EQ(_GetAreaPoints(db, area)[0], AcGePoint3d(5, 0, 0));

  // The unequal factors 2 and 3 are what the reference cannot take. The message is matched up to
  // its opening bracket, which leaves the error text behind it free.
  const AcDbObjectId reference = add(new AcDbBlockReference({0, 0, 0}, AcDbObjectId()));
  clearPrinted();
  EXPECT_FALSE(_ObjectTransform(db, reference, AcGeMatrix3d::scaling(2, 3, 1), false));
  EXPECT_NE(printed().find(L"AcDbBlockReference unable to transform ("), std::wstring::npos) << printed();
  // A null id and a null entity pointer are answered with false.
  EXPECT_FALSE(_ObjectTransform(db, AcDbObjectId(), kShift, false));
  EXPECT_FALSE(_ObjectTransformEnt(nullptr, kShift, false));
  EXPECT_EQ(openCount(), 0);
}

// An associative hatch follows its boundary: the group moves the boundary
// line once, the hatch never by itself; one member that fails fails the
// group and stops no other.
TEST_F(ObjectTransforms, GroupsMoveTheirMembersAndAreaBoundaries) {
  const AcDbObjectId outline = squarePolyline(10);
  AcDbObjectIdArray boundary;
  boundary.append(outline);
  AcDbObjectId area;
  _ObjectStoFilledArea(area, kOwner, document, boundary, 1, 0, L"ObjectStoArea", nullptr);
  ASSERT_FALSE(area.isNull());
  // The outline is reachable both as a member and as the boundary of the hatch. A second move
  // would put its start at x = 10, so the expected 5 tells one move from two.
  EXPECT_TRUE(_ObjectTransform(db, groupOf({outline, area}), kShift, true));
  EXPECT_EQ(start(outline), AcGePoint3d(5, 0, 0)) << "moved once, though listed twice";
  EXPECT_EQ(_GetAreaPoints(db, area)[0], AcGePoint3d(5, 0, 0)) << "the hatch follows its boundary";

  auto* loose = new AcDbHatch;
  AcGePoint2dArray corners;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(2, 0), AcGePoint2d(2, 2)}) corners.append(p);
  loose->appendLoop(AcDbHatch::kExternal, corners, {});
  const AcDbObjectId plain = add(loose);
  // This hatch has no boundary object to move. The group call still succeeds and the hatch stays
  // at the origin, whereas the same kind of hatch passed by its own id does move.
  EXPECT_TRUE(_ObjectTransform(db, groupOf({plain}), kShift, false)) << "nothing to move";
  EXPECT_EQ(_GetAreaPoints(db, plain)[0], AcGePoint3d(0, 0, 0));

  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId reference = add(new AcDbBlockReference({0, 0, 0}, AcDbObjectId()));
  // The failing reference comes first in the group, so the line's end going from x = 1 to x = 2
  // proves that the loop went on after the failure.
  EXPECT_FALSE(_ObjectTransform(db, groupOf({reference, line}), AcGeMatrix3d::scaling(2, 3, 1), false));
  read<AcDbLine>(line, [](const AcDbLine& l) { EXPECT_EQ(l.endPoint(), AcGePoint3d(2, 0, 0)); });
  EXPECT_EQ(openCount(), 0);
}

TEST_F(ObjectTransforms, PointsAtRatiosAndRatiosAtPoints) {
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {10, 0, 0}));
  auto* hatch = new AcDbHatch;
  AcGePoint2dArray corners;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(10, 0), AcGePoint2d(10, 10), AcGePoint2d(0, 10)})
    corners.append(p);
  hatch->appendLoop(AcDbHatch::kExternal, corners, {});
  const AcDbObjectId square = add(hatch);
  const AcDbObjectId circle = add(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1));
  // No found point in the table equals this value, so a result that was never written can be
  // recognised.
  const AcGePoint3d untouched(-1, -1, -1);
  // Ratios on the square run along its outline of length 40: 0.5 is 20 units, over (10, 0) to (10,
  // 10), and 1 comes back to the first corner. A ratio of 1.5 still returns true while the point
  // keeps its former value, so the return value alone does not tell that a point was written.
  const struct {
    const char* what;
    AcDbObjectId id;
    double ratio;
    bool found;
    AcGePoint3d point;
  } cases[] = {{"line, a quarter", line, 0.25, true, {2.5, 0, 0}},
               {"line, start", line, 0, true, {0, 0, 0}},
               {"line, end", line, 1, true, {10, 0, 0}},
               {"square, half of 40", square, 0.5, true, {10, 10, 0}},
               {"square, end", square, 1, true, {0, 0, 0}},
               {"square, beyond: out unchanged", square, 1.5, true, untouched},
               {"circle: no loop points, yet a curve", circle, 0, true, {1, 0, 0}},
               {"null", AcDbObjectId(), 0.5, false, untouched}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AcGePoint3d point = untouched;
    EXPECT_EQ(_ObjectGetRatPoint(db, c.id, c.ratio, point), c.found);
    EXPECT_TRUE(point.isEqualTo(c.point)) << point.x << " " << point.y;
  }

  // Parameters 0 to 2 on segments of different lengths: the middle vertex is
  // half of the parameter range, not of the length.
  auto* bent = new AcDbPolyline;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(10, 0), AcGePoint2d(10, 30)})
    bent->addVertexAt(bent->numVerts(), p);
  const AcDbObjectId polyline = add(bent);
  double ratio = -1;
  // The vertex (10, 0) has parameter 1 of 2, hence 0.5; measured by length it would be 10 / 40 =
  // 0.25.
  EXPECT_TRUE(_ObjectGetRatio(db, polyline, {10, 0, 0}, ratio));
  EXPECT_DOUBLE_EQ(ratio, 0.5);
  EXPECT_TRUE(_ObjectGetRatio(db, polyline, {10, 30, 0}, ratio));
  EXPECT_DOUBLE_EQ(ratio, 1);
  EXPECT_FALSE(_ObjectGetRatio(db, polyline, {5, 5, 0}, ratio)) << "off the curve";
  // The hatch gives points for ratios, but the way back from a point to a ratio needs a curve.
  EXPECT_FALSE(_ObjectGetRatio(db, square, {0, 0, 0}, ratio)) << "no curve";
  EXPECT_EQ(openCount(), 0);
}

}  // namespace

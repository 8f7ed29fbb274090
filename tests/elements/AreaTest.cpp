// Areas made of boundary objects: the associative hatch, its reactors and draw
// order, loops added, read and replaced, the hatches that follow a changed
// boundary; fill modes and hatch styles; and every kind saved as DXF, audited
// by ezdxf, which reads the same loops and pattern lines.
#include "elements/Area.h"

#include <cmath>
#include <filesystem>

#include "shell/PendingHatches.h"
#include "elements/AreaFill.h"
#include "elements/AreaFixture.h"
#include "elements/HatchAssociative.h"
#include "elements/HatchPatterns.h"
#include "elements/Line.h"
#include "elements/ObjectMeasures.h"
#include "elements/ObjectContent.h"
#include "elements/XData.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"
#include "platform/com/HostApplication.h"

namespace {

using namespace acad;

// Makes areas from lines and polylines and checks the hatch that results: its loops, source ids,
// reactors, draw order, measures and pattern. The calls that take a list of ids empty it, so the
// tests keep copies to compare with afterwards. filled creates an area and loops reads it back
// from the database. The fixture resets the application context and the list of changed hatches
// before and after each test, since a test that changes them would otherwise show in the next one.
AcDbObjectIdArray idArray(std::initializer_list<AcDbObjectId> ids) {
  AcDbObjectIdArray array;
  for (const AcDbObjectId& id : ids) array.append(id);
  return array;
}

class Areas : public qortest::AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    // Changed hatches are noted for the flush in application context alone, so each test starts
    // outside it and with an empty list; a test that wants the noting switches it on itself.
    acDocManagerPtr()->acadSetApplicationContext(false);
    _ModelChangedHatches().setLogicalLength(0);
  }
  void TearDown() override {
    acDocManagerPtr()->acadSetApplicationContext(false);
    _ModelChangedHatches().setLogicalLength(0);
    AreaTest::TearDown();
  }

  AcDbObjectId line(const AcGePoint3d& from, const AcGePoint3d& to) { return add(new AcDbLine(from, to)); }
  // Three lines closing a triangle, or four a square.
  AcDbObjectIdArray triangle(double size = 10, double x = 0) {
    return idArray({line({x, 0, 0}, {x + size, 0, 0}), line({x + size, 0, 0}, {x, size, 0}),
                    line({x, size, 0}, {x, 0, 0})});
  }
  // at shifts the square along both axes: square(10, 50) covers 50 to 60 in x and in y.
  AcDbObjectIdArray square(double size, double at) {
    return idArray({line({at, at, 0}, {at + size, at, 0}), line({at + size, at, 0}, {at + size, at + size, 0}),
                    line({at + size, at + size, 0}, {at, at + size, 0}), line({at, at + size, 0}, {at, at, 0})});
  }
  // Takes the list by value: the kernel empties this copy and the caller's ids stay for the
  // comparison.
  AcDbObjectId filled(AcDbObjectIdArray ids, TCADAreaFillMode mode = 1, std::uint8_t drawOrder = 1,
                      TqorModul owner = kOwner) {
    AcDbObjectId id;
    _ObjectStoFilledArea(id, owner, document, ids, mode, drawOrder, L"ObjectStoArea", nullptr);
    EXPECT_TRUE(ids.isEmpty()) << "the list is taken over";
    return id;
  }

  struct Loop {
    int type;
    std::vector<AcDbObjectId> ids;
  };
  // Reads type and source ids of each loop while the hatch is open and returns copies, so the
  // result stays usable after the hatch is closed or changed.
  std::vector<Loop> loops(AcDbObjectId hatch) {
    std::vector<Loop> result;
    read<AcDbHatch>(hatch, [&](const AcDbHatch& h) {
      for (int i = 0; i < h.numLoops(); ++i) {
        AcDbObjectIdArray ids;
        h.getAssocObjIdsAt(i, ids);
        // The polyline flag tells how a loop is stored, not its role. With it masked out the type
        // can be compared directly with kExternal or kDefault.
        result.push_back({h.loopTypeAt(i) & ~AcDbHatch::kPolyline, {ids.begin(), ids.end()}});
      }
    });
    return result;
  }
};

TEST_F(Areas, ATriangleOfLinesGivesOneAssociativeSolidHatch) {
  const AcDbObjectIdArray lines = triangle();
  // Counted after the three lines were added, so the one object more is the hatch itself.
  const int before = modelSpaceCount();
  const AcDbObjectId area = filled(lines);
  ASSERT_FALSE(area.isNull());
  EXPECT_EQ(modelSpaceCount(), before + 1);
  read<AcDbHatch>(area, [&](const AcDbHatch& hatch) {
    EXPECT_TRUE(hatch.associative());
    EXPECT_TRUE(hatch.isSolidFill());
    EXPECT_EQ(hatch.normal(), AcGeVector3d::kZAxis);
    EXPECT_EQ(GetXDataOwner(&hatch), kOwner);
    std::uint8_t mode = 9;
    EXPECT_TRUE(GetXDataAreaFillMode(&hatch, mode));
    EXPECT_EQ(mode, 1);
  });
  ASSERT_EQ(loops(area).size(), 1u);
  EXPECT_EQ(loops(area)[0].type, AcDbHatch::kExternal);
  // Compared as a sequence: the loop keeps the ids in the order they were given.
  EXPECT_EQ(loops(area)[0].ids, std::vector<AcDbObjectId>(lines.begin(), lines.end()));
  const std::vector<AcDbObjectId> order = drawOrder();
  // The position in the draw order, where a later one is drawn above an earlier one.
  const auto at = [&](AcDbObjectId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  for (const AcDbObjectId& boundary : lines) {
    read<AcDbObject>(boundary, [&](const AcDbObject& object) {
      // Exactly one entry: the reactor is how a changed line finds its hatch, and a second one
      // would name the same hatch twice.
      EXPECT_EQ(std::count(object.persistentReactors().begin(), object.persistentReactors().end(), area), 1);
    });
    EXPECT_GT(at(boundary), at(area)) << "drawn above the fill";
  }
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(printed(), L"");
  AcGePoint3dArray points;
  EXPECT_EQ(_GetAreaLoopPoints(points, nullptr, 0), 0);
}

TEST_F(Areas, NoBoundaryOrOneTheHostCannotCloseLeavesNothing) {
  const int before = modelSpaceCount();
  EXPECT_TRUE(filled({}).isNull());
  // Two sides of a triangle without the third: the lines exist, but they enclose nothing.
  const AcDbObjectIdArray open = idArray({line({0, 0, 0}, {5, 0, 0}), line({5, 0, 0}, {5, 5, 0})});
  clearPrinted();
  EXPECT_TRUE(filled(open).isNull());
  EXPECT_EQ(modelSpaceCount(), before + 2) << "only the two lines";
  // A hatch that was given up must not stay behind as a reactor of the lines.
  for (const AcDbObjectId& boundary : open)
    read<AcDbObject>(boundary, [](const AcDbObject& object) { EXPECT_TRUE(object.persistentReactors().empty()); });
  EXPECT_NE(printed().find(L"ObjectStoArea: unable to append loop"), std::wstring::npos) << toUtf8(printed());
  // The message names the lines by handle, joined with a slash in the order given.
  EXPECT_NE(printed().find(L"ObjectStoArea:   associated " + fromUtf8(handleOf(open[0])) + L"/" +
                           fromUtf8(handleOf(open[1]))),
            std::wstring::npos)
      << toUtf8(printed());
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Areas, LoopsAreAddedCountedAndReplaced) {
  // The outer square spans 0 to 100, the two islands 10 to 20 and 50 to 60, so both lie inside it
  // without touching.
  const AcDbObjectIdArray outer = square(100, 0);
  const AcDbObjectId area = filled(outer);
  AcDbObjectIdArray island = square(10, 10);
  // Copied before the call, which empties island.
  const AcDbObjectIdArray islandIds = island;
  // The result is the new loop's index, not the number of loops: 1 and then 2, while the count
  // reaches 3.
  EXPECT_EQ(_ObjectAddAreaLoop(db, area, island), 1);
  EXPECT_TRUE(island.isEmpty());
  AcDbObjectIdArray second = square(10, 50);
  const AcDbObjectIdArray secondIds = second;
  EXPECT_EQ(_ObjectAddAreaLoop(db, area, second), 2);
  EXPECT_EQ(_ObjectGetAreaLoopCount(db, area), 3);
  EXPECT_EQ(loops(area)[2].type, AcDbHatch::kDefault);

  AcDbObjectIdArray got;
  EXPECT_TRUE(_ObjectGetAreaLoop(db, area, 1, got));
  EXPECT_EQ(got, islandIds);
  // Index -1 asks for all loops: three of four lines each give 12 ids, although got still held the
  // island's four.
  EXPECT_TRUE(_ObjectGetAreaLoop(db, area, -1, got));
  EXPECT_EQ(got.length(), 12);

  // The same ids in another order change nothing.
  AcDbObjectIdArray shuffled = idArray({islandIds[2], islandIds[0], islandIds[3], islandIds[1]});
  DisplayRecord::clear();
  EXPECT_TRUE(_ObjectSetAreaLoop(db, area, 1, shuffled, 1));
  // The loop still has the ids in their first order, not the shuffled one: the comparison goes by
  // content, not by sequence.
  EXPECT_EQ(loops(area)[1].ids, std::vector<AcDbObjectId>(islandIds.begin(), islandIds.end()));

  // Loop 1 replaced alone; it keeps the default type.
  AcDbObjectIdArray third = square(5, 70);
  const AcDbObjectIdArray thirdIds = third;
  EXPECT_TRUE(_ObjectSetAreaLoop(db, area, 1, third, 1));
  std::vector<Loop> now = loops(area);
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0].ids, std::vector<AcDbObjectId>(outer.begin(), outer.end()));
  EXPECT_EQ(now[1].ids, std::vector<AcDbObjectId>(thirdIds.begin(), thirdIds.end()));
  EXPECT_EQ(now[1].type, AcDbHatch::kDefault);
  // The loop behind the replaced one keeps its place, so indices held by a caller stay valid.
  EXPECT_EQ(now[2].ids, std::vector<AcDbObjectId>(secondIds.begin(), secondIds.end()));

  // All loops replaced by one external loop of the given objects.
  AcDbObjectIdArray other = triangle(20, 200);
  const AcDbObjectIdArray otherIds = other;
  EXPECT_TRUE(_ObjectSetAreaLoop(db, area, -1, other, 1));
  now = loops(area);
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].type, AcDbHatch::kExternal);
  EXPECT_EQ(now[0].ids, std::vector<AcDbObjectId>(otherIds.begin(), otherIds.end()));
  // The new lines have to be tied to the hatch as well, or a later change to them would not reach
  // it.
  for (const AcDbObjectId& boundary : otherIds)
    read<AcDbObject>(boundary, [&](const AcDbObject& object) {
      EXPECT_EQ(std::count(object.persistentReactors().begin(), object.persistentReactors().end(), area), 1);
    });

  const struct {
    // One loop is left by now, so 0 and -1 would be accepted; 5 lies past the end and -2 has no
    // meaning.
    int index;
    size_t count;
  } refused[] = {{5, 0}, {-2, 0}};
  for (const auto& c : refused) {
    AcDbObjectIdArray ids = square(3, 300);
    EXPECT_FALSE(_ObjectSetAreaLoop(db, area, c.index, ids, 0)) << c.index;
    EXPECT_EQ(loops(area).size(), 1u);
  }
  AcDbObjectIdArray none;
  // An empty list and a null hatch both give -1, which cannot be mistaken for a loop index.
  EXPECT_EQ(_ObjectAddAreaLoop(db, area, none), -1);
  EXPECT_EQ(_ObjectAddAreaLoop(db, AcDbObjectId(), none), -1);
  EXPECT_EQ(openCount(), 0);
}

// A hatch that is not associative keeps its loops unless all are replaced.
TEST_F(Areas, ANonAssociativeHatchLosesNoLoopToASingleIndex) {
  auto* hatch = new AcDbHatch;
  AcGePoint2dArray square;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4), AcGePoint2d(0, 4)})
    square.append(p);
  // Built from points, the loop has no source objects that the hatch could follow.
  hatch->appendLoop(AcDbHatch::kExternal, square, {});
  const AcDbObjectId id = add(hatch);
  AcDbObjectIdArray ids = triangle(2, 50);
  EXPECT_FALSE(_ObjectSetAreaLoop(db, id, 0, ids, 0));
  EXPECT_EQ(_ObjectGetAreaLoopCount(db, id), 1);
  // The polyline flag is still set, so the loop of points was not exchanged for the lines.
  read<AcDbHatch>(id, [](const AcDbHatch& h) { EXPECT_TRUE(h.loopTypeAt(0) & AcDbHatch::kPolyline); });
  // Filled anew, so the second call does not depend on what the refused one left in the list.
  ids = triangle(2, 60);
  EXPECT_TRUE(_ObjectSetAreaLoop(db, id, -1, ids, 0));
  ASSERT_EQ(loops(id).size(), 1u);
  EXPECT_EQ(loops(id)[0].ids.size(), 3u);
  // With all loops made of objects the hatch becomes associative, which it was not before.
  read<AcDbHatch>(id, [](const AcDbHatch& h) { EXPECT_TRUE(h.associative()); });
}

TEST_F(Areas, LoopCountsByKind) {
  // The fourth corner is lifted to z = 1, which shows below that the points keep their height.
  const AcDbObjectId face = add(new AcDbFace({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}));
  const AcDbObjectId trace = add(new AcDbTrace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}));
  const AcDbObjectId circle = add(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1));
  // A circle exists but has no loop and counts 0; a null id cannot be opened and counts -1. Face
  // and trace count as one loop of four corners, without the first one repeated.
  const struct {
    AcDbObjectId id;
    int count, points;
  } cases[] = {{face, 1, 4}, {trace, 1, 4}, {circle, 0, 0}, {AcDbObjectId(), -1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(_ObjectGetAreaLoopCount(db, c.id), c.count);
    if (c.id.isNull()) continue;
    read<AcDbEntity>(c.id, [&](const AcDbEntity& entity) {
      AcGePoint3dArray points;
      EXPECT_EQ(_GetAreaLoopPoints(points, &entity, 0), c.points);
      // No kind here has a second loop, so index 1 gives no points.
      EXPECT_EQ(_GetAreaLoopPoints(points, &entity, 1), 0);
      EXPECT_TRUE(_ObjectHasContent(&entity));
    });
  }
  read<AcDbFace>(face, [](const AcDbFace& f) {
    AcGePoint3dArray points;
    _GetAreaLoopPoints(points, &f, 0);
    EXPECT_EQ(points[3], AcGePoint3d(0, 1, 1)) << "world corners";
  });
  AcDbHatch empty;
  EXPECT_FALSE(_ObjectHasContent(&empty)) << "a hatch without a loop point";
}

// A changed boundary brings its hatches up to date; in application context
// they also wait, once each, for the deferred flush.
TEST_F(Areas, AChangedBoundaryRebuildsItsHatch) {
  auto* outline = new AcDbPolyline;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(10, 0), AcGePoint2d(10, 10), AcGePoint2d(0, 10)})
    outline->addVertexAt(outline->numVerts(), p);
  outline->setClosed(true);
  const AcDbObjectId polyline = add(outline);
  const AcDbObjectId area = filled(idArray({polyline}));
  ASSERT_FALSE(area.isNull());

  acDocManagerPtr()->acadSetApplicationContext(true);
  // Held as the kernel's setters hold it: opened for read, raised for the
  // change and lowered again.
  TAcadOpenObj* record = _OpenAcDbObject(db, polyline, kForRead, L"test");
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(_UpgradeOpen(record->Object, L"test"));
  AcDbPolyline::cast(record->Object)->setPointAt(2, {30, 20});
  ASSERT_TRUE(_DowngradeOpen(record->Object, L"test"));
  EXPECT_TRUE(_EvaluateReactorHatch(db, record->Object, L"test"));
  // Evaluated a second time on purpose: the hatch must not enter the list twice.
  EXPECT_TRUE(_EvaluateReactorHatch(db, record->Object, L"test"));
  _CloseAcDbObject(&record, true, L"test");
  EXPECT_EQ(_ModelChangedHatches(), idArray({area})) << "listed once";
  read<AcDbHatch>(area, [](const AcDbHatch& hatch) {
    AcGePoint3dArray points;
    _GetAreaLoopPoints(points, &hatch, 0);
    // Four corners and the first one again; the moved corner has index 2 both in the polyline and
    // in the loop.
    ASSERT_EQ(points.length(), 5);
    EXPECT_EQ(points[2], AcGePoint3d(30, 20, 0)) << "the loop follows the polyline";
    EXPECT_TRUE(hatch.associative());
  });
  EXPECT_EQ(openCount(), 0);

  // A line of a triangle moved by the kernel: its hatch is evaluated and noted.
  const AcDbObjectIdArray lines = triangle(4, 100);
  const AcDbObjectId triangleArea = filled(lines);
  // These are the end points the line already has, so the triangle stays closed, and the hatch is
  // noted even though nothing moved. It goes behind the first area, which is still listed.
  EXPECT_TRUE(_ObjectSetLine(document, lines[0], {100, 0, 0}, {104, 0, 0}));
  EXPECT_EQ(_ModelChangedHatches(), idArray({area, triangleArea}));
  acDocManagerPtr()->acadSetApplicationContext(false);
  EXPECT_TRUE(_ObjectSetLine(document, lines[1], {104, 0, 0}, {100, 4, 0}));
  EXPECT_EQ(_ModelChangedHatches().length(), 2);
  EXPECT_EQ(openCount(), 0);
  EXPECT_EQ(printed(), L"");

  // Neither object was added to the drawing, so no hatch has registered with them and there is
  // nothing to evaluate.
  AcDbLine loose({0, 0, 0}, {1, 1, 0});
  EXPECT_FALSE(_EvaluateReactorHatch(db, &loose, L"test")) << "no reactors";
  AcDbCircle circle({0, 0, 0}, AcGeVector3d::kZAxis, 1);
  EXPECT_FALSE(_EvaluateReactorHatch(db, &circle, L"test"));
}

// Lengths and areas of areas: the perimeter along the outline (from loop to
// loop), the area of the region the loops bound.
TEST_F(Areas, PerimetersAndAreas) {
  // The variable hides the fixture's function of the same name even in its own initializer, hence
  // this->.
  const AcDbObjectId square = filled(this->square(10, 0));
  auto* pierced = new AcDbHatch;
  for (const auto& corners : {std::vector<AcGePoint2d>{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                              std::vector<AcGePoint2d>{{2, 2}, {4, 2}, {4, 4}, {2, 4}}}) {
    AcGePoint2dArray vertices;
    for (const AcGePoint2d& p : corners) vertices.append(p);
    pierced->appendLoop(pierced->numLoops() == 0 ? AcDbHatch::kExternal : AcDbHatch::kDefault, vertices, {});
  }
  const AcDbObjectId holed = add(pierced);
  const AcDbObjectId trace = add(new AcDbTrace({0, 0, 0}, {3, 0, 0}, {0, 4, 0}, {3, 4, 0}));
  const AcDbObjectId face = add(new AcDbFace({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}));
  // The hole takes 4 from the area and adds 8 to the perimeter: 96 and 48. The trace is walked in
  // corner order, (0, 0), (3, 0), (0, 4), (3, 4), so a diagonal of 5 lies between two sides of 3.
  // The face's three sides of 1 leave out the way back to the first corner.
  const struct {
    const char* what;
    AcDbObjectId id;
    bool measured;
    double area, perimeter;
    bool ofKind;  // an area (kind 9) to the measures by kind
  } cases[] = {
      {"square of lines", square, true, 100, 40, true},
      // The region's perimeter: both loops.
      {"square with a hole", holed, true, 96, 48, true},
      {"trace", trace, true, 0, 3 + 5 + 3, false},
      {"face", face, false, 0, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double area = -1, perimeter = -1;
    AcGePoint3d point(1, 1, 1);
    EXPECT_EQ(_ObjectGetAreaProperties(document, c.id, area, perimeter, point), c.measured);
    EXPECT_NEAR(area, c.area, 1e-9);
    EXPECT_NEAR(perimeter, c.perimeter, 1e-9);
    EXPECT_EQ(point, AcGePoint3d(0, 0, 0));
    double value = -1;
    // Both conditions are needed: the trace is measured but is not of the kind, the face is of the
    // kind but not measured. For these two the calls fail and set the value to 0.
    const bool byKind = c.measured && c.ofKind;
    EXPECT_EQ(_ObjectGetAreaValue(document, c.id, value), byKind);
    EXPECT_NEAR(value, byKind ? c.area : 0, 1e-9);
    EXPECT_EQ(_ObjectGetLength(document, c.id, value), byKind);
    EXPECT_NEAR(value, byKind ? c.perimeter : 0, 1e-9);
  }
  read<AcDbHatch>(holed, [](const AcDbHatch& hatch) {
    AcGePoint3dArray points;
    EXPECT_EQ(_GetAreaLoopPoints(points, &hatch, 0), 5) << "the first corner again";
    EXPECT_EQ(points[4], points[0]);
  });
  double area = 0, perimeter = 0;
  AcGePoint3d point;
  EXPECT_FALSE(_ObjectGetAreaProperties(document, AcDbObjectId(), area, perimeter, point));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Areas, AHatchedAreaTakesOriginNormalAndDirection) {
  _HatchCreateWithLineStyle(document, nullptr, 1, 0, 0, nullptr, 1, 0, 0, false, L"Karo", L"Areas");
  // A zero normal and one of length 2 both end as the unit z axis. The direction gives the angle:
  // (1, 1) is 45 degrees, (0, -3) is 270 degrees.
  const struct {
    AcGeVector3d normal, direction;
    double angle;
  } cases[] = {
      {{0, 0, 0}, {1, 1, 0}, M_PI / 4},
      {{0, 0, 2}, {0, -3, 0}, 1.5 * M_PI},
      {{0, 0, 1}, {0, 0, 0}, 0},  // no direction in the plane: no angle
  };
  for (const auto& c : cases) {
    AcDbObjectIdArray ids = square(4, 0);
    AcDbObjectId id;
    _ObjectStoHatchedArea(id, kOwner, document, ids, {5, 6, 7}, c.direction, c.normal, L"Karo", L"Areas", 1, nullptr,
                          2);
    ASSERT_FALSE(id.isNull());
    EXPECT_TRUE(ids.isEmpty());
    read<AcDbHatch>(id, [&](const AcDbHatch& hatch) {
      EXPECT_EQ(hatch.normal(), AcGeVector3d::kZAxis);
      EXPECT_EQ(hatch.originPoint(), AcGePoint2d(5, 6));
      // The origin is split up: x and y become the pattern's origin, z the elevation of the hatch.
      EXPECT_EQ(hatch.elevation(), 7);
      EXPECT_NEAR(hatch.patternAngle(), c.angle, 1e-12);
      // The direction's length is not used here: (0, -3, 0) leaves the scale at 1, whereas
      // _ObjectSetAreaHatchStyle takes the scale from it.
      EXPECT_EQ(hatch.patternScale(), 1) << "the host's default";
      EXPECT_EQ(std::wstring(hatch.patternName()), L"Areas--Karo");
      EXPECT_TRUE(hatch.associative());
      TCADAreaFillMode mode = 9;
      EXPECT_TRUE(_ObjectGetAreaFillModeEnt(&hatch, mode));
      EXPECT_EQ(mode, 2);
    });
  }
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(openCount(), 0);
}

TEST_F(Areas, EqualBoundaryObjectsCountOnce) {
  const AcDbObjectId a = line({0, 0, 0}, {1, 0, 0});
  const AcDbObjectId reversed = line({1, 0, 0}, {0, 0, 0});
  const AcDbObjectId b = line({1, 0, 0}, {1, 1, 0});
  const AcDbObjectId again = line({0, 0, 0}, {1, 0, 0});
  // The second line is the first one reversed and the fourth repeats it. Both count as equal, the
  // first of them stays, and the order of the rest is kept.
  AcDbObjectIdArray ids = idArray({a, reversed, b, again});
  EXPECT_TRUE(_RemoveEqualObjIds(ids));
  EXPECT_EQ(ids, idArray({a, b}));
  // The result tells whether something was removed, so a second pass over the cleaned list gives
  // false.
  EXPECT_FALSE(_RemoveEqualObjIds(ids));
  AcDbObjectIdArray none;
  EXPECT_FALSE(_RemoveEqualObjIds(none));
  // Nothing to compare: the test passes if a null hatch is simply accepted.
  _HatchReassignAssociative(nullptr);
}

}  // namespace

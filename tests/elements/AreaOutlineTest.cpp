// Area outlines and measures: loops broken into points, the outline by id and
// to a module's callback, loops of points written back, and the areas and
// perimeters by kind, hatch areas beside GEOS.
#include <cmath>
#include <memory>
#include <vector>

#include "elements/Area.h"
#include "elements/AreaFixture.h"
#include "elements/GeosPeer.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSurface.h"

namespace {

using namespace acad;

// Builds hatches, faces, polylines, circles and a plane surface and checks the points, areas and
// perimeters derived from them. Outlines are read in two ways, into a buffer and through a
// callback, and compared point by point. Measures are held against values worked out by hand,
// against the hatch's own area and against GEOS. hatchOf and polyline make the shapes, and
// polygonize records the callback's calls in their order. The last test goes the other way and
// writes points into a hatch, a face and a trace.
class AreaOutlines : public qortest::AreaTest {
 protected:
  // A hatch of straight polyline loops, the first external.
  AcDbObjectId hatchOf(const std::vector<std::vector<AcGePoint2d>>& loops) {
    auto* hatch = new AcDbHatch;
    for (const auto& corners : loops) {
      AcGePoint2dArray vertices;
      for (const AcGePoint2d& p : corners) vertices.append(p);
      // The hatch's own loop count picks the type: it is 0 for the first loop, which becomes the
      // external one, and above 0 for those that follow.
      hatch->appendLoop(hatch->numLoops() == 0 ? AcDbHatch::kExternal : AcDbHatch::kDefault, vertices, {});
    }
    return add(hatch);
  }
  AcDbObjectId polyline(const std::vector<AcGePoint2d>& corners, const std::vector<double>& bulges, bool closed) {
    auto* outline = new AcDbPolyline;
    // Corners beyond the end of bulges get 0, so an empty list gives straight sides throughout.
    for (size_t i = 0; i < corners.size(); ++i)
      outline->addVertexAt(outline->numVerts(), corners[i], i < bulges.size() ? bulges[i] : 0.0);
    outline->setClosed(closed);
    return add(outline);
  }

  struct Call {
    AcGePoint3d point;
    std::uint8_t status;
  };
  std::vector<Call> polygonize(AcDbObjectId id) {
    std::vector<Call> calls;
    // The lambda captures nothing, so the list of calls travels through the user pointer. The
    // coordinates are copied out of p during the call.
    _ObjectAreaPolygonize(
        document, id,
        [](const double* p, std::uint8_t status, void* user) {
          static_cast<std::vector<Call>*>(user)->push_back({AcGePoint3d(p[0], p[1], p[2]), status});
        },
        0, &calls);
    return calls;
  }
};

const std::vector<AcGePoint2d> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(AreaOutlines, OutlinesByKindAndTheirCallbacks) {
  const AcDbObjectId square = hatchOf({kSquare});
  const AcDbObjectId face = add(new AcDbFace({0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}));
  const AcDbObjectId circle = add(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1));
  // The hatch gives 5 points for 4 corners because its closed loop repeats the first one; the face
  // gives its 4 corners without a repetition.
  const struct {
    const char* what;
    AcDbObjectId id;
    int points;
    AcGeVector3d normal;
  } cases[] = {{"square hatch", square, 5, AcGeVector3d::kZAxis},
               {"vertical face", face, 4, AcGeVector3d(0, -1, 0)},
               {"circle: no loop", circle, 0, {}},
               {"null id", AcDbObjectId(), 0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int count = _ObjectGetAreaPoints(document, c.id, nullptr);
    EXPECT_EQ(count, c.points) << "a null buffer only counts";
    // One element more than needed, all set to -7: the last one shows whether the copy stops at
    // the count.
    std::vector<TCADVec3> buffer(count + 1, TCADVec3{-7, -7, -7});
    EXPECT_EQ(_ObjectGetAreaPoints(document, c.id, buffer.data()), count);
    EXPECT_EQ(buffer[count].x, -7) << "nothing copied beyond the count";
    const std::vector<Call> calls = polygonize(c.id);
    // Without at least two points there is no outline, and the callback is not called at all, not
    // even for the normal.
    if (count < 2) {
      EXPECT_TRUE(calls.empty());
      continue;
    }
    // Three calls come on top of the points: the normal and the begin ahead of them, the end after
    // them. The square's 5 points make 8 calls.
    ASSERT_EQ(calls.size(), static_cast<size_t>(count + 3));
    EXPECT_EQ(calls.front().status, kPolygonizeNormal);
    // Parallel holds for the opposite direction too, so the sense of the normal is left open.
    EXPECT_TRUE(calls.front().point.asVector().isParallelTo(c.normal)) << calls.front().point.asVector().x;
    EXPECT_EQ(calls[1].status, kPolygonizeBegin);
    EXPECT_EQ(calls.back().status, kPolygonizeEnd);
    EXPECT_EQ(calls.back().point, AcGePoint3d(0, 0, 0));
    for (int i = 0; i < count; ++i) {
      EXPECT_EQ(calls[i + 2].point, AcGePoint3d(buffer[i].x, buffer[i].y, buffer[i].z));
      // The last point, and on the closed loop the first point's repetition.
      EXPECT_EQ(calls[i + 2].status, i == count - 1 ? kPolygonizeLastPoint : kPolygonizePoint) << i;
    }
  }
  EXPECT_EQ(openCount(), 0);
}

// Bulged loops are broken into points along their arcs, close to the arc and
// never beyond its ends.
TEST_F(AreaOutlines, BulgedHatchLoopsAreSampled) {
  auto* hatch = new AcDbHatch;
  AcGePoint2dArray vertices;
  for (const AcGePoint2d& p : kSquare) vertices.append(p);
  AcGeDoubleArray bulges;
  // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. It belongs to
  // the third side, from (10, 10) to (0, 10): centre (5, 10), radius 5, curving up beyond y = 10.
  for (double b : {0.0, 0.0, 1.0, 0.0}) bulges.append(b);
  hatch->appendLoop(AcDbHatch::kExternal, vertices, bulges);
  const AcDbObjectId id = add(hatch);
  const AcGePoint3dArray outline = _GetAreaPoints(db, id);
  // Straight sides alone would give 5 points, so more than 10 means that the arc was divided.
  ASSERT_GT(outline.length(), 10);
  EXPECT_EQ(outline.first(), outline.last());
  for (const AcGePoint3d& p : outline)
    if (p.y > 10 + 1e-9) EXPECT_NEAR(std::hypot(p.x - 5, p.y - 10), 5, 1e-9) << "on the semicircle";
}

TEST_F(AreaOutlines, MeasuresByKind) {
  // Half the circumference of radius 5, the length of the bulged side.
  const double semicircle = M_PI * 5;
  // A plane surface of a circle of radius 2: measured by the modeller, exactly.
  const auto surface = [&] {
    auto* made = new AcDbPlaneSurface;
    AcDbCircle circle({3, 3, 0}, AcGeVector3d::kZAxis, 2);
    AcDbVoidPtrArray curves, regions;
    // The array holds a plain pointer to the local circle, which has to live until the region is
    // made.
    curves.append(&circle);
    EXPECT_EQ(AcDbRegion::createFromCurves(curves, regions), eOk);
    // createFromCurves hands new regions to the caller; the unique_ptr frees this one once the
    // surface has been made from it.
    std::unique_ptr<AcDbRegion> region(static_cast<AcDbRegion*>(regions.at(0)));
    EXPECT_EQ(made->createFromRegion(region.get()), eOk);
    return add(made);
  };
  // The bulge adds half a disc of radius 5, 12.5 pi, to the square's 100, and its arc replaces one
  // side of 10. The face's outline does not return to its first corner, so three sides of length 1
  // give 3. Circle and surface share one shape, but the looser tolerance of the circle allows for
  // chords.
  const struct {
    const char* what;
    AcDbObjectId id;
    bool measured;
    double area, perimeter, tolerance;
  } cases[] = {
      {"square hatch", hatchOf({kSquare}), true, 100, 40, 1e-9},
      {"face", add(new AcDbFace({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0})), false, 0, 3, 1e-9},
      // The perimeter along the sampled outline: a little short of the arc.
      {"closed polyline with a bulge", polyline(kSquare, {0, 0, 1, 0}, true), true, 100 + M_PI * 12.5,
       30 + semicircle, 0.01},
      {"circle", add(new AcDbCircle({3, 3, 0}, AcGeVector3d::kZAxis, 2)), true, M_PI * 4, M_PI * 4, 0.01},
      {"plane surface", surface(), true, M_PI * 4, M_PI * 4, 1e-9},
      {"open polyline", polyline(kSquare, {}, false), false, 0, 0, 0},
      {"line", add(new AcDbLine({0, 0, 0}, {1, 0, 0})), false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both start at -1, so the zeros expected of the unmeasured kinds have to be written by the
    // call.
    double area = -1, perimeter = -1;
    AcGePoint3d point(1, 2, 3);
    EXPECT_EQ(_ObjectGetAreaProperties(document, c.id, area, perimeter, point), c.measured);
    // The tolerance grows with the area but does not fall below 1e-9, which keeps it usable where
    // 0 is expected: an area of 100 may be off by 1e-7.
    EXPECT_NEAR(area, c.area, 1e-9 * std::max(1.0, c.area));
    EXPECT_NEAR(perimeter, c.perimeter, c.tolerance);
    EXPECT_LE(perimeter, c.perimeter + 1e-9) << "chords never exceed their arcs";
    EXPECT_EQ(point, AcGePoint3d(0, 0, 0));
  }
  EXPECT_EQ(openCount(), 0);
}

// Loops that cross themselves make no region, so the hatch measures its own
// area and its outline's length, the step from loop to loop included.
TEST_F(AreaOutlines, HatchWithoutRegionMeasuresItsOutline) {
  // The first and third sides cross at (2, 2). The second shape is the same one moved by 10 in x.
  const std::vector<AcGePoint2d> bowTie = {{0, 0}, {4, 4}, {4, 0}, {0, 4}};
  const std::vector<AcGePoint2d> secondBowTie = {{10, 0}, {14, 4}, {14, 0}, {10, 4}};
  const AcDbObjectId id = hatchOf({bowTie, secondBowTie});
  read<AcDbHatch>(id, [](const AcDbHatch& hatch) {
    // The caller owns the region it gets, so a unique_ptr takes it even though null is expected.
    std::unique_ptr<AcDbRegion> region(hatch.getRegionArea());
    EXPECT_EQ(region, nullptr);
  });
  double area = -1, perimeter = -1;
  AcGePoint3d point;
  EXPECT_TRUE(_ObjectGetAreaProperties(document, id, area, perimeter, point));
  // Two sides of 4 and two diagonals of 4 * sqrt(2) make one closed loop. Each loop ends where it
  // began, so the step runs from (0, 0) to (10, 0) and adds 10.
  const double loop = 8 + 8 * std::sqrt(2.0);
  EXPECT_NEAR(perimeter, loop + 10 + loop, 1e-9) << "loop 0, the step to loop 1, loop 1";
  // Starts differently from area, so that two values nobody wrote could not compare equal.
  double hatchArea = -2;
  read<AcDbHatch>(id, [&](const AcDbHatch& hatch) { EXPECT_EQ(hatch.getArea(hatchArea), eOk); });
  EXPECT_EQ(area, hatchArea);
  EXPECT_EQ(openCount(), 0);
}

// Hatches with holes measure what GEOS measures of the same polygons.
TEST_F(AreaOutlines, HatchAreasWithHolesAgreeWithGeos) {
  const qortest::Geos geos;
  // The first loop of each shape is its outer edge, the others are holes that neither touch nor
  // overlap. The last shape measures 0.21 far from the origin: products of such coordinates are
  // near 2e10, where doubles lie about 4e-6 apart, so a sum over raw coordinates would miss the
  // tolerance of about 2e-10.
  const std::vector<std::vector<std::vector<AcGePoint2d>>> shapes = {
      {kSquare, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}},
      {{{0, 0}, {30, 0}, {35, 20}, {12, 28}, {-5, 15}}, {{5, 5}, {9, 5}, {7, 9}}, {{15, 10}, {25, 10}, {20, 18}}},
      {{{1e5, 2e5}, {1e5 + 0.7, 2e5}, {1e5 + 0.7, 2e5 + 0.3}, {1e5, 2e5 + 0.3}}},
  };
  for (const auto& loops : shapes) {
    double expected = 0;
    for (size_t i = 0; i < loops.size(); ++i) {
      GEOSGeometry* polygon = geos.polygon(loops[i]);
      // Holes count negative: the first shape gives 100 - 4 = 96.
      expected += (i == 0 ? 1 : -1) * geos.area(polygon);
      geos.destroy(polygon);
    }
    double area = 0, perimeter = 0;
    AcGePoint3d point;
    ASSERT_TRUE(_ObjectGetAreaProperties(document, hatchOf(loops), area, perimeter, point));
    EXPECT_NEAR(area, expected, 1e-9 * expected);
  }
}

TEST_F(AreaOutlines, LoopsOfPointsAreWritten) {
  AcDbHatch hatch;
  AcGePoint3dArray triangle;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 5), AcGePoint3d(4, 0, 5), AcGePoint3d(0, 3, 5)}) triangle.append(p);
  EXPECT_TRUE(_AppendAreaLoopPoints(&hatch, triangle));
  EXPECT_TRUE(triangle.isEmpty()) << "taken over";
  ASSERT_EQ(hatch.numLoops(), 1);
  EXPECT_EQ(hatch.loopTypeAt(0), AcDbHatch::kExternal | AcDbHatch::kPolyline);
  int type = 0;
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  ASSERT_EQ(hatch.getLoopAt(0, type, vertices, bulges), eOk);
  EXPECT_EQ(vertices.length(), 3);
  for (double b : bulges) EXPECT_EQ(b, 0.0);
  // The list was emptied by the first call, so these three points are all that the second loop
  // gets.
  for (const AcGePoint3d& p : {AcGePoint3d(1, 1, 0), AcGePoint3d(2, 1, 0), AcGePoint3d(1, 2, 0)}) triangle.append(p);
  EXPECT_TRUE(_AppendAreaLoopPoints(&hatch, triangle));
  EXPECT_EQ(hatch.loopTypeAt(1) & AcDbHatch::kExternal, 0) << "the second loop is no external one";

  AcDbFace face({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  AcGePoint3dArray six;
  // Two points more than a face has corners: the first four are taken and the rest changes
  // nothing.
  for (int i = 0; i < 6; ++i) six.append(AcGePoint3d(i, 10 * i, 1));
  EXPECT_TRUE(_AppendAreaLoopPoints(&face, six));
  for (std::uint16_t i = 0; i < 4; ++i) {
    AcGePoint3d corner;
    face.getVertexAt(i, corner);
    EXPECT_EQ(corner, AcGePoint3d(i, 10 * i, 1));
  }
  AcDbTrace trace({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0});
  AcGePoint3dArray two;
  two.append(AcGePoint3d(5, 5, 0));
  two.append(AcGePoint3d(6, 5, 0));
  EXPECT_TRUE(_AppendAreaLoopPoints(&trace, two));
  AcGePoint3d corner;
  trace.getPointAt(1, corner);
  EXPECT_EQ(corner, AcGePoint3d(6, 5, 0));
  // Two points reach corners 0 and 1, so corner 2 still has the value from the constructor.
  trace.getPointAt(2, corner);
  EXPECT_EQ(corner, AcGePoint3d(0, 1, 0)) << "corners without a point stay";

  AcGePoint3dArray none, some;
  some.append(AcGePoint3d(1, 1, 0));
  AcDbLine line({0, 0, 0}, {1, 0, 0});
  // Refused are an empty list, a null entity and a kind that has no loop to write.
  EXPECT_FALSE(_AppendAreaLoopPoints(&hatch, none));
  EXPECT_FALSE(_AppendAreaLoopPoints(nullptr, some));
  EXPECT_FALSE(_AppendAreaLoopPoints(&line, some));
}

}  // namespace

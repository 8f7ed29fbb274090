// Hatches, faces and traces in the drawing walk: loops rebuilt from moved
// copies, kept whole when one loop fails, associative hatches rebuilt from
// their moved boundaries, and the corner points of faces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../elements/ElementFixture.h"
#include "ProjPeers.h"
#include "elements/HatchLoopEdges.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"

namespace {

using namespace acad;
using gttest::ShiftEngine;

constexpr double kPi = 3.141592653589793;
// Two-dimensional, unlike the shift applied to whole elements, because hatch loops store plane
// points.
const AcGeVector2d kShift(1000, 2000);

class AreaWalk : public qortest::ElementTest {
 protected:
  std::unique_ptr<TGeoTrans> shift() { return gttest::shiftRun(document); }
  // A turn by 30 degrees with scale 1 and an offset of (1000, -500). Radii must survive it
  // unchanged while angles and directions do not, which a plain shift could not show.
  std::unique_ptr<TGeoTrans> turn30() { return gttest::sixParamRun(document, 1000, -500, 1, 30); }
  static AcGePoint2dArray points(std::initializer_list<AcGePoint2d> list) {
    AcGePoint2dArray a;
    for (const AcGePoint2d& p : list) a.append(p);
    return a;
  }
  static AcGeDoubleArray numbers(std::initializer_list<double> list) {
    AcGeDoubleArray a;
    for (double x : list) a.append(x);
    return a;
  }
  // Stores a hatch with an outer polyline loop and, unless the hole is empty, a second loop. The
  // hole is appended without bulges, so its sides are straight; the outer loop needs one bulge per
  // vertex.
  AcDbObjectId polylineHatch(const AcGePoint2dArray& outer, const AcGeDoubleArray& bulges,
                             const AcGePoint2dArray& hole) {
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    EXPECT_EQ(hatch->appendLoop(AcDbHatch::kExternal | AcDbHatch::kPolyline, outer, bulges), eOk);
    if (!hole.isEmpty()) {
      EXPECT_EQ(hatch->appendLoop(AcDbHatch::kPolyline, hole, {}), eOk);
    }
    return add(hatch);
  }
  // Takes over the curves it is given: they are deleted here once the loop has been appended, so
  // callers pass them straight from new and must not use them afterwards.
  AcDbObjectId edgeHatch(std::initializer_list<std::pair<AcGeCurve2d*, int>> edges) {
    auto* hatch = new AcDbHatch;
    hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
    AcGeVoidPointerArray curves;
    AcGeIntArray types;
    for (const auto& [curve, type] : edges) {
      curves.append(curve);
      types.append(type);
    }
    EXPECT_EQ(hatch->appendLoop(AcDbHatch::kExternal, curves, types), eOk);
    // The array holds plain void pointers, and deleting those without the cast would be undefined
    // behaviour.
    for (void* curve : curves) delete static_cast<AcGeCurve2d*>(curve);
    return add(hatch);
  }
  // Holds one of two forms: vertices and bulges for a polyline loop, or edges with their types for
  // the others. The fields of the unused form stay empty.
  struct Loop {
    int type = 0;
    AcGePoint2dArray vertices;
    AcGeDoubleArray bulges;
    std::vector<std::unique_ptr<AcGeCurve2d>> edges;
    std::vector<int> edgeTypes;
  };
  std::vector<Loop> loopsOf(AcDbObjectId id) {
    std::vector<Loop> loops;
    read<AcDbHatch>(id, [&](const AcDbHatch& h) {
      for (int i = 0; i < h.numLoops(); ++i) {
        Loop loop;
        // The type bit has to be tested first, because the two forms are read by different
        // overloads of getLoopAt.
        if (h.loopTypeAt(i) & AcDbHatch::kPolyline) {
          h.getLoopAt(i, loop.type, loop.vertices, loop.bulges);
        } else {
          AcGeVoidPointerArray edges;
          AcGeIntArray types;
          h.getLoopAt(i, loop.type, edges, types);
          for (int k = 0; k < edges.length(); ++k) {
            // The curves read from a hatch belong to the reader. Each one goes straight into a
            // unique_ptr, so they are freed together with the returned list.
            loop.edges.emplace_back(static_cast<AcGeCurve2d*>(edges[k]));
            loop.edgeTypes.push_back(types[k]);
          }
        }
        // Has to be a move, since a loop with owned edges can't be copied.
        loops.push_back(std::move(loop));
      }
    });
    return loops;
  }
  static void expectNear(const AcGePoint2d& got, const AcGePoint2d& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-6) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6) << what;
  }
};

// Bulges and holes kept; a hatch with a vertex outside the domain stays as it
// was, counted once, with the loop's message.
TEST_F(AreaWalk, PolylineLoopsMoveWithTheirBulgesOrTheHatchStaysWhole) {
  const AcGePoint2dArray outer = points({{0, 0}, {40, 0}, {40, 30}, {0, 30}});
  // A bulge is the tangent of a quarter of the arc's angle: 0.4 stands for about 87 degrees, and
  // the minus sign of -0.25 turns the arc the other way. Both signs are there so that a lost sign
  // shows up.
  const AcGeDoubleArray bulges = numbers({0.4, 0, -0.25, 0});
  const AcGePoint2dArray hole = points({{10, 10}, {20, 10}, {15, 20}});
  const AcDbObjectId moved = polylineHatch(outer, bulges, hole);
  // The outer loop is the good one and the bad vertex lies in the hole. By the time the hole
  // fails, the first loop has nothing wrong with it, yet it must not be left moved.
  const AcDbObjectId across = polylineHatch(outer, bulges, points({{10, 10}, {2e6, 10}, {15, 20}}));
  auto run = shift();
  clearPrinted();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 1);
  EXPECT_EQ(run->faultyClasses[L"AcDbHatch"], 1);
  EXPECT_NE(printed().find(L"TGeoTrans::DoTransHatchLoop: error transformation failed"), std::wstring::npos);
  const std::vector<Loop> loops = loopsOf(moved);
  // Two loops and not four: the moved ones have to replace the old ones and not be added to them.
  ASSERT_EQ(loops.size(), 2u);
  ASSERT_EQ(loops[0].vertices.length(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(loops[0].vertices[i], outer[i] + kShift) << i;
    // A bulge describes an angle and not a length, so a shift must hand it on exactly, without
    // rounding.
    EXPECT_EQ(loops[0].bulges[i], bulges[i]) << i;
  }
  ASSERT_EQ(loops[1].vertices.length(), 3);
  EXPECT_EQ(loops[1].vertices[2], hole[2] + kShift);
  const std::vector<Loop> kept = loopsOf(across);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].vertices[0], outer[0]);
  EXPECT_EQ(kept[1].vertices[1], AcGePoint2d(2e6, 10));
}

// Lines, a circular and an elliptic arc and a spline land on the images of
// their ends (a 30° turn); a hatch of one full circle stays a full circle.
TEST_F(AreaWalk, EdgeLoopsMoveEveryEdgeAndACircleStaysWhole) {
  const AcGePoint2d a(0, 0), b(40, 0), c(40, 20), d(20, 30), e(0, 20);
  // A spline of degree 2 with three control points needs 3 + 2 + 1 = 6 knots. Three equal knots at
  // each end make it start exactly in d and finish in e, which the comparison of the ends relies
  // on.
  AcGeKnotVector knots(numbers({0, 0, 0, 1, 1, 1}));
  auto* spline = new AcGeNurbCurve2d(2, knots, points({d, {10, 30}, e}));
  auto* arc = new AcGeCircArc2d(b, AcGePoint2d(45, 10), c);
  // A quarter of an ellipse from c to d about (20, 20).
  auto* ellipse = new AcGeEllipArc2d({20, 20}, AcGeVector2d(1, 0), AcGeVector2d(0, 1), 20, 10, 0, kPi / 2);
  // The edges form a closed chain a, b, c, d, e, a. A gap in it could bring in a repair line and
  // upset the expected count of five.
  const AcDbObjectId edges = edgeHatch({{new AcGeLineSeg2d(a, b), kHatchEdgeLine},
                                        {arc, kHatchEdgeCircArc},
                                        {ellipse, kHatchEdgeEllipArc},
                                        {spline, kHatchEdgeSpline},
                                        {new AcGeLineSeg2d(e, a), kHatchEdgeLine}});
  const AcDbObjectId circle = edgeHatch({{new AcGeCircArc2d({100, 100}, 5), kHatchEdgeCircArc}});
  auto run = turn30();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  // Takes the point by value because TransformPoint overwrites its arguments. The expected places
  // come from the run itself, so this test is about edges following the point transformation, not
  // about the transformation's own numbers.
  auto image = [&](AcGePoint2d p) {
    EXPECT_TRUE(run->TransformPoint(p.x, p.y, false));
    return p;
  };
  const std::vector<Loop> loops = loopsOf(edges);
  ASSERT_EQ(loops.size(), 1u);
  ASSERT_EQ(loops[0].edges.size(), 5u);
  // Six entries for five edges: edge i runs from ends[i] to ends[i + 1], and a is repeated to
  // close the ring.
  const AcGePoint2d ends[] = {a, b, c, d, e, a};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The edges were given in the order of their type codes 1 to 4, with a line again at the end,
    // so the expected codes are 1, 2, 3, 4, 1.
    EXPECT_EQ(loops[0].edgeTypes[i], int(i == 4 ? 1 : i + 1));
    AcGePoint2d start, end;
    _EdgeGetEndPoints(loops[0].edges[i].get(), loops[0].edgeTypes[i], start, end);
    expectNear(start, image(ends[i]), "start");
    expectNear(end, image(ends[i + 1]), "end");
  }
  const auto* moved = static_cast<const AcGeCircArc2d*>(loops[0].edges[1].get());
  // The ends alone don't fix an arc, since one curving to the other side has the same two. (45,
  // 10) is equally far from b and c and so is the middle of the arc.
  expectNear(moved->evalPoint((moved->startAng() + moved->endAng()) / 2), image({45, 10}), "arc middle");
  const auto* movedEllipse = static_cast<const AcGeEllipArc2d*>(loops[0].edges[2].get());
  EXPECT_NEAR(movedEllipse->majorRadius(), 20, 1e-9);
  EXPECT_NEAR(movedEllipse->minorRadius(), 10, 1e-9);

  const std::vector<Loop> circles = loopsOf(circle);
  ASSERT_EQ(circles.size(), 1u);
  ASSERT_EQ(circles[0].edges.size(), 1u);
  const auto* full = static_cast<const AcGeCircArc2d*>(circles[0].edges[0].get());
  // Start and end of a full circle are the same point, so the ends can't tell it from an arc of no
  // length. The angle span can.
  EXPECT_NEAR(full->endAng() - full->startAng(), 2 * kPi, 1e-12);
  expectNear(full->center(), image({100, 100}), "circle centre");
  EXPECT_NEAR(full->radius(), 5, 1e-9);
}

// An edge of another type is left out of the rebuilt loop; the gap it leaves
// is closed by the loop repair.
TEST_F(AreaWalk, AnEdgeOfAnotherTypeIsDropped) {
  auto run = shift();
  // A hatch outside the drawing is enough here, because the loop handler is called directly and
  // given the edges that the walk would otherwise read.
  AcDbHatch hatch;
  AcGeVoidPointerArray edges;
  AcGeIntArray types;
  edges.append(new AcGeLineSeg2d({0, 0}, {10, 0}));
  types.append(kHatchEdgeLine);
  edges.append(new AcGeLineSeg2d({10, 0}, {10, 10}));
  // The curve is an ordinary line, so it is the type number and not the curve's class that gets it
  // dropped.
  types.append(7);
  edges.append(new AcGeLineSeg2d({10, 10}, {0, 0}));
  types.append(kHatchEdgeLine);
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  ASSERT_TRUE(run->DoTransHatchLoop(document, &hatch, AcDbHatch::kExternal, 0, edges, types, vertices, bulges, false));
  // Ownership passes with the call: the handler frees the curves and empties the array, so the
  // test must not delete them.
  EXPECT_TRUE(edges.isEmpty()) << "the read edges are the handler's";
  ASSERT_EQ(hatch.numLoops(), 1);
  int type = 0;
  AcGeVoidPointerArray loop;
  AcGeIntArray loopTypes;
  hatch.getLoopAt(0, type, loop, loopTypes);
  // The remaining edges leave (10, 0) to (10, 10) open. The repair fills it with a straight line,
  // which is why the types below are all lines.
  EXPECT_EQ(loop.length(), 3) << "two moved edges and the repair line";
  for (int i = 0; i < loopTypes.length(); ++i) EXPECT_EQ(loopTypes[i], kHatchEdgeLine);
  for (void* edge : loop) delete static_cast<AcGeCurve2d*>(edge);
}

// With circleMode set a hatch with circular edges stays as it was, counted
// once, and each edge says so.
TEST_F(AreaWalk, CircleModeKeepsAHatchWithArcsAndSaysSoPerEdge) {
  // Two half circles that together close the loop, so there are two circular edges to be refused.
  const AcDbObjectId id = edgeHatch({{new AcGeCircArc2d({0, 0}, 5, 0, kPi), kHatchEdgeCircArc},
                                     {new AcGeCircArc2d({0, 0}, 5, kPi, 2 * kPi), kHatchEdgeCircArc}});
  auto run = shift();
  run->SetParams(1, 0, 0);
  clearPrinted();
  run->DoTransModelSpace(document, false, L"");
  EXPECT_EQ(run->faultyCount, 1);
  const std::wstring text = printed(), message = L"TGeoTrans::DoTransCircle: TTransParCircles not implemented";
  // Searches three times to pin the number at exactly two: one message per edge. A handler that
  // stopped at the first refused edge would print just one.
  const size_t first = text.find(message);
  ASSERT_NE(first, std::wstring::npos) << text;
  const size_t second = text.find(message, first + 1);
  EXPECT_NE(second, std::wstring::npos) << text;
  EXPECT_EQ(text.find(message, second + 1), std::wstring::npos) << text;
  const std::vector<Loop> loops = loopsOf(id);
  ASSERT_EQ(loops.size(), 1u);
  expectNear(static_cast<const AcGeCircArc2d*>(loops[0].edges[0].get())->center(), {0, 0}, "unchanged");
}

// An associative hatch is left by the dispatch and rebuilt from its moved
// boundary after the walk.
TEST_F(AreaWalk, AnAssociativeHatchFollowsItsMovedBoundary) {
  auto* square = new AcDbPolyline;
  const AcGePoint2d corners[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (unsigned i = 0; i < 4; ++i) square->addVertexAt(i, corners[i]);
  square->setClosed(true);
  const AcDbObjectId boundary = add(square);
  auto* hatch = new AcDbHatch;
  hatch->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  const AcDbObjectId id = add(hatch);
  {
    // The hatch is stored first and opened again, since its loop refers to the boundary by object
    // id. The associative flag is set before the loop is appended.
    AcDbHatch* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, id, kForWrite), eOk);
    open->setAssociative(true);
    AcDbObjectIdArray ids;
    ids.append(boundary);
    ASSERT_EQ(open->appendLoop(AcDbHatch::kExternal, ids), eOk);
    open->close();
  }
  auto run = shift();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 0);
  const std::vector<Loop> loops = loopsOf(id);
  ASSERT_EQ(loops.size(), 1u);
  AcDbExtents box;
  read<AcDbHatch>(id, [&](const AcDbHatch& h) {
    // The hatch must still be tied to its boundary; a copy with fixed loops would have the right
    // extents as well.
    EXPECT_TRUE(h.associative());
    EXPECT_EQ(h.getGeomExtents(box), eOk);
  });
  // The square from 0 to 10 moves to x from 1000 and y up to 2010. A hatch moved once by itself
  // and once through its boundary would lie a further shift away.
  EXPECT_NEAR(box.minPoint().x, 1000, 1e-9);
  EXPECT_NEAR(box.maxPoint().y, 2010, 1e-9);
}

// Faces and traces move by their corners; a face with one corner outside the
// domain stays, listed as faulty under its class.
TEST_F(AreaWalk, FacesAndTracesMoveByTheirCorners) {
  // Four different heights, so that a corner swapped with another or a lost z is noticed. The
  // shift leaves z alone, so corner 2 becomes (1010, 2010, 3).
  const AcDbObjectId face = add(new AcDbFace({0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}));
  const AcDbObjectId trace = add(new AcDbTrace({0, 0, 0}, {4, 0, 0}, {0, 1, 0}, {4, 1, 0}));
  const AcDbObjectId across = add(new AcDbFace({0, 0, 0}, {2e6, 0, 0}, {10, 10, 0}, {0, 10, 0}));
  auto run = shift();
  clearPrinted();
  ASSERT_TRUE(run->DoTransModelSpace(document, false, L""));
  EXPECT_EQ(run->faultyCount, 1);
  // Looks for the line in the printed summary, with its indentation, so a change of that format
  // has to be followed here.
  EXPECT_NE(printed().find(L"  AcDbFace: 1"), std::wstring::npos) << printed();
  read<AcDbFace>(face, [&](const AcDbFace& f) {
    AcGePoint3d p;
    f.getVertexAt(2, p);
    EXPECT_EQ(p, AcGePoint3d(1010, 2010, 3));
  });
  read<AcDbTrace>(trace, [&](const AcDbTrace& t) {
    AcGePoint3d p;
    t.getPointAt(3, p);
    EXPECT_EQ(p, AcGePoint3d(1004, 2001, 0));
  });
  // Corner 0 could be transformed and comes before the refused corner 1, so it is the one that
  // would give away a partial move.
  read<AcDbFace>(across, [&](const AcDbFace& f) {
    AcGePoint3d p;
    f.getVertexAt(0, p);
    EXPECT_EQ(p, AcGePoint3d(0, 0, 0));
  });
}

// One edge copied by its type and moved; another type, no curve or no place
// for the copy answers false and hands nothing out.
TEST_F(AreaWalk, AHatchEdgeIsCopiedByItsTypeAndMoved) {
  auto run = shift();
  // Degree 1 with two control points needs four knots; doubled at each end, they make the spline
  // start exactly in (0, 0).
  AcGeKnotVector knots(numbers({0, 0, 1, 1}));
  const AcGeLineSeg2d line({0, 0}, {10, 0});
  const AcGeCircArc2d arc({0, 0}, 5, 0, kPi / 2);
  const AcGeEllipArc2d ellipse({0, 0}, AcGeVector2d(1, 0), AcGeVector2d(0, 1), 8, 4, 0, kPi);
  const AcGeNurbCurve2d spline(1, knots, points({{0, 0}, {3, 4}}));
  const struct {
    const AcGeCurve2d* curve;
    int type;
    bool copied;
    // The expected start is the curve's own start plus the shift: the arc begins at (5, 0) and so
    // lands on (1005, 2000), the ellipse at (8, 0) and lands on (1008, 2000).
    AcGePoint2d start;
  } cases[] = {{&line, kHatchEdgeLine, true, {1000, 2000}},  {&arc, kHatchEdgeCircArc, true, {1005, 2000}},
               {&ellipse, kHatchEdgeEllipArc, true, {1008, 2000}}, {&spline, kHatchEdgeSpline, true, {1000, 2000}},
               {&line, 7, false, {}},                               {nullptr, kHatchEdgeLine, false, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Set to null before each call, so that the check below can tell whether a refused edge left
    // the output untouched.
    AcGeCurve2d* copy = nullptr;
    EXPECT_EQ(run->DoTransHatchEdge(document, c.curve, c.type, &copy, false), c.copied);
    EXPECT_EQ(copy != nullptr, c.copied);
    if (!copy) continue;
    AcGePoint2d start, end;
    _EdgeGetEndPoints(copy, c.type, start, end);
    expectNear(start, c.start, "start");
    // The copy belongs to the caller. The source curves are local objects and must not be deleted.
    delete copy;
  }
  // Kept out of the table, because the loop there always passes a valid place for the copy.
  EXPECT_FALSE(run->DoTransHatchEdge(document, &line, kHatchEdgeLine, nullptr, false));
}

}  // namespace

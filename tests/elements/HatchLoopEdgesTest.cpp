// Hatch loops taken apart for the geo-transformation, and the repair of edge
// loops whose pieces no longer meet: zero-length lines dropped, open ends
// bridged by lines behind the edge they start from, the global tolerance put
// back on every way out.
#include "elements/HatchLoopEdges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/acad/DbHatch.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"

namespace {

using namespace acad;

// Owns the edges of a loop, as the geo-transformation does.
struct EdgeLoop {
  AcGeVoidPointerArray edges;
  AcGeIntArray types;
  ~EdgeLoop() { clear(); }
  void clear() {
    for (void* edge : edges) delete static_cast<AcGeCurve2d*>(edge);
    edges.setLogicalLength(0);
    types.setLogicalLength(0);
  }
  EdgeLoop& line(AcGePoint2d from, AcGePoint2d to) { return add(new AcGeLineSeg2d(from, to), kHatchEdgeLine); }
  EdgeLoop& arc(AcGePoint2d centre, double radius, double start, double end) {
    return add(new AcGeCircArc2d(centre, radius, start, end, AcGeVector2d::kXAxis, true), kHatchEdgeCircArc);
  }
  EdgeLoop& add(AcGeCurve2d* curve, int type) {
    edges.append(curve);
    types.append(type);
    return *this;
  }
  // Each edge as "type start end".
  std::vector<std::string> describe() const {
    std::vector<std::string> out;
    for (int i = 0; i < edges.length(); ++i) {
      AcGePoint2d start(NAN, NAN), end(NAN, NAN);
      _EdgeGetEndPoints(edges[i], types[i], start, end);
      char text[160];
      const auto clean = [](double v) { return std::fabs(v) < 5e-7 ? 0.0 : v; };
      std::snprintf(text, sizeof text, "%d %.6f,%.6f %.6f,%.6f", types[i], clean(start.x), clean(start.y),
                    clean(end.x), clean(end.y));
      out.push_back(text);
    }
    return out;
  }
};

class HatchLoopEdges : public ::testing::Test {
 protected:
  // An unusual tolerance, so that a call that does not restore it shows.
  void SetUp() override {
    saved = AcGeContext::gTol.equalPoint();
    AcGeContext::gTol.setEqualPoint(1e-6);
  }
  void TearDown() override {
    EXPECT_EQ(AcGeContext::gTol.equalPoint(), 1e-6) << "restored";
    AcGeContext::gTol.setEqualPoint(saved);
  }
  double saved = 0;
};

TEST_F(HatchLoopEdges, AClosedRectangleGetsNoEdge) {
  EdgeLoop loop;
  // Corners meet within 1e-8, not exactly.
  loop.line({0, 0}, {4, 0}).line({4, 5e-9}, {4, 3}).line({4, 3}, {0, 3}).line({0, 3}, {0, 5e-9});
  const std::vector<std::string> before = loop.describe();
  _HatchCloseLoopGaps(loop.edges, loop.types);
  EXPECT_EQ(loop.describe(), before);
}

TEST_F(HatchLoopEdges, OpenEndsAreBridgedBehindTheirEdge) {
  const struct {
    const char* what;
    std::function<void(EdgeLoop&)> make;
    std::vector<std::string> expected;
  } cases[] = {
      {"two arcs 0.001 apart",
       [](EdgeLoop& l) { l.arc({0, 0}, 1, 0, M_PI).arc({-0.0005, 0}, 1.0005, M_PI, 2 * M_PI); },
       {"2 1.000000,0.000000 -1.000000,0.000000", "1 -1.000000,0.000000 -1.001000,0.000000",
        "2 -1.001000,0.000000 1.000000,0.000000"}},
      {"a zero-length line goes with its type",
       [](EdgeLoop& l) { l.line({0, 0}, {2, 0}).line({2, 0}, {2, 0}).line({2, 0}, {0, 2}).line({0, 2}, {0, 0}); },
       {"1 0.000000,0.000000 2.000000,0.000000", "1 2.000000,0.000000 0.000000,2.000000",
        "1 0.000000,2.000000 0.000000,0.000000"}},
      // Shorter than the tolerance in force when the walk begins: zero length.
      {"a line shorter than the caller's tolerance",
       [](EdgeLoop& l) { l.line({0, 0}, {2, 0}).line({2, 0}, {2, 1e-7}).line({2, 0}, {0, 0}); },
       {"1 0.000000,0.000000 2.000000,0.000000", "1 2.000000,0.000000 0.000000,0.000000"}},
      {"a spline joins by its control points",
       [](EdgeLoop& l) {
         AcGePoint2dArray points;
         for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(1, 2), AcGePoint2d(2, 0)}) points.append(p);
         AcGeDoubleArray knots;
         for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
         l.add(new AcGeNurbCurve2d(2, AcGeKnotVector(knots), points), kHatchEdgeSpline).line({2, 0.5}, {0, 0});
       },
       {"4 0.000000,0.000000 2.000000,0.000000", "1 2.000000,0.000000 2.000000,0.500000",
        "1 2.000000,0.500000 0.000000,0.000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EdgeLoop loop;
    c.make(loop);
    _HatchCloseLoopGaps(loop.edges, loop.types);
    EXPECT_EQ(loop.describe(), c.expected);
  }
}

TEST_F(HatchLoopEdges, ArraysOfDifferentLengthsStayAsTheyAre) {
  EdgeLoop loop;
  loop.line({0, 0}, {1, 0}).line({1, 0}, {1, 0}).line({5, 5}, {6, 6});
  loop.types.removeAt(2);
  _HatchCloseLoopGaps(loop.edges, loop.types);
  EXPECT_EQ(loop.edges.length(), 3);
  EXPECT_EQ(loop.types.length(), 2);
  loop.types.append(kHatchEdgeLine);
}

TEST_F(HatchLoopEdges, EndPointsByType) {
  AcGeEllipArc2d ellipse({1, 1}, AcGeVector2d::kXAxis, AcGeVector2d::kYAxis, 2, 1, 0, M_PI / 2);
  AcGeLineSeg2d line({3, 4}, {5, 6});
  AcGePoint2d start(7, 7), end(7, 7);
  _EdgeGetEndPoints(&ellipse, kHatchEdgeEllipArc, start, end);
  EXPECT_TRUE(start.isEqualTo({3, 1}));
  EXPECT_TRUE(end.isEqualTo({1, 2}));
  start = end = AcGePoint2d(7, 7);
  _EdgeGetEndPoints(&line, 9, start, end);
  EXPECT_EQ(start, AcGePoint2d(7, 7)) << "an unknown type leaves the outputs";
  EXPECT_EQ(end, AcGePoint2d(7, 7));
}

TEST_F(HatchLoopEdges, LoopsTakenApartByKind) {
  AcDbHatch hatch;
  AcGePoint2dArray vertices;
  AcGeDoubleArray bulges;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 4)}) vertices.append(p);
  for (double b : {0.0, 0.5, 0.0}) bulges.append(b);
  ASSERT_EQ(hatch.appendLoop(AcDbHatch::kExternal, vertices, bulges), eOk);
  EdgeLoop source;
  source.line({10, 0}, {12, 0}).arc({11, 0}, 1, 0, M_PI);
  ASSERT_EQ(hatch.appendLoop(AcDbHatch::kDefault, source.edges, source.types), eOk);

  AcGePoint2dArray gotVertices;
  AcGeDoubleArray gotBulges;
  EXPECT_TRUE(_HatchGetPolylineLoop(&hatch, 0, gotVertices, gotBulges));
  EXPECT_EQ(gotVertices, vertices);
  EXPECT_EQ(gotBulges, bulges);
  EXPECT_FALSE(_HatchGetPolylineLoop(&hatch, 1, gotVertices, gotBulges));
  EXPECT_TRUE(gotVertices.isEmpty());
  EXPECT_TRUE(gotBulges.isEmpty());
  EXPECT_FALSE(_HatchGetPolylineLoop(nullptr, 0, gotVertices, gotBulges));

  EdgeLoop got;
  _HatchGetEdgeLoop(&hatch, 1, got.edges, got.types);
  EXPECT_EQ(got.describe(), source.describe());
  EXPECT_NE(got.edges[0], source.edges[0]) << "copies";
  got.clear();  // the copies are the caller's to delete
  _HatchGetEdgeLoop(&hatch, 0, got.edges, got.types);
  EXPECT_TRUE(got.edges.isEmpty()) << "a polyline loop gives no edges";
  EXPECT_TRUE(got.types.isEmpty());
  _HatchGetEdgeLoop(&hatch, 5, got.edges, got.types);
  EXPECT_TRUE(got.edges.isEmpty());
  _HatchGetEdgeLoop(nullptr, 0, got.edges, got.types);
  EXPECT_TRUE(got.edges.isEmpty());
}

}  // namespace

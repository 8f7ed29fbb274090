// The surface bridge beside CGAL: the triangles under a point (inside, on an
// edge, at a vertex, outside), in a polygon and of the whole surface, built
// by CGAL from the surface's own points; and every call's failures.
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "BridgeFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/bridge/Orvane/OvDgm.h"
#include "platform/civil/CivilObjects.h"

namespace {

using namespace bridgetest;
using acad::AcGePoint3d;

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vertex = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, CGAL::Triangulation_data_structure_2<Vertex>>;
using Key = std::array<int, 3>;  // a triangle by its sorted point numbers
using Keys = std::set<Key>;

Key sorted(int a, int b, int c) {
  Key k{a, b, c};
  std::sort(k.begin(), k.end());
  return k;
}

// The peer: CGAL's triangulation of the surface's points, in the test's own
// insertion order.
struct Peer {
  explicit Peer(const std::vector<AcGePoint3d>& points) {
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
      triangulation.insert(Kernel::Point_2(points[i].x, points[i].y))->info() = i;
      number[{points[i].x, points[i].y}] = i;
    }
  }
  static Key key(Delaunay::Face_handle face) {
    return sorted(face->vertex(0)->info(), face->vertex(1)->info(), face->vertex(2)->info());
  }
  // The faces that hold the point: located face, both faces of an edge, all
  // faces around a vertex; none outside.
  Keys at(double x, double y) const {
    Delaunay::Locate_type type;
    int li = 0;
    const Delaunay::Face_handle face = triangulation.locate(Kernel::Point_2(x, y), type, li);
    Keys keys;
    auto add = [&](Delaunay::Face_handle f) {
      if (!triangulation.is_infinite(f)) keys.insert(key(f));
    };
    switch (type) {
      case Delaunay::FACE:
        add(face);
        break;
      case Delaunay::EDGE:
        add(face);
        add(face->neighbor(li));
        break;
      case Delaunay::VERTEX: {
        auto circulator = triangulation.incident_faces(face->vertex(li)), done = circulator;
        do add(circulator);
        while (++circulator != done);
        break;
      }
      default:
        break;
    }
    return keys;
  }
  // Triangles as the bridge hands them out, by the numbers of their corners.
  Keys keys(const std::vector<double>& X, const std::vector<double>& Y) const {
    Keys keys;
    for (std::size_t i = 0; i + 2 < X.size(); i += 3)
      keys.insert(sorted(number.at({X[i], Y[i]}), number.at({X[i + 1], Y[i + 1]}), number.at({X[i + 2], Y[i + 2]})));
    return keys;
  }
  Delaunay triangulation;
  std::map<std::pair<double, double>, int> number;
};

// Points of integer coordinates: vertices and the midpoints of edges are
// exact, so CGAL's exact predicates and the bridge see the same places.
std::vector<AcGePoint3d> integerPoints(int count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> coordinate(0, 1000000), height(0, 50000);
  std::vector<AcGePoint3d> points;
  std::set<std::pair<int, int>> seen;
  while (static_cast<int>(points.size()) < count) {
    const int x = coordinate(random), y = coordinate(random);
    if (seen.emplace(x, y).second) points.emplace_back(x, y, height(random) / 100.0);
  }
  return points;
}

class DgmBridge : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    surface = civil::addTinSurface(database, L"Gelände", integerPoints(4000, 7));
    ASSERT_FALSE(surface.isNull());
  }
  acad::AcDbObjectId surface;
  OV_Dgm dgm;
};

TEST_F(DgmBridge, AllTrianglesAreCgalsInTheSurfacesOwnOrder) {
  const Peer peer(civil::surfacePoints(surface));
  std::int64_t count = 0;
  ASSERT_TRUE(dgm.TrianglesCount(doc, id(surface), count));
  EXPECT_EQ(count, static_cast<std::int64_t>(peer.triangulation.number_of_faces()));

  std::vector<double> X, Y, Z;
  ASSERT_TRUE(dgm.Triangles(doc, id(surface), X, Y, Z));
  ASSERT_EQ(X.size(), 3 * static_cast<std::size_t>(count));
  ASSERT_EQ(Y.size(), X.size());
  ASSERT_EQ(Z.size(), X.size());
  Keys faces;
  for (auto face = peer.triangulation.finite_faces_begin(); face != peer.triangulation.finite_faces_end(); ++face)
    faces.insert(Peer::key(face));
  EXPECT_EQ(peer.keys(X, Y), faces);

  const std::vector<AcGePoint3d> points = civil::surfacePoints(surface);
  const std::vector<civil::Triangle> own = civil::surfaceTriangles(surface);
  for (std::size_t t = 0; t < own.size(); ++t) {
    const int corners[3] = {own[t].a, own[t].b, own[t].c};
    for (int k = 0; k < 3; ++k) {
      const AcGePoint3d& p = points[corners[k]];
      ASSERT_EQ((std::array{X[3 * t + k], Y[3 * t + k], Z[3 * t + k]}), (std::array{p.x, p.y, p.z})) << t;
    }
  }
}

TEST_F(DgmBridge, TrianglesUnderAPointAreCgalsLocatedFaces) {
  const Peer peer(civil::surfacePoints(surface));
  std::vector<std::pair<double, double>> queries;
  std::mt19937 random(11);
  std::uniform_real_distribution<double> coordinate(-20000, 1020000);  // some outside the hull
  for (int i = 0; i < 4000; ++i) queries.emplace_back(coordinate(random), coordinate(random));
  int n = 0;
  for (auto face = peer.triangulation.finite_faces_begin(); face != peer.triangulation.finite_faces_end(); ++face) {
    if (n++ % 3) continue;
    const Kernel::Point_2 a = face->vertex(0)->point(), b = face->vertex(1)->point();
    queries.emplace_back(a.x(), a.y());                              // a vertex
    queries.emplace_back((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);  // on an edge
  }
  queries.resize(10000, {500000.5, 500000.25});

  std::map<std::size_t, int> byCount;  // how many triangles a query met
  for (const auto& [x, y] : queries) {
    const Keys expected = peer.at(x, y);
    ++byCount[expected.size()];
    std::vector<double> X, Y, Z;
    ASSERT_EQ(dgm.TrianglesByPoint(doc, id(surface), x, y, X, Y, Z), !expected.empty()) << x << " " << y;
    EXPECT_EQ(peer.keys(X, Y), expected) << x << " " << y;
    double corners[9];
    ASSERT_EQ(dgm.TrianglePointsByPoint(doc, id(surface), x, y, corners), !expected.empty()) << x << " " << y;
    if (expected.empty()) continue;
    const Key one = *peer.keys({corners[0], corners[3], corners[6]}, {corners[1], corners[4], corners[7]}).begin();
    EXPECT_TRUE(expected.count(one)) << x << " " << y;
  }
  EXPECT_GT(byCount[0], 100) << "outside";
  EXPECT_GT(byCount[1], 3000) << "inside a triangle";
  EXPECT_GT(byCount[2], 1000) << "on an edge";
  int atVertex = 0;
  for (const auto& [triangles, queriesMet] : byCount) atVertex += triangles >= 3 ? queriesMet : 0;
  EXPECT_GT(atVertex, 500) << "at a vertex";
}

TEST_F(DgmBridge, TrianglesOnAPolygonHaveACornerInside) {
  const Peer peer(civil::surfacePoints(surface));
  // A concave outline whose corners lie on surface points, so that the
  // boundary case is met.
  const std::vector<AcGePoint3d> points = civil::surfacePoints(surface);
  const AcGePoint3d& p = points[0];
  const std::vector<std::pair<double, double>> outline = {{200000, 200000}, {800000, 200000}, {800000, 800000},
                                                          {500000, 400000}, {p.x, p.y},       {200000, 800000}};
  CGAL::Polygon_2<Kernel> polygon;
  std::vector<double> PX, PY, PZ;
  for (const auto& [x, y] : outline) {
    polygon.push_back(Kernel::Point_2(x, y));
    PX.push_back(x), PY.push_back(y), PZ.push_back(0);
  }
  Keys expected;
  for (auto face = peer.triangulation.finite_faces_begin(); face != peer.triangulation.finite_faces_end(); ++face)
    for (int k = 0; k < 3; ++k)
      if (polygon.bounded_side(face->vertex(k)->point()) != CGAL::ON_UNBOUNDED_SIDE) expected.insert(Peer::key(face));

  std::array<std::vector<double>, 9> corners;
  ASSERT_TRUE(dgm.TrianglesOnPolygon(doc, id(surface), PX, PY, PZ, corners));
  for (const std::vector<double>& sequence : corners) ASSERT_EQ(sequence.size(), corners[0].size());
  std::vector<double> X, Y;
  for (std::size_t t = 0; t < corners[0].size(); ++t)
    for (int k = 0; k < 3; ++k) X.push_back(corners[3 * k][t]), Y.push_back(corners[3 * k + 1][t]);
  EXPECT_EQ(peer.keys(X, Y), expected);
  EXPECT_GT(expected.size(), 1000u);

  // Too few corners, or sequences of unequal length.
  EXPECT_FALSE(dgm.TrianglesOnPolygon(doc, id(surface), {0, 1}, {0, 1}, {0, 0}, corners));
  EXPECT_FALSE(dgm.TrianglesOnPolygon(doc, id(surface), {0, 1, 1}, {0, 1, 0}, {0, 0}, corners));
  // Away from the surface: nothing, and no failure.
  ASSERT_TRUE(dgm.TrianglesOnPolygon(doc, id(surface), {-10, -5, -5}, {-10, -10, -5}, {0, 0, 0}, corners));
  EXPECT_TRUE(corners[0].empty());
}

TEST_F(DgmBridge, AChangedSurfaceIsLocatedAnew) {
  std::vector<double> X, Y, Z;
  ASSERT_TRUE(dgm.TrianglesByPoint(doc, id(surface), 500000.5, 500000.25, X, Y, Z));
  ASSERT_TRUE(civil::addSurfaceHole(
      surface, {{400000, 400000, 0}, {600000, 400000, 0}, {600000, 600000, 0}, {400000, 600000, 0}}));
  EXPECT_FALSE(dgm.TrianglesByPoint(doc, id(surface), 500000.5, 500000.25, X, Y, Z));
  double corners[9];
  EXPECT_FALSE(dgm.TrianglePointsByPoint(doc, id(surface), 500000.5, 500000.25, corners));
}

TEST_F(DgmBridge, ATriangleCornerThatIsNoPointAnswersFalse) {
  civil::withObject<civil::AeccDbSurfaceTin>(surface, acad::kForWrite, [](civil::AeccDbSurfaceTin& s) {
    s.edit().triangles.insert(s.edit().triangles.end(), {0, 1, 4000});
  });
  std::vector<double> X, Y, Z;
  double corners[9];
  std::array<std::vector<double>, 9> nine;
  EXPECT_FALSE(dgm.TrianglesByPoint(doc, id(surface), 500000.5, 500000.25, X, Y, Z));
  EXPECT_FALSE(dgm.TrianglePointsByPoint(doc, id(surface), 500000.5, 500000.25, corners));
  EXPECT_FALSE(dgm.Triangles(doc, id(surface), X, Y, Z));
  EXPECT_FALSE(dgm.TrianglesOnPolygon(doc, id(surface), {0, 1000000, 0}, {0, 0, 1000000}, {0, 0, 0}, nine));
}

// Every call answers false for a call asked to fail, a document that is none,
// a missing object and an object of another kind, and true once it may.
TEST_F(DgmBridge, FailuresAnswerFalse) {
  std::vector<double> X, Y, Z;
  double corners[9];
  std::array<std::vector<double>, 9> nine;
  std::int64_t count = 0;
  const std::vector<double> PX = {0, 1000000, 0}, PY = {0, 0, 1000000}, PZ = {0, 0, 0};
  using Call = std::function<bool(std::int64_t, std::int64_t)>;
  const std::pair<const wchar_t*, Call> calls[] = {
      {L"OV_Dgm::TrianglePointsByPoint",
       [&](std::int64_t d, std::int64_t s) { return dgm.TrianglePointsByPoint(d, s, 500000.5, 500000.25, corners); }},
      {L"OV_Dgm::TrianglesByPoint",
       [&](std::int64_t d, std::int64_t s) { return dgm.TrianglesByPoint(d, s, 500000.5, 500000.25, X, Y, Z); }},
      {L"OV_Dgm::TrianglesOnPolygon",
       [&](std::int64_t d, std::int64_t s) { return dgm.TrianglesOnPolygon(d, s, PX, PY, PZ, nine); }},
      {L"OV_Dgm::Triangles", [&](std::int64_t d, std::int64_t s) { return dgm.Triangles(d, s, X, Y, Z); }},
      {L"OV_Dgm::TrianglesCount", [&](std::int64_t d, std::int64_t s) { return dgm.TrianglesCount(d, s, count); }},
  };
  civil::CogoPoint cogo;
  cogo.number = 1;
  const acad::AcDbObjectId point = civil::addCogoPoint(database, cogo);
  const acad::AcDbObjectId erased = civil::addTinSurface(database, L"weg", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  acad::AcDbObject* object = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(object, erased, acad::kForWrite), acad::eOk);
  object->erase();
  object->close();
  acad::AcApDocument* other = acad::AcApDocManager::instance().newDocument();
  const acad::AcDbObjectId foreign = civil::addTinSurface(other->database(), L"fremd", integerPoints(10, 3));

  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(testing::Message() << acad::toUtf8(name));
    civil::failOnce(name);
    EXPECT_FALSE(call(doc, id(surface))) << "asked to fail";
    EXPECT_TRUE(call(doc, id(surface))) << "once";
    EXPECT_FALSE(call(0, id(surface))) << "no document";
    EXPECT_FALSE(call(doc + 8, id(surface))) << "no document there";
    EXPECT_FALSE(call(doc, 0)) << "null id";
    EXPECT_FALSE(call(doc, id(erased))) << "erased";
    EXPECT_FALSE(call(doc, id(point))) << "not a surface";
    EXPECT_FALSE(call(doc, id(foreign))) << "of another drawing";
    EXPECT_FALSE(call(doc, 0x123456789)) << "no id";
  }
  EXPECT_FALSE(dgm.TrianglePointsByPoint(doc, id(surface), 500000.5, 500000.25, nullptr));
}

}  // namespace

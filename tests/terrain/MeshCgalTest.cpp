// A CGAL Delaunay triangulation drawn as 3D faces and read as a mesh, checked
// against CGAL itself: the vertices, the triangle under random points
// (CGAL's locate), the neighbour across every edge (CGAL's neighbor) and the
// contour pieces of five levels (CGAL's exact intersection of each face with
// the level's plane).
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <variant>

#include "terrain/CgalTerrain.h"
#include "terrain/Mesh.h"
#include "terrain/MeshFixture.h"

namespace {

using acad::AcGePoint2d;
using acad::AcGePoint3d;
using qortest::CgalDelaunay;
using Face = CgalDelaunay::Face_handle;

using CornerKey = qortest::PlanCornerKey;
using qortest::planKeyOf;
CornerKey keyOf(const TTriangle* t) {
  return planKeyOf(t->getCorner(0)->toPoint(), t->getCorner(1)->toPoint(), t->getCorner(2)->toPoint());
}
CornerKey keyOf(const Face& f) { return planKeyOf(f); }

class MeshBesideCgal : public qortest::MeshTest {
 protected:
  static constexpr double kSide = 1000;

  void SetUp() override {
    MeshTest::SetUp();
    const auto points = qortest::terrainPoints(20000, kSide, 11);
    triangulation.insert(points.begin(), points.end());
    std::vector<Face> faces;
    drawFaces(qortest::faceCorners(triangulation, &faces));
    for (const Face& face : faces) faceByKey[keyOf(face)] = face;
  }

  bool isCgalFace(const TTriangle* triangle, const Face& face) const { return keyOf(triangle) == keyOf(face); }

  CgalDelaunay triangulation;
  std::map<CornerKey, Face> faceByKey;
};

TEST_F(MeshBesideCgal, VerticesLookupsAndNeighbours) {
  TMesh mesh = readHorizon();
  ASSERT_EQ(mesh.getVertices().GetCount(), static_cast<int>(triangulation.number_of_vertices()));
  ASSERT_EQ(mesh.getTriangles().GetCount(), static_cast<int>(triangulation.number_of_faces()));

  std::mt19937 random(5);
  std::uniform_real_distribution<double> coordinate(0.001, kSide - 0.001);
  int sameFace = 0;
  for (int i = 0; i < 10000; ++i) {
    const double x = coordinate(random), y = coordinate(random);
    CgalDelaunay::Locate_type type;
    int index = 0;
    const Face face = triangulation.locate(qortest::CgalPoint(x, y, 0), type, index);
    TTriangle* found = nullptr;
    ASSERT_TRUE(mesh.findTriangleAt(AcGePoint3d(x, y, 0), found)) << x << " " << y;
    if (isCgalFace(found, face)) {
      ++sameFace;
      continue;
    }
    const AcGePoint3d a = found->getCorner(0)->toPoint(), b = found->getCorner(1)->toPoint(),
                      c = found->getCorner(2)->toPoint(), p(x, y, 0);
    if (type == CgalDelaunay::FACE) {
      // Another face only where the point lies that close to its outline.
      EXPECT_TRUE(_PointInTriangle2(a, b, c, p)) << x << " " << y;
      int shared = 0;
      for (int k = 0; k < 3; ++k) {
        const TVertex corner(qortest::toPoint(face->vertex(k)->point()));
        if (found->hasCorner(&corner)) ++shared;
      }
      EXPECT_GE(shared, 1) << "a face beside CGAL's, at " << x << " " << y;
    } else {
      // On an edge or a vertex: a face incident there.
      const bool onVertex = type == CgalDelaunay::VERTEX;
      const TVertex first(qortest::toPoint(face->vertex(onVertex ? index : CgalDelaunay::ccw(index))->point()));
      const TVertex second(qortest::toPoint(face->vertex(onVertex ? index : CgalDelaunay::cw(index))->point()));
      EXPECT_TRUE(found->hasCorner(&first) && found->hasCorner(&second)) << x << " " << y;
    }
  }
  EXPECT_GT(sameFace, 9990) << "nearly every point lies clear of an edge";

  int borderEdges = 0;
  for (const TTriangle* triangle : mesh.getTriangles()) {
    const auto it = faceByKey.find(keyOf(triangle));
    ASSERT_NE(it, faceByKey.end());
    const Face face = it->second;
    for (int k = 0; k < 3; ++k) {
      const TVertex& from = *triangle->getCorner(k);
      const TVertex& to = *triangle->getCorner((k + 1) % 3);
      const TVertex middle((from.x() + to.x()) / 2, (from.y() + to.y()) / 2, (from.z() + to.z()) / 2);
      // CGAL's neighbour lies opposite the corner that is not on the edge.
      int opposite = 0;
      for (int v = 0; v < 3; ++v) {
        const TVertex corner(qortest::toPoint(face->vertex(v)->point()));
        if (corner != from && corner != to) opposite = v;
      }
      const Face across = face->neighbor(opposite);
      const TTriangle* neighbour = triangle->getNeighbourAt(middle);
      if (triangulation.is_infinite(across)) {
        EXPECT_EQ(neighbour, nullptr);
        ++borderEdges;
      } else {
        ASSERT_NE(neighbour, nullptr);
        EXPECT_TRUE(isCgalFace(neighbour, across));
      }
    }
  }
  // Euler: a triangulation of V vertices with h on its hull has 2V - h - 2 faces.
  EXPECT_EQ(borderEdges, 2 * static_cast<int>(triangulation.number_of_vertices()) -
                             static_cast<int>(triangulation.number_of_faces()) - 2);
}

// CGAL's cuts, exact, as plan pieces: a point is a piece of length 0.
struct Piece {
  AcGePoint2d a, b;
};

std::vector<Piece> cgalPieces(const CgalDelaunay& triangulation, double level) {
  using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
  const Exact::Plane_3 plane(Exact::Point_3(0, 0, level), Exact::Vector_3(0, 0, 1));
  std::vector<Piece> pieces;
  auto plan = [](const Exact::Point_3& p) { return AcGePoint2d(CGAL::to_double(p.x()), CGAL::to_double(p.y())); };
  for (auto face = triangulation.finite_faces_begin(); face != triangulation.finite_faces_end(); ++face) {
    auto corner = [&](int i) {
      const auto& p = face->vertex(i)->point();
      return Exact::Point_3(p.x(), p.y(), p.z());
    };
    const Exact::Triangle_3 triangle(corner(0), corner(1), corner(2));
    const auto cut = CGAL::intersection(triangle, plane);
    if (!cut) continue;
    if (const auto* point = boost::get<Exact::Point_3>(&*cut))
      pieces.push_back({plan(*point), plan(*point)});
    else if (const auto* segment = boost::get<Exact::Segment_3>(&*cut))
      pieces.push_back({plan(segment->source()), plan(segment->target())});
    // A face lying in the plane gives no piece.
  }
  return pieces;
}

// The triangle under a point is the first in list order whose outline meets
// the 0.02 box around it and whose inside test takes the point, or the first
// triangle of a vertex at the point: checked against that rule, triangle by
// triangle, at corners, on edges, just beyond the hull and away from it,
// in a mesh whose locator has its grid and in one with a huge triangle
// beside the small ones.
TEST_F(MeshBesideCgal, TriangleUnderAPointFollowsTheBoxRule) {
  for (const bool huge : {false, true}) {
    if (huge) drawFaces({{AcGePoint3d(-1e7, -1e7, 0), AcGePoint3d(-1e7 + 1, -1e7, 0), AcGePoint3d(-1e7, 1e7, 0)}});
    TMesh mesh = readHorizon();
    const qorArray<TTriangle*>& triangles = mesh.getTriangles();
    auto expected = [&](const AcGePoint3d& p) -> TTriangle* {
      if (const TVertex* vertex = mesh.findVertex(p))
        if (TTriangle* first = vertex->getTriangle(0)) return first;
      GEOSGeometry* box = makeQueryGeometry(p.x - 0.01, p.y - 0.01, p.x + 0.01, p.y + 0.01);
      TTriangle* under = nullptr;
      for (TTriangle* t : triangles) {
        const TVertex &a = *t->getCorner(0), &b = *t->getCorner(1), &c = *t->getCorner(2);
        // Only to spare the engine's test: a box apart from the corners' box meets nothing.
        if (std::max({a.x(), b.x(), c.x()}) < p.x - 0.011 || std::min({a.x(), b.x(), c.x()}) > p.x + 0.011 ||
            std::max({a.y(), b.y(), c.y()}) < p.y - 0.011 || std::min({a.y(), b.y(), c.y()}) > p.y + 0.011)
          continue;
        if (t->intersects(box) &&
            _PointInTriangle2(t->getCorner(0)->toPoint(), t->getCorner(1)->toPoint(), t->getCorner(2)->toPoint(), p)) {
          under = t;
          break;
        }
      }
      GEOSGeom_destroy_r(terrainGeosHandle(), box);
      return under;
    };
    std::vector<AcGePoint3d> points;
    std::mt19937 random(8);
    std::uniform_int_distribution<int> pick(0, triangles.GetCount() - 1);
    std::uniform_real_distribution<double> share(0, 1);
    for (int i = 0; i < 300; ++i) {
      const TTriangle* t = triangles[pick(random)];
      const AcGePoint3d a = t->getCorner(0)->toPoint(), b = t->getCorner(1)->toPoint();
      const double u = share(random);
      points.push_back(a);
      points.emplace_back(a.x + 4e-7, a.y - 4e-7, 0);
      points.emplace_back(a.x + u * (b.x - a.x), a.y + u * (b.y - a.y), 0);
    }
    for (const double off : {1e-9, 1e-5, 0.005, 0.02})
      for (double t = 0; t < kSide; t += 37.5) {
        points.emplace_back(t, -off, 0);
        points.emplace_back(kSide + off, t, 0);
      }
    points.emplace_back(5000, 5000, 0);
    points.emplace_back(std::nan(""), 1, 0);
    for (const AcGePoint3d& p : points) {
      TTriangle* found = nullptr;
      const TTriangle* rule = expected(p);
      EXPECT_EQ(mesh.findTriangleAt(p, found), rule != nullptr) << p.x << " " << p.y << " huge " << huge;
      EXPECT_EQ(found, rule) << p.x << " " << p.y << " huge " << huge;
    }
  }
}

TEST_F(MeshBesideCgal, ContourPiecesEqualCgalCuts) {
  TMesh mesh = readHorizon();
  for (double level : {20.0, 17.345, 19.005, 21.115, 23.675}) {
    qorArray<acad::AcGePoint2dArray> lines;
    ASSERT_TRUE(mesh.getContourLines(level, lines));
    // Each pair of neighbouring points of a line is one piece.
    std::multimap<double, Piece> ours;
    double ourLength = 0;
    for (const acad::AcGePoint2dArray& line : lines) {
      for (int i = 1; i < line.length(); ++i) {
        ours.emplace(std::min(line[i - 1].x, line[i].x), Piece{line[i - 1], line[i]});
        ourLength += line[i - 1].distanceTo(line[i]);
      }
    }
    const std::vector<Piece> theirs = cgalPieces(triangulation, level);
    ASSERT_EQ(ours.size(), theirs.size()) << level;
    if (level == 20.0) {
      const auto points = std::count_if(theirs.begin(), theirs.end(), [](const Piece& p) { return p.a == p.b; });
      EXPECT_GT(points, 0) << "the level runs through vertices";
    }
    double theirLength = 0;
    int unmatched = 0;
    const auto near = [](const AcGePoint2d& p, const AcGePoint2d& q) { return p.distanceTo(q) <= 1e-9; };
    for (const Piece& piece : theirs) {
      theirLength += piece.a.distanceTo(piece.b);
      const double key = std::min(piece.a.x, piece.b.x);
      auto it = ours.lower_bound(key - 2e-9);
      for (; it != ours.end() && it->first <= key + 2e-9; ++it) {
        const Piece& our = it->second;
        if ((near(our.a, piece.a) && near(our.b, piece.b)) || (near(our.a, piece.b) && near(our.b, piece.a))) break;
      }
      if (it == ours.end() || it->first > key + 2e-9) {
        ++unmatched;
        continue;
      }
      ours.erase(it);
    }
    EXPECT_EQ(unmatched, 0) << level;
    EXPECT_NEAR(ourLength, theirLength, 1e-9 * theirLength) << level;
  }
}

}  // namespace

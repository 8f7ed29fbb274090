// One CGAL terrain with a hill, a pit and a saddle between two rises, drawn as
// the faces of the horizon layer and loaded as a Civil 3D surface of the same
// triangles: the peer of the contours and profiles on both paths.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "platform/civil/Civil.h"
#include "terrain/CgalTerrain.h"
#include "terrain/MeshFixture.h"

namespace qortest {

// Heights rounded to centimetres: a level at a half centimetre lies 5 mm from
// every corner.
inline double hillPitSaddleHeight(double x, double y) {
  auto bump = [&](double cx, double cy, double r) {
    return std::exp(-((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (r * r));
  };
  const double z = 50 + 12 * bump(250, 700, 120) - 9 * bump(700, 250, 110) + 7 * bump(600, 720, 90) +
                   7 * bump(820, 560, 90) + 0.002 * x;
  return std::round(z * 100) / 100;
}

class HillPitSaddle : public MeshTest {
 protected:
  static constexpr double kSide = 1000;

  void SetUp() override {
    civil::setRunning(true);
    MeshTest::SetUp();
    std::vector<CgalPoint> points = terrainPoints(20000, kSide, 71);
    for (CgalPoint& p : points) p = CgalPoint(p.x(), p.y(), hillPitSaddleHeight(p.x(), p.y()));
    triangulation.insert(points.begin(), points.end());
    drawFaces(faceCorners(triangulation, nullptr));
    std::map<CgalDelaunay::Vertex_handle, int> index;
    std::vector<acad::AcGePoint3d> corners;
    for (auto v = triangulation.finite_vertices_begin(); v != triangulation.finite_vertices_end(); ++v) {
      index[v] = static_cast<int>(corners.size());
      corners.push_back(toPoint(v->point()));
    }
    std::vector<civil::Triangle> triangles;
    for (auto f = triangulation.finite_faces_begin(); f != triangulation.finite_faces_end(); ++f)
      triangles.push_back({index[f->vertex(0)], index[f->vertex(1)], index[f->vertex(2)]});
    surface = civil::addTriangleSurface(db, L"Gelaende", corners, triangles).asOldId();
    ASSERT_NE(surface, 0);
    own = horizon.asOldId();
  }
  void TearDown() override {
    MeshTest::TearDown();
    civil::clearFaults();
    civil::setRunning(false);
  }

  CgalDelaunay triangulation;
  std::int64_t own = 0, surface = 0;
};

}  // namespace qortest

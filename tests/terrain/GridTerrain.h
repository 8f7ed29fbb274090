// Terrains of a height function on a square grid, drawn as 3D faces of the
// horizon layer and loaded as a Civil 3D surface from the same triangles, so
// that a test asks both kinds of horizon the same question. The pyramid is
// the inverted one of pyramid.xyz: each cell lies in one of four planes, its
// pit at (48, 45), its one overflow vertex (0, 45) at 104.8.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "platform/civil/Civil.h"
#include "terrain/MeshFixture.h"

namespace qortest {

inline double pyramidHeight(double x, double y) { return 100 + 0.1 * std::fabs(x - 48) + 0.13 * std::fabs(y - 45); }
// 2 h^3 / (3 * 0.1 * 0.13) with the depth h = 4.8 of the overflow level.
inline double pyramidCapacity() { return 2 * std::pow(4.8, 3) / (3 * 0.1 * 0.13); }

class GridTerrainTest : public MeshTest {
 protected:
  void SetUp() override {
    civil::setRunning(true);
    MeshTest::SetUp();
  }
  void TearDown() override {
    MeshTest::TearDown();
    civil::clearFaults();
    civil::setRunning(false);
  }

  // n x n cells of the given size from the origin, split along the diagonal
  // from the lower left; both horizons get the same triangles.
  void makeGrid(int n, double cell, const std::function<double(double, double)>& height) {
    std::vector<acad::AcGePoint3d> points;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) points.emplace_back(i * cell, j * cell, height(i * cell, j * cell));
    std::vector<civil::Triangle> triangles;
    std::vector<Corners> faces;
    const auto at = [n](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        for (const civil::Triangle t : {civil::Triangle{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                        civil::Triangle{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
          triangles.push_back(t);
          faces.push_back({points[t.a], points[t.b], points[t.c]});
        }
      }
    drawFaces(faces);
    gridFaces = faces;
    own = horizon.asOldId();
    surface = civil::addTriangleSurface(db, L"Gelaende", points, triangles).asOldId();
    ASSERT_NE(surface, 0);
  }

  std::int64_t own = 0, surface = 0;
  // The faces of the last grid, as drawn.
  std::vector<Corners> gridFaces;
};

}  // namespace qortest

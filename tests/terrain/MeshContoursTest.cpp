// Contour lines of a mesh: levels that miss it, a cone's closed line, two
// hills, a level through a vertex, appending calls, the piece of a triangle
// whose corner lies on the level between the other two, and heights changed
// in place.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "terrain/Mesh.h"
#include "terrain/MeshFixture.h"
#include "terrain/Triangle.h"

namespace {

using acad::AcGePoint2d;
using acad::AcGePoint3d;

// A cone of the given height around the centre: a fan of triangles to a ring
// of points at height 0.
void addCone(TMesh& mesh, double cx, double cy, double height, int sides, std::int64_t firstKey) {
  const double pi = std::acos(-1.0);
  for (int i = 0; i < sides; ++i) {
    const double a0 = 2 * pi * i / sides, a1 = 2 * pi * (i + 1) / sides;
    mesh.addTriangle(firstKey + i, {cx, cy, height}, {cx + 10 * std::cos(a0), cy + 10 * std::sin(a0), 0},
                     {cx + 10 * std::cos(a1), cy + 10 * std::sin(a1), 0});
  }
}

TMesh inMemory() {
  TMesh mesh(static_cast<acad::AcApDocument*>(nullptr));
  mesh.setInitialized();
  return mesh;
}

TEST(MeshContours, ConesAndLevelsThatMiss) {
  TMesh mesh = inMemory();
  addCone(mesh, 0, 0, 8, 12, 1);
  addCone(mesh, 100, 0, 8, 12, 100);
  qorArray<acad::AcGePoint2dArray> lines;
  EXPECT_TRUE(mesh.getContourLines(9, lines));
  EXPECT_TRUE(mesh.getContourLines(-1, lines));
  EXPECT_TRUE(lines.IsEmpty());

  ASSERT_TRUE(mesh.getContourLines(4, lines));
  ASSERT_EQ(lines.GetCount(), 2) << "two hills, in the order of their first pieces";
  for (int k = 0; k < 2; ++k) {
    const acad::AcGePoint2dArray& line = lines[k];
    ASSERT_EQ(line.length(), 13) << "closed: twelve pieces";
    EXPECT_TRUE(line[0].isEqualTo(line[12]));
    for (const AcGePoint2d& p : line) EXPECT_NEAR(p.distanceTo(AcGePoint2d(100 * k, 0)), 5, 1e-9);
  }
  EXPECT_LT(lines[0][0].x, 50);
  ASSERT_TRUE(mesh.getContourLines(4, lines));
  EXPECT_EQ(lines.GetCount(), 4) << "appended behind the first call's";
}

// A level through a vertex: the triangles that only touch it there give
// zero-length pieces, which join the line at the vertex or stand alone.
TEST(MeshContours, LevelThroughAVertex) {
  TMesh mesh = inMemory();
  // A ridge along y = 0 at height 5 between two lower points, and a triangle
  // that touches the level at its top corner only.
  mesh.addTriangle(1, {0, 0, 5}, {10, 0, 5}, {5, 10, 0});
  mesh.addTriangle(2, {0, 0, 5}, {5, -10, 0}, {10, 0, 5});
  mesh.addTriangle(3, {20, 0, 5}, {25, -5, 0}, {30, 0, 0});
  qorArray<acad::AcGePoint2dArray> lines;
  ASSERT_TRUE(mesh.getContourLines(5, lines));
  ASSERT_EQ(lines.GetCount(), 2);
  EXPECT_EQ(lines[0].length(), 3) << "the ridge twice, once from each side";
  EXPECT_TRUE(lines[0][0].isEqualTo(lines[0][2]) || lines[0][0].isEqualTo(lines[0][1]));
  ASSERT_EQ(lines[1].length(), 2);
  EXPECT_TRUE(lines[1][0].isEqualTo(AcGePoint2d(20, 0)));
  EXPECT_TRUE(lines[1][1].isEqualTo(AcGePoint2d(20, 0)));
}

// Whichever corner lies on the level between the two others, the piece runs
// from it to the crossing of the opposite edge.
TEST(MeshContours, CornerOnTheLevelBetweenTheOthers) {
  const AcGePoint3d on(0, 0, 5), high(10, 0, 10), low(0, 10, 0);
  const AcGePoint3d orders[3][3] = {{on, high, low}, {low, on, high}, {high, low, on}};
  for (const auto& order : orders) {
    TMesh mesh = inMemory();
    mesh.addTriangle(1, order[0], order[1], order[2]);
    qorArray<acad::AcGePoint2dArray> lines;
    ASSERT_TRUE(mesh.getContourLines(5, lines));
    ASSERT_EQ(lines.GetCount(), 1);
    ASSERT_EQ(lines[0].length(), 2);
    const AcGePoint2d a = lines[0][0], b = lines[0][1];
    const AcGePoint2d corner(0, 0), crossing(5, 5);
    EXPECT_TRUE((a.isEqualTo(corner) && b.isEqualTo(crossing)) || (a.isEqualTo(crossing) && b.isEqualTo(corner)))
        << a.x << " " << a.y << " / " << b.x << " " << b.y;
  }
}

// The contour skips triangles that lie clear of the level without the
// crossing search; it gives a piece exactly where that search finds one. On
// small triangles the inside test's absolute bound takes points on an edge's
// line beyond its ends; the search counts a crossing only between the ends,
// so no piece comes from a triangle the level does not cross.
// A corner's height changed in place (TVertex::set, as its triangles learn
// of it) is the height the next contour cuts, not the one of an earlier call.
TEST(MeshContours, HeightChangedInPlace) {
  TMesh mesh = inMemory();
  addCone(mesh, 0, 0, 8, 12, 1);
  qorArray<acad::AcGePoint2dArray> lines;
  ASSERT_TRUE(mesh.getContourLines(12, lines));
  EXPECT_TRUE(lines.IsEmpty()) << "above the top";
  TVertex* top = mesh.findVertex(AcGePoint3d(0, 0, 0));
  ASSERT_NE(top, nullptr);
  top->set(0, 0, 16);
  ASSERT_TRUE(mesh.getContourLines(12, lines));
  ASSERT_EQ(lines.GetCount(), 1) << "the raised top reaches the level";
  for (const AcGePoint2d& p : lines[0]) EXPECT_NEAR(p.distanceTo(AcGePoint2d(0, 0)), 2.5, 1e-9);
}

TEST(MeshContours, PiecesWhereTheCrossingSearchFindsThem) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> size(0.01, 20), offset(-3, 3), near(-0.02, 0.02);
  int pieces = 0, beyondEdges = 0;
  for (int i = 0; i < 20000; ++i) {
    const double s = size(random);
    const TVertex a(0, 0, 5 + near(random)), b(s, offset(random) * 0.1, 5 + offset(random)),
        c(offset(random) * s, s * size(random) / 20, 5 + near(random) * 50);
    TMesh mesh = inMemory();
    if (!mesh.addTriangle(1, a.toPoint(), b.toPoint(), c.toPoint())) continue;
    qorArray<acad::AcGePoint2dArray> lines;
    mesh.getContourLines(5, lines);
    TVertex p, q;
    const bool found = getLevelCrossings(a, b, c, 5, p, q);
    ASSERT_EQ(lines.GetCount(), found ? 1 : 0) << i;
    pieces += found;
    if (found && !crossesLevel(a, b, c, 5)) ++beyondEdges;
  }
  EXPECT_GT(pieces, 1000);
  EXPECT_EQ(beyondEdges, 0) << "pieces from points beyond the edges";
}

}  // namespace

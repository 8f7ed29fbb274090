// Level crossings, clipping a triangle at a level into new mesh triangles,
// fresh keys, and the water volumes below a level against closed forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "terrain/Mesh.h"
#include "terrain/MeshFixture.h"

namespace {

using acad::AcGePoint3d;

TEST(LevelCrossings, EdgeOrderDecides) {
  const struct {
    TVertex p1, p2, p3;
    double level;
    bool found;
    TVertex a, b;
  } cases[] = {
      // The corner's two edges come first: the corner twice.
      {{0, 0, 5}, {10, 0, 0}, {0, 10, 10}, 5, true, {0, 0, 5}, {0, 0, 5}},
      {{10, 0, 0}, {0, 10, 10}, {0, 0, 5}, 5, true, {0, 0, 5}, {5, 5, 5}},
      {{0, 0, 0}, {10, 0, 0}, {0, 10, 10}, 5, true, {0, 5, 5}, {5, 5, 5}},
      {{0, 0, 0}, {10, 0, 0}, {0, 10, 10}, 10, true, {0, 10, 10}, {0, 10, 10}},  // touches at a corner
      {{0, 0, 0}, {10, 0, 0}, {0, 10, 10}, 11, false, {}, {}},
      {{0, 0, 5}, {10, 0, 5}, {0, 10, 5}, 5, false, {}, {}},  // horizontal on the level
  };
  for (const auto& c : cases) {
    TVertex a, b;
    EXPECT_EQ(getLevelCrossings(c.p1, c.p2, c.p3, c.level, a, b), c.found) << c.p1.z() << " " << c.level;
    if (!c.found) continue;
    EXPECT_TRUE(a == c.a) << a.x() << " " << a.y() << " " << a.z();
    EXPECT_TRUE(b == c.b) << b.x() << " " << b.y() << " " << b.z();
  }
  // The vertex form writes its outputs only when it finds two.
  TVertex a(1, 1, 1), b(2, 2, 2);
  EXPECT_FALSE(TVertex(0, 0, 0).getLevelCrossings(TVertex(10, 0, 0), TVertex(0, 10, 10), 11, a, b));
  EXPECT_TRUE(a == TVertex(1, 1, 1));

  TVertex beside;
  ASSERT_TRUE(getLevelCrossingBeside(TVertex(0, 0, 5), TVertex(10, 0, 0), TVertex(0, 10, 10), TVertex(0, 0, 5),
                                     beside));
  EXPECT_TRUE(beside == TVertex(5, 5, 5));
  EXPECT_FALSE(getLevelCrossingBeside(TVertex(0, 0, 5), TVertex(10, 0, 0), TVertex(0, 10, 0), TVertex(0, 0, 5),
                                      beside));
  EXPECT_TRUE(segmentsCross(TVertex(0, 0, 0), TVertex(10, 10, 7), TVertex(0, 10, 0), TVertex(10, 0, 3)));
  EXPECT_FALSE(segmentsCross(TVertex(0, 0, 0), TVertex(1, 1, 0), TVertex(0, 10, 0), TVertex(10, 0, 0)));
}

class LevelClipping : public qortest::MeshTest {
 protected:
  static std::vector<double> heights(const TMesh& mesh) {
    std::vector<double> z;
    for (const TTriangle* t : mesh.getTriangles())
      for (int i = 0; i < 3; ++i) z.push_back(t->getCorner(i)->z());
    return z;
  }
};

TEST_F(LevelClipping, PiecesBelowAndAbove) {
  const struct {
    double z1, z2, z3;
    bool upper, answer;
    int pieces;
    double area;
  } cases[] = {
      {0, 0, 10, false, true, 2, 37.5},  // one corner above: the submerged quadrilateral
      {0, 0, 10, true, true, 1, 12.5},   // the tip above
      {1, 2, 3, false, true, 1, 50},     // wholly below: whole
      {5, 4, 3, false, true, 1, 50},     // one on the level, two below: whole
      {5, 5.0000005, 4, false, true, 1, 50},  // two on the level, one below: whole
      {6, 7, 8, false, false, 0, 0},     // wholly above: nothing
      {5, 5, 2, false, true, 1, 50},     // two corners on the level, one below: whole
      {5, 5, 2, true, false, 0, 0},      // ... above it only an edge
      {5, 5, 8, true, false, 0, 0},      // the terrain keeps a triangle wholly above
      {5, 5, 8, false, false, 0, 0},
      {6, 4, 5, false, true, 1, 25},     // above, below and on: the crossing replaces the upper corner
      {10, 0, 0, false, true, 2, 37.5},
      {0, 10, 0, false, true, 2, 37.5},
      {0, 10, 10, false, true, 1, 12.5},  // one corner below
  };
  for (const auto& c : cases) {
    TTriangle triangle;
    const TVertex a(0, 0, c.z1), b(10, 0, c.z2), d(0, 10, c.z3);
    triangle.setCorners(&a, &b, &d);
    TMesh water(static_cast<acad::AcApDocument*>(nullptr));
    EXPECT_EQ(triangle.clipAtLevel(&water, 5, c.upper), c.answer) << c.z1 << c.z2 << c.z3;
    EXPECT_EQ(water.getTriangles().GetCount(), c.pieces) << c.z1 << c.z2 << c.z3;
    EXPECT_NEAR(planArea(water.getTriangles()), c.area, 1e-9) << c.z1 << c.z2 << c.z3;
    for (double z : heights(water)) EXPECT_LE(c.upper ? 5 - z : z - 5, 1e-6) << "the piece's side of the level";
  }
  EXPECT_FALSE(TTriangle().clipAtLevel(nullptr, 5, false));
}

TEST_F(LevelClipping, PieceCorners) {
  TTriangle triangle;
  const TVertex a(0, 0, 0), b(10, 0, 0), c(0, 10, 10);
  triangle.setCorners(&a, &b, &c);
  TMesh below(static_cast<acad::AcApDocument*>(nullptr)), above(static_cast<acad::AcApDocument*>(nullptr));
  ASSERT_TRUE(triangle.clipAtLevel(&below, 5, false));
  for (const TVertex& v : {TVertex(0, 0, 0), TVertex(10, 0, 0), TVertex(0, 5, 5), TVertex(5, 5, 5)}) {
    const TVertex* found = below.findVertex(v);
    ASSERT_NE(found, nullptr) << v.x() << " " << v.y();
    EXPECT_EQ(found->z(), v.z());
  }
  EXPECT_EQ(below.getVertices().GetCount(), 4);
  EXPECT_EQ(below.getTriangles()[0]->getKey(), 1) << "fresh keys from 1";
  EXPECT_EQ(below.getTriangles()[1]->getKey(), 2);
  ASSERT_TRUE(triangle.clipAtLevel(&above, 5, true));
  ASSERT_EQ(above.getTriangles().GetCount(), 1);
  EXPECT_TRUE(above.getTriangles()[0]->hasCorner(&c));

  // The crossing between the corners at 6 and 4 replaces the corner at 6.
  TTriangle mixed;
  const TVertex m1(0, 0, 6), m2(10, 0, 4), m3(0, 10, 5);
  mixed.setCorners(&m1, &m2, &m3);
  TMesh piece(static_cast<acad::AcApDocument*>(nullptr));
  ASSERT_TRUE(mixed.clipAtLevel(&piece, 5, false));
  EXPECT_TRUE(piece.getTriangles()[0]->getCorner(0)->equals(5, 0, 5));
}

TEST_F(LevelClipping, FreshKeysSkipTakenOnes) {
  TMesh mesh(static_cast<acad::AcApDocument*>(nullptr));
  mesh.addTriangle(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  mesh.addTriangle(2, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  EXPECT_EQ(mesh.nextFreshKey(), 3);
  EXPECT_EQ(mesh.nextFreshKey(), 4);
  TTriangle carrier;
  TVertex a(5, 5, 5), b(6, 5, 5), c(5, 6, 5);
  carrier.addToMesh(&mesh, a, b, c, true);
  EXPECT_EQ(a.z(), -5) << "negated in the given vertex";
  ASSERT_EQ(mesh.getTriangles().GetCount(), 3);
  EXPECT_EQ(mesh.getTriangles()[2]->getKey(), 5);
  EXPECT_EQ(mesh.getTriangles()[2]->getCorner(0)->z(), -5);
  carrier.addToMesh(nullptr, a, b, c, true);
  EXPECT_EQ(a.z(), -5) << "nothing without a mesh";
}

TEST(TriangleVolumes, PartValues) {
  auto triangle = [](TVertex a, TVertex b, TVertex c) {
    auto* t = new TTriangle;
    t->setCorners(&a, &b, &c);
    return std::unique_ptr<TTriangle>(t);
  };
  const auto flat = triangle({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
  EXPECT_DOUBLE_EQ(flat->getVolumeBelow(2), 100);
  const auto tilted = triangle({0, 0, 0}, {10, 0, 0}, {0, 10, 3});
  EXPECT_DOUBLE_EQ(tilted->getVolumeBelow(3), 100);
  EXPECT_DOUBLE_EQ(tilted->getVolumeBelow(-1), 0);
  const TVertex a(0, 0, 7), b(10, 0, 2), c(3, 8, 4);
  EXPECT_DOUBLE_EQ(flat->getVolumeToCorner(a, b, c), flat->getVolumeToCorner(a, c, b));
  EXPECT_EQ(flat->getVolumeToCorner(TVertex(0, 0, 1), TVertex(1, 0, 1), TVertex(0, 1, 1.0000005)), 0);
  // The three ways to the same prism part: general, base level, apex level.
  const double general = flat->getVolumeToCorner(TVertex(0, 0, 6), TVertex(10, 0, 3), TVertex(0, 10, 0));
  EXPECT_NEAR(general, 50 * (3 + 6) / 3.0, 1e-12);
  EXPECT_NEAR(flat->getVolumeToCorner(TVertex(0, 0, 6), TVertex(10, 0, 3), TVertex(0, 10, 3)), 50 * 6 / 3.0,
              1e-12);
  EXPECT_NEAR(flat->getVolumeToCorner(TVertex(0, 0, 6), TVertex(10, 0, 6), TVertex(0, 10, 3)), 50 * 3 / 3.0,
              1e-12);
  const auto top = triangle({0, 0, 0}, {10, 0, 3}, {0, 10, 6});
  EXPECT_NEAR(top->getVolumeToTop(), 50 * (3 + 6) / 3.0, 1e-12);
}

// Basins whose volumes have closed forms, on triangulated grids that carry
// the surface exactly: an inverted square pyramid z = s max(|x|, |y|) and a
// V-shaped valley z = s |x|, with levels below, at and above the rim.
class BasinVolumes : public ::testing::Test {
 protected:
  static void fill(TMesh& mesh, int n, double half, double (*height)(double, double), bool towardsCentre) {
    const double step = 2 * half / n;
    std::int64_t key = 0;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const double x0 = -half + i * step, y0 = -half + j * step, x1 = x0 + step, y1 = y0 + step;
        const AcGePoint3d p00(x0, y0, height(x0, y0)), p10(x1, y0, height(x1, y0)), p01(x0, y1, height(x0, y1)),
            p11(x1, y1, height(x1, y1));
        // The diagonal along the pyramid's folds x = y and x = -y.
        const bool rising = !towardsCentre || (x0 + x1) * (y0 + y1) > 0;
        if (rising) {
          mesh.addTriangle(++key, p00, p10, p11);
          mesh.addTriangle(++key, p00, p11, p01);
        } else {
          mesh.addTriangle(++key, p00, p10, p01);
          mesh.addTriangle(++key, p10, p11, p01);
        }
      }
    }
  }
};

TEST_F(BasinVolumes, ClosedForms) {
  const double s = 0.5, a = 20;  // rim height s a = 10
  TMesh pyramid(static_cast<acad::AcApDocument*>(nullptr));
  fill(pyramid, 16, a, [](double x, double y) { return 0.5 * std::max(std::fabs(x), std::fabs(y)); }, true);
  TMesh valley(static_cast<acad::AcApDocument*>(nullptr));
  fill(valley, 16, a, [](double x, double) { return 0.5 * std::fabs(x); }, false);
  const double length = 2 * a;
  const struct {
    double level;
    double pyramid, valley;
  } cases[] = {
      {3.7, 4 * std::pow(3.7, 3) / (3 * s * s), length * 3.7 * 3.7 / s},
      {10, 4 * std::pow(10.0, 3) / (3 * s * s), length * 100 / s},
      {12.25, 4 * a * a * (12.25 - 2 * s * a / 3), length * (2 * a * 12.25 - s * a * a)},
      {-1, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(pyramid.getVolumeBelow(c.level), c.pyramid, 1e-9 * std::max(1.0, c.pyramid)) << c.level;
    EXPECT_NEAR(valley.getVolumeBelow(c.level), c.valley, 1e-9 * std::max(1.0, c.valley)) << c.level;
  }
}

}  // namespace

// Mesh triangles: corners against a level, corner order, ownership,
// neighbours across edges and at corners, the outline's intersections and the
// edges drawn as lines.
#include "terrain/Triangle.h"

#include <gtest/gtest.h>

#include "platform/acad/DbEntities.h"
#include "terrain/Mesh.h"
#include "terrain/MeshFixture.h"

namespace {

using acad::AcGePoint3d;

// Each row gives the heights of three corners against level 5. An edge lying on the level counts
// as crossing when the third corner is off it (5, 5, 7), but a flat triangle on the level does not
// (5, 5, 5), nor does one that touches the level at a single corner (5.0000005, 6, 7).
TEST(Triangle, CornersAgainstALevel) {
  const struct {
    double z1, z2, z3;
    bool crosses, singleAbove, singleBelow, onBetween;
  } cases[] = {
      {5, 5, 7, true, false, false, false},  // two on the level, none below
      {4, 6, 5, true, false, false, true},
      {5, 5, 5, false, false, false, false},
      {6, 4, 4, true, true, false, false},
      {4, 6, 6, true, false, true, false},
      {5.0000005, 6, 7, false, false, false, false},  // on within 1e-6
      {1, 2, 3, false, false, false, false},
  };
  for (const auto& c : cases) {
    // The corners come before the triangle, so they are destroyed after it: the triangle only
    // borrows them.
    TVertex a(0, 0, c.z1), b(1, 0, c.z2), d(0, 1, c.z3);
    TTriangle triangle;
    triangle.setSharedCorners(&a, &b, &d);
    // One pointer serves both single-corner queries, so it is checked directly after each call. It
    // is looked at only where the query should succeed.
    TVertex *above = nullptr, *below = nullptr, *single = nullptr;
    EXPECT_EQ(triangle.crossesLevel(5), c.crosses) << c.z1 << c.z2 << c.z3;
    EXPECT_EQ(triangle.hasSingleCornerAbove(5, single), c.singleAbove) << c.z1 << c.z2 << c.z3;
    if (c.singleAbove) {
      EXPECT_EQ(single, &a);
    }
    EXPECT_EQ(triangle.hasSingleCornerBelow(5, single), c.singleBelow) << c.z1 << c.z2 << c.z3;
    if (c.singleBelow) {
      EXPECT_EQ(single, &a);
    }
    EXPECT_EQ(triangle.hasCornerOnLevelBetween(5, above, below), c.onBetween) << c.z1 << c.z2 << c.z3;
    // In the row 4, 6, 5 the corner d lies on the level, which leaves b at 6 above and a at 4
    // below.
    if (c.onBetween) {
      EXPECT_EQ(above, &b);
      EXPECT_EQ(below, &a);
    }
  }
}

TEST(Triangle, CornerOrderAndOwnership) {
  TVertex a(0, 0, 0), b(10, 0, 0), c(0, 10, 0);
  TTriangle owned, shared, turned;
  owned.setCorners(&a, &b, &c);
  shared.setSharedCorners(&a, &b, &c);
  // The same corners turned by one place keep the sense of rotation, yet must compare unequal.
  turned.setCorners(&b, &c, &a);
  EXPECT_FALSE(owned.hasSharedCorners());
  EXPECT_NE(owned.getCorner(0), &a) << "copies";
  EXPECT_TRUE(owned == shared) << "equal by position";
  EXPECT_TRUE(owned != turned) << "the order counts";
  // turned holds copies, so finding c shows that hasCorner goes by position and not by address.
  EXPECT_TRUE(turned.hasCorner(&c));
  EXPECT_FALSE(turned.hasCorner(nullptr));
  TVertex o1, o2, o3;
  TVertex *p1, *p2, *p3;
  turned.copyCorners(o1, o2, o3);
  EXPECT_EQ(turned.getCorners(p1, p2, p3), p3);
  // turned was set as b, c, a, hence b comes out first, c second and a third.
  EXPECT_TRUE(o1 == b && o3 == a && *p2 == c);
  TVertex s1, s2, s3;
  // Indices count from 0: index 1 fills the second vertex, while 3 lies past the last corner and
  // stores nothing.
  storeCornerByIndex(1, c, s1, s2, s3);
  storeCornerByIndex(3, c, s1, s2, s3);
  EXPECT_TRUE(s2 == c);
  EXPECT_FALSE(s1.isSet() || s3.isSet());
  // Shared corners outlive the triangle.
  { TTriangle gone; gone.setSharedCorners(&a, &b, &c); }
  EXPECT_EQ(a.x(), 0);
}

TEST(Triangle, NasGeometryFactoryMadeOnce) {
  ensureNasGeometryFactory();
  GEOSContextHandle_t factory = nasGeometryFactory();
  ASSERT_NE(factory, nullptr);
  // A second call must keep the existing handle, since a new one would leave earlier users of the
  // factory with another context.
  ensureNasGeometryFactory();
  EXPECT_EQ(nasGeometryFactory(), factory);
  EXPECT_NE(factory, terrainGeosHandle()) << "a factory of its own";
}

class TriangleNeighbours : public qortest::MeshTest {
 protected:
  // Two triangles across the diagonal of the square (0,0)-(10,10), a third
  // beside the first.
  void SetUp() override {
    MeshTest::SetUp();
    mesh.setInitialized();
    // Corners that meet repeat the same position with the same height, for neighbours are found
    // through common corners.
    left = mesh.addTriangle(1, {0, 0, 0}, {10, 10, 5}, {0, 10, 2});
    right = mesh.addTriangle(2, {0, 0, 0}, {10, 0, 1}, {10, 10, 5});
    beside = mesh.addTriangle(3, {0, 10, 2}, {10, 10, 5}, {5, 20, 3});
  }
  TMesh mesh{static_cast<acad::AcApDocument*>(nullptr)};
  TTriangle *left = nullptr, *right = nullptr, *beside = nullptr;
};

TEST_F(TriangleNeighbours, AcrossEdgesAndAtCorners) {
  ASSERT_TRUE(left && right && beside);
  // The heights are interpolated along the edges, such as 2.5 halfway between 0 and 5 on the
  // diagonal.
  const struct {
    TVertex point;
    TTriangle* expected;
  } cases[] = {
      {{5, 5, 2.5}, right},       // middle of the shared diagonal
      {{0, 5, 1}, nullptr},       // border edge
      {{5, 10, 3.5}, beside},     // edge 2-3
      {{1e-7, 0, 0}, nullptr},    // a corner within 1e-6
      {{3, 7, 0}, nullptr},       // inside, on no edge
  };
  for (const auto& c : cases) EXPECT_EQ(left->getNeighbourAt(c.point), c.expected) << c.point.x() << " " << c.point.y();

  // Corner 1 is (10, 10), where all three triangles meet. The answer leaves out the asking
  // triangle and lists the others in the order they were added.
  const qorArray<TTriangle*> atCorner = left->getTrianglesAtCorner(left->getCorner(1));
  ASSERT_EQ(atCorner.GetCount(), 2);
  EXPECT_EQ(atCorner[0], right);
  EXPECT_EQ(atCorner[1], beside);
  EXPECT_TRUE(left->getTrianglesAtCorner(nullptr).IsEmpty());
  EXPECT_EQ(left->getNeighbour(left->getCorner(0), nullptr), nullptr);

  const qorArray<TVertex*> edge = left->getEdgeAt(TVertex(5, 5, 2.5));
  ASSERT_EQ(edge.GetCount(), 2);
  EXPECT_EQ(edge[0], left->getCorner(0));
  EXPECT_EQ(edge[1], left->getCorner(1));
  EXPECT_TRUE(left->getEdgeAt(TVertex(5, 5, 9)).IsEmpty()) << "on the edge in plan only";
}

TEST_F(TriangleNeighbours, OutlineIntersections) {
  // The diagonal y = x divides the square: this box lies above it, in left, and the next one below
  // it, in right.
  EXPECT_TRUE(left->intersectsBox(TVertex(1, 8, 0), TVertex(2, 9, 0)));
  EXPECT_FALSE(left->intersectsBox(TVertex(8, 1, 0), TVertex(9, 2, 0)));
  EXPECT_TRUE(right->intersectsBox(TVertex(8, 1, 0), TVertex(9, 2, 0)));
  EXPECT_TRUE(left->intersectsBox(TVertex(-5, 5, 0), TVertex(5, 5, 0))) << "a segment along x";
  EXPECT_FALSE(left->intersects(nullptr));
}

TEST_F(TriangleNeighbours, EdgesDrawnAsLines) {
  const int before = modelSpaceCount();
  drawTriangleEdges(document, 0x0000FF, mesh.getTriangles());
  // Three triangles give three lines each. The two common edges are drawn twice; drawn once they
  // would make 7 lines instead of 9.
  EXPECT_EQ(modelSpaceCount(), before + 9);
  mesh.drawTriangles(document, 0x0000FF);
  EXPECT_EQ(modelSpaceCount(), before + 18);
  EXPECT_EQ(openCount(), 0);
}

}  // namespace

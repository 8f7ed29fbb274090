// Flow paths on terrains with known answers, on an own horizon and on the
// Civil 3D surface of the same triangles: the steepest-descent line of an
// inclined plane to the boundary, the two straight legs into the pit of the
// inverted pyramid, and the starts and ends the walk must classify.
#include <gtest/gtest.h>

#include <cmath>

#include "elements/GeometryMath.h"
#include "terrain/Dgm.h"
#include "terrain/FlowPath.h"
#include "terrain/GridTerrain.h"

namespace {

using acad::AcGePoint3d;

double polylineLength(const acad::AcGePoint3dArray& points) {
  double length = 0;
  for (int i = 1; i < points.length(); ++i) length += _Vec3Dist(points[i - 1], points[i]);
  return length;
}

class FlowPathTest : public qortest::GridTerrainTest {};

TEST_F(FlowPathTest, InclinedPlaneRunsDownTheSteepestLineOffTheModel) {
  const auto plane = [](double x, double y) { return 10 + 0.02 * x + 0.01 * y; };
  makeGrid(20, 1, plane);
  TDgm dgm(document);
  for (const std::int64_t id : {own, surface}) {
    SCOPED_TRACE(id == own ? "own horizon" : "surface");
    const AcGePoint3d start(14.3, 9.7, plane(14.3, 9.7));
    TFlowPath path(&dgm, id, start);
    const acad::AcGePoint3dArray& points = path.getAllPoints();
    ASSERT_GE(points.length(), 2);
    EXPECT_TRUE(path.isBoundaryEnd());
    EXPECT_FALSE(path.isValid());
    EXPECT_EQ(path.getPoints().length(), 0);
    EXPECT_EQ(path.getLength(), 0);
    // Every point on the line from the start against the gradient (2, 1).
    for (int i = 0; i < points.length(); ++i) {
      const double along = (start.x - points[i].x) / 2;
      EXPECT_NEAR(points[i].y, start.y - along, 1e-9) << i;
      EXPECT_NEAR(points[i].z, plane(points[i].x, points[i].y), 1e-9) << i;
    }
    // It leaves over the edge x = 0.
    EXPECT_NEAR(points.last().x, 0, 1e-9);
  }
}

TEST_F(FlowPathTest, PyramidSlopesEndInThePit) {
  makeGrid(100, 1, qortest::pyramidHeight);
  TDgm dgm(document);
  struct Case {
    double x, y;
  };
  for (const std::int64_t id : {own, surface}) {
    SCOPED_TRACE(id == own ? "own horizon" : "surface");
    for (const Case c : {Case{20.5, 30.25}, Case{70.2, 60.9}, Case{30, 30}, Case{48, 10}, Case{5.5, 45}}) {
      SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
      TFlowPath path(&dgm, id, AcGePoint3d(c.x, c.y, qortest::pyramidHeight(c.x, c.y)));
      ASSERT_TRUE(path.isValid());
      const acad::AcGePoint3dArray points = path.getPoints();
      EXPECT_NEAR(points.last().x, 48, 1e-9);
      EXPECT_NEAR(points.last().y, 45, 1e-9);
      EXPECT_NEAR(points.last().z, 100, 1e-9);
      EXPECT_NEAR(path.getLength(), polylineLength(points), 1e-12);
    }
    // Two straight legs: down the slope's gradient to the valley y = 45,
    // then along it.
    TFlowPath path(&dgm, id, AcGePoint3d(20.5, 30.25, qortest::pyramidHeight(20.5, 30.25)));
    const double t = 14.75 / 0.13;
    const double first = t * std::sqrt(0.1 * 0.1 + 0.13 * 0.13 + std::pow(0.1 * 0.1 + 0.13 * 0.13, 2));
    const double second = (48 - 20.5 - 0.1 * t) * std::sqrt(1 + 0.1 * 0.1);
    EXPECT_NEAR(path.getLength(), first + second, 1e-9);
    EXPECT_NEAR(path.getLength(), 35.092, 5e-4);
  }
}

TEST_F(FlowPathTest, StartsAndEnds) {
  // A valley along a horizontal edge: z = 0.1 |y - 5| on a 10 x 10 grid.
  const auto valley = [](double, double y) { return 0.1 * std::fabs(y - 5); };
  makeGrid(10, 1, valley);
  TDgm dgm(document);
  for (const std::int64_t id : {own, surface}) {
    SCOPED_TRACE(id == own ? "own horizon" : "surface");
    {  // off the model: one point, nothing to give
      TFlowPath path(&dgm, id, AcGePoint3d(-3, 4, 0));
      EXPECT_EQ(path.getAllPoints().length(), 1);
      EXPECT_FALSE(path.isValid());
      EXPECT_EQ(path.getLength(), 0);
      EXPECT_EQ(path.getPoints().length(), 0);
    }
    {  // on the valley's bottom: no first step goes down
      TFlowPath path(&dgm, id, AcGePoint3d(4.5, 5, 0));
      EXPECT_EQ(path.getAllPoints().length(), 1);
      EXPECT_FALSE(path.isValid());
    }
    {  // inside a slope: straight down to the horizontal edge, where it stays
      TFlowPath path(&dgm, id, AcGePoint3d(4.3, 7.6, valley(4.3, 7.6)));
      ASSERT_TRUE(path.isValid());
      EXPECT_NEAR(path.getPoints().last().x, 4.3, 1e-9);
      EXPECT_NEAR(path.getPoints().last().y, 5, 1e-9);
      EXPECT_NEAR(path.getLength(), std::sqrt(2.6 * 2.6 + 0.26 * 0.26), 1e-9);
    }
    {  // on a vertex of six triangles: the deepest first step wins, down the slope
      TFlowPath path(&dgm, id, AcGePoint3d(3, 2, valley(3, 2)));
      ASSERT_TRUE(path.isValid());
      EXPECT_NEAR(path.getPoints().last().y, 5, 1e-9);
      EXPECT_NEAR(path.getLength(), std::sqrt(9 + 0.09), 1e-9);
    }
  }
  // No terrain access: one point.
  TFlowPath none(nullptr, own, AcGePoint3d(1, 1, 1));
  EXPECT_FALSE(none.isValid());
  EXPECT_EQ(none.getDocument(), nullptr);
}

}  // namespace

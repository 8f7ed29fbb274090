// Planes and lines of space against analytic values.
#include <gtest/gtest.h>

#include "platform/acad/Geometry.h"

namespace {

using namespace acad;

TEST(GePlane, IntersectionsWithLines) {
  struct Case {
    const char* what;
    AcGePlane plane;
    AcGeLine3d line;
    bool meets;
    AcGePoint3d point;
  };
  const Case cases[] = {
      {"vertical line through the xy plane", AcGePlane::kXYPlane, AcGeLine3d({1, 2, 5}, AcGeVector3d(0, 0, -3)), true,
       {1, 2, 0}},
      {"oblique line through a raised plane", AcGePlane({0, 0, 2}, AcGeVector3d(0, 0, 1)),
       AcGeLine3d(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 1)), true, {2, 2, 2}},
      {"line through the plane x + y + z = 3", AcGePlane(1, 1, 1, -3), AcGeLine3d({0, 0, 0}, AcGeVector3d(1, 0, 0)),
       true, {3, 0, 0}},
      {"line parallel to the plane", AcGePlane::kXYPlane, AcGeLine3d({0, 0, 1}, AcGeVector3d(1, 1, 0)), false, {}},
      {"line in the plane", AcGePlane::kXYPlane, AcGeLine3d({0, 0, 0}, AcGeVector3d(1, 0, 0)), false, {}},
  };
  for (const Case& c : cases) {
    AcGePoint3d point{9, 9, 9};
    EXPECT_EQ(c.plane.intersectWith(c.line, point), c.meets) << c.what;
    if (c.meets) EXPECT_TRUE(point.isEqualTo(c.point, 1e-12)) << c.what;
  }

  AcGeLine3d line;
  ASSERT_TRUE(AcGePlane::kXYPlane.intersectWith(AcGePlane({0, 0, 0}, AcGeVector3d(1, 0, 0)), line));
  EXPECT_TRUE(line.direction().isParallelTo(AcGeVector3d::kYAxis));
  EXPECT_TRUE(line.isOn({0, 7, 0}));
  EXPECT_FALSE(AcGePlane::kXYPlane.intersectWith(AcGePlane({0, 0, 1}, AcGeVector3d(0, 0, 1)), line));

  AcGePoint3d crossing;
  EXPECT_TRUE(AcGeLine3d({0, 0, 0}, AcGeVector3d(1, 1, 0)).intersectWith(AcGeLine3d({2, 0, 0}, AcGeVector3d(0, 1, 0)),
                                                                         crossing));
  EXPECT_TRUE(crossing.isEqualTo({2, 2, 0}));
  EXPECT_FALSE(AcGeLine3d({0, 0, 0}, AcGeVector3d(1, 0, 0)).intersectWith(AcGeLine3d({0, 0, 1}, AcGeVector3d(0, 1, 0)),
                                                                          crossing))
      << "skew lines";
}

TEST(GePlane, ProjectionAndParameters) {
  // The plane through (1, 0, 0) with the axes (1, 0, 0) and (0, 0, 1): the xz plane shifted.
  const AcGePlane plane({1, 0, 0}, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
  EXPECT_TRUE(plane.normal().isEqualTo({0, -1, 0}));
  const AcGePoint3d p{3, 5, 4};
  EXPECT_TRUE(p.orthoProject(plane).isEqualTo({3, 0, 4}));
  EXPECT_TRUE(p.project(plane, {1, 1, 0}).isEqualTo({-2, 0, 4}));
  const AcGePoint2d uv = p.project(plane, {1, 1, 0}).convert2d(plane);
  EXPECT_NEAR(uv.x, -3, 1e-12);
  EXPECT_NEAR(uv.y, 4, 1e-12);
  EXPECT_TRUE(plane.evalPoint(uv).isEqualTo({-2, 0, 4}));
  EXPECT_NEAR(plane.signedDistanceTo(p), -5, 1e-12);

  // Skew axes: parameters are coordinates along the axes, not distances.
  const AcGePlane skew({0, 0, 0}, AcGeVector3d(2, 0, 0), AcGeVector3d(1, 1, 0));
  const AcGePoint2d st = AcGePoint3d(3, 1, 7).convert2d(skew);
  EXPECT_NEAR(st.x, 1, 1e-12);
  EXPECT_NEAR(st.y, 1, 1e-12);

  // A plane made from a normal takes the arbitrary axes.
  AcGePoint3d origin;
  AcGeVector3d u, v;
  AcGePlane({0, 0, 0}, AcGeVector3d(0, 0, 1)).getCoordSystem(origin, u, v);
  EXPECT_TRUE(u.isEqualTo(AcGeVector3d::kXAxis));
  EXPECT_TRUE(v.isEqualTo(AcGeVector3d::kYAxis));
  EXPECT_TRUE(AcGeMatrix3d::worldToPlane(plane).isEqualTo(AcGeMatrix3d::planeToWorld(plane).inverse()));
}

}  // namespace

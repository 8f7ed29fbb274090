// Length, area and equal geometry of arcs, circles, ellipses and polygons
// through the kernel's measures.
#include <cmath>
#include <numbers>

#include "elements/ElementFixture.h"
#include "elements/ObjectMeasures.h"
#include "elements/PointLists.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbVertexPolylines.h"

namespace {

using namespace acad;
using qortest::points;

// Measures curves through the kernel and compares the results with values from plain geometry,
// then checks which polygons the kernel calls equal. The tables hold newly created entities; the
// loops add each one to the drawing and work on the returned id. One closed square of side 10 is
// the reference for the equality cases.
constexpr double kPi = std::numbers::pi;

class CurveMeasures : public qortest::ElementTest {};

AcDbPolyline* square(bool closed, double size = 10) {
  auto* polyline = new AcDbPolyline;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(size, 0), AcGePoint2d(size, size), AcGePoint2d(0, size)})
    polyline->addVertexAt(polyline->numVerts(), p);
  polyline->setClosed(closed);
  return polyline;
}

TEST_F(CurveMeasures, LengthAndAreaOfCurves) {
  // The arc's area lies between arc and chord: a quarter disc of radius 2 has area pi, less the
  // triangle 2 * 2 / 2 = 2. The ellipse has ratio 1, so it measures like a circle of radius 3. The
  // closed triangle has sides 4, 3 and 5.
  struct Case {
    const char* name;
    AcDbEntity* entity;
    double length, area;
  } cases[] = {
      {"circle", new AcDbCircle({1, 2, 3}, AcGeVector3d::kZAxis, 2), 4 * kPi, 4 * kPi},
      {"quarter arc", new AcDbArc({0, 0, 0}, AcGeVector3d::kZAxis, 2, 0, kPi / 2), kPi, kPi - 2},
      {"full ellipse", new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {3, 0, 0}, 1), 6 * kPi, 9 * kPi},
      {"closed square", square(true), 40, 100},
      {"3D polyline in plan", new AcDb3dPolyline(k3dSimplePoly, points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}), true), 12,
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(c.entity);
    double length = -1, area = -1;
    EXPECT_TRUE(_ObjectGetLength(document, id, length));
    EXPECT_NEAR(length, c.length, 1e-9);
    EXPECT_TRUE(_ObjectGetAreaValue(document, id, area));
    // The sign is dropped, so the direction in which a curve runs does not matter here.
    EXPECT_NEAR(std::fabs(area), c.area, 1e-9);
  }
  EXPECT_EQ(openCount(), 0);
}

TEST_F(CurveMeasures, PolygonsEqualInOrderTypeAndClosure) {
  const AcDbObjectId closed = add(square(true));
  const AcGePoint3dArray corners = points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  // Closure, size and curve fitting each break equality, but the polyline class does not: a simple
  // 2D polyline with the same corners is equal.
  struct Case {
    const char* name;
    AcDbEntity* other;
    bool equal;
  } cases[] = {
      {"same", square(true), true},
      {"open", square(false), false},
      {"bigger", square(true, 11), false},
      {"as 2D polyline", new AcDb2dPolyline(k2dSimplePoly, corners, 0, true), true},
      {"fitted 2D polyline", new AcDb2dPolyline(k2dCubicSplinePoly, corners, 0, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(_ObjectsEqual(db, closed, add(c.other)), c.equal);
  }
  EXPECT_FALSE(_ObjectsEqual(db, add(new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {3, 0, 0}, 1)),
                             add(new AcDbEllipse({0, 0, 0}, AcGeVector3d::kZAxis, {3, 0, 0}, 1))))
      << "ellipses are not compared";
}

}  // namespace

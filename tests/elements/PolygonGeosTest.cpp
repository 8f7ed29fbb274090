// Polygon measures beside GEOS: areas and lengths of 10^4 random simple
// polygons, read through the property function and the kernel's measures,
// and the equality of 1,000 of them against exact copies, copies with one
// corner moved and copies traced the other way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "elements/ElementFixture.h"
#include "elements/GeosPeer.h"
#include "elements/ObjectMeasures.h"
#include "elements/Polygon.h"
#include "platform/acad/DbPolyline.h"

namespace {

using namespace acad;

// Draws random polygons, stores each as a closed polyline and compares its measures with those
// GEOS gives for the same corners. Polygons that GEOS does not find simple are skipped, since area
// has no single meaning for them. The area and length are then read a second time through the
// general measure functions. The first polygons are also compared for equality with variants of
// themselves, where GEOS gives the expected answer.
constexpr int kPolygons = 10000;
// Equality adds three more polylines for each polygon, so it is limited to the first ones.
constexpr int kCompared = 1000;

class PolygonsBesideGeos : public qortest::ElementTest {
 protected:
  // Corners at sorted angles round a centre: simple, and often far from
  // convex. Coordinates of a surveying drawing's size.
  std::vector<AcGePoint2d> randomSimplePolygon(std::mt19937_64& random) {
    std::uniform_int_distribution<int> corners(3, 40);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi), radius(0.5, 250), shift(-1e5, 1e5);
    const AcGePoint2d centre(500000 + shift(random), 5700000 + shift(random));
    std::vector<double> angles(corners(random));
    for (double& a : angles) a = angle(random);
    std::sort(angles.begin(), angles.end());
    std::vector<AcGePoint2d> polygon;
    // Each corner draws its own radius, which makes neighbours jump in and out and the outline
    // concave.
    for (const double a : angles) {
      const double r = radius(random);
      polygon.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a));
    }
    return polygon;
  }

  AcDbObjectId addPolyline(const std::vector<AcGePoint2d>& corners) {
    auto* polyline = new AcDbPolyline;
    for (const AcGePoint2d& p : corners) polyline->addVertexAt(polyline->numVerts(), p);
    polyline->setClosed(true);
    return add(polyline);
  }
};

TEST_F(PolygonsBesideGeos, AreasLengthsAndEquality) {
  const qortest::Geos geos;
  // The fixed seed repeats the same polygons on each run, so an index printed by a failure leads
  // back to its polygon.
  std::mt19937_64 random(7113);
  int compared = 0;
  for (int i = 0; i < kPolygons; ++i) {
    const std::vector<AcGePoint2d> corners = randomSimplePolygon(random);
    GEOSGeometry* reference = geos.polygon(corners);
    if (!geos.isSimple(reference)) {
      geos.destroy(reference);
      continue;
    }
    const AcDbObjectId id = addPolyline(corners);
    double area = 0, length = 0;
    AcGePoint3d point;
    ASSERT_TRUE(_ObjectGetPolygonProperties(db, id, area, length, point)) << i;
    const double geosArea = geos.area(reference), geosLength = geos.length(reference);
    // The sign of the area is dropped because GEOS gives an unsigned one. The tolerance is
    // relative: an area of 100000 may differ by 0.0001.
    ASSERT_NEAR(std::fabs(area), geosArea, 1e-9 * geosArea) << i;
    ASSERT_NEAR(length, geosLength, 1e-9 * geosLength) << i;
    double measuredArea = 0, measuredLength = 0;
    ASSERT_TRUE(_ObjectGetAreaValue(document, id, measuredArea));
    ASSERT_TRUE(_ObjectGetLength(document, id, measuredLength));
    // No tolerance here: both ways of asking must give the same number to the last bit.
    ASSERT_EQ(measuredArea, area);
    ASSERT_EQ(measuredLength, length);

    if (i < kCompared) {
      std::vector<AcGePoint2d> moved = corners, reversed(corners.rbegin(), corners.rend());
      // The index picks a different corner from polygon to polygon. The step of 1e-6 is far above
      // the comparison tolerance of 1e-10, so the moved copy counts as different.
      moved[i % moved.size()].x += 1e-6;
      for (const auto& other : {corners, moved, reversed}) {
        GEOSGeometry* otherReference = geos.polygon(other);
        EXPECT_EQ(_ObjectsEqual(db, id, addPolyline(other)), geos.equalsExact(reference, otherReference, 1e-10)) << i;
        geos.destroy(otherReference);
      }
      ++compared;
    }
    geos.destroy(reference);
  }
  // Guards against a run in which the simplicity check skips so many polygons that little is
  // compared.
  EXPECT_GT(compared, kCompared * 9 / 10);
  EXPECT_EQ(openCount(), 0);
}

}  // namespace

// Ellipsoids, prime meridians, units, coordinate systems and map projections.
#include <gtest/gtest.h>

#include <vector>

#include "crs/catalogue/CartCoordSystem.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/catalogue/Unit.h"
#include "crs/math/MapMath.h"

namespace {

// Copies into a standard vector so that EXPECT_EQ can compare whole lists, order included, and
// print them on failure.
std::vector<int> toVector(const CRS::IntArray& a) {
  std::vector<int> v;
  for (int i = 0; i < a.GetCount(); ++i) v.push_back(a[i]);
  return v;
}

TEST(EllipsoidTest, BuiltInEntriesDeriveTheirShape) {
  CRS::Ellipsoids ellipsoids;
  struct Case {
    int id;
    double poleRadius;
  } cases[] = {{7030, 6356752.3142}, {7008, 6356583.8},   {7004, 6356078.963},
               {7019, 6356752.3141}, {7005, 6356173.509}, {7024, 6356863.019}};
  for (const Case& c : cases) {
    const CRS::Ellipsoid* e = ellipsoids.get(c.id);
    ASSERT_NE(e, nullptr) << c.id;
    EXPECT_NEAR(e->getPoleRadius(), c.poleRadius, 0.1) << c.id;
    const double f = 1.0 / e->getReciprocalFlattening();
    // The shape must follow from the reciprocal flattening: f = 1/rf and e² = 2f - f². For WGS 84
    // (7030), rf 298.257223563 gives f of about 0.00335281 and e² of about 0.00669438.
    EXPECT_DOUBLE_EQ(e->getFlattening(), f);
    EXPECT_DOUBLE_EQ(e->getEccentricitySquared(), 2 * f - f * f);
  }
  EXPECT_EQ(ellipsoids.getMap().size(), 6u);
  EXPECT_EQ(ellipsoids.get(7030)->getDesc(), qorString(L"WGS 84"));
  EXPECT_EQ(ellipsoids.get(1234), nullptr);
}

TEST(EllipsoidTest, ConstructorsAndSetters) {
  // Reciprocal flattening 0: the two radii define the shape.
  CRS::Ellipsoid byRadii(1, 6378137.0, 6356752.0, 0.0, L"r");
  EXPECT_DOUBLE_EQ(byRadii.getPoleRadius(), 6356752.0);
  // The flattening is (a - b)/a, here 21385/6378137, or about 0.00335286.
  EXPECT_DOUBLE_EQ(byRadii.getFlattening(), (6378137.0 - 6356752.0) / 6378137.0);
  EXPECT_DOUBLE_EQ(byRadii.getEccentricitySquared(), 1 - (6356752.0 / 6378137.0) * (6356752.0 / 6378137.0));
  // A non-zero reciprocal flattening ignores the pole radius given.
  CRS::Ellipsoid byFlattening(2, 6378137.0, 1.0, 298.257223563, L"f");
  EXPECT_NEAR(byFlattening.getPoleRadius(), 6356752.3142, 1e-4);
  // This constructor takes the squared eccentricity as its third argument. The pole radius agrees
  // with a·sqrt(1 - e²), but the reciprocal flattening is not filled in and reads 0, so callers
  // cannot rely on it for such an ellipsoid.
  CRS::Ellipsoid byEccentricity(3, 6378137.0, 0.00669437999014, L"e");
  EXPECT_NEAR(byEccentricity.getPoleRadius(), 6356752.3142, 1e-3);
  EXPECT_DOUBLE_EQ(byEccentricity.getReciprocalFlattening(), 0.0);

  // A default ellipsoid reports flattening 1 beside reciprocal 0, so the two are not inverses of
  // each other here.
  CRS::Ellipsoid plain;
  EXPECT_DOUBLE_EQ(plain.getFlattening(), 1.0);
  EXPECT_DOUBLE_EQ(plain.getReciprocalFlattening(), 0.0);
  // With a non-zero reciprocal flattening the setter cannot change the shape either.
  byFlattening.setPoleRadius(1.0);
  EXPECT_NEAR(byFlattening.getFlattening(), 1 / 298.257223563, 1e-15);
}

TEST(EllipsoidTest, PutRefusesNullAndCodeZeroAndReplaces) {
  CRS::Ellipsoids ellipsoids;
  EXPECT_FALSE(ellipsoids.put(nullptr));
  // The refused entry lives on the stack, so a refusal must leave ownership with the caller. The
  // accepted one further down is allocated with new and left to the catalogue.
  CRS::Ellipsoid noCode;
  EXPECT_FALSE(ellipsoids.put(&noCode));
  EXPECT_EQ(ellipsoids.getMap().size(), 6u);
  CRS::Ellipsoid* replaced = ellipsoids.get(7004);
  auto* mine = new CRS::Ellipsoid(7004, 1.0, 0.0, 300.0, L"mine");
  EXPECT_TRUE(ellipsoids.put(mine));
  EXPECT_EQ(ellipsoids.get(7004), mine);
  // The replaced entry stays usable while the catalogue lives.
  EXPECT_EQ(replaced->getDesc(), qorString(L"Bessel 1841"));
}

TEST(PrimeMeridianTest, BuiltInLongitudes) {
  CRS::PrimeMeridians meridians;
  EXPECT_DOUBLE_EQ(meridians.get(8901)->getLon(), 0.0);
  // Longitudes are kept in radians, positive to the east: Ferro at 17°40' west reads -17.6667
  // degrees after conversion.
  EXPECT_NEAR(MapMath::radToDeg(meridians.get(8907)->getLon()), 7.439583333333, 1e-12);
  EXPECT_NEAR(MapMath::radToDeg(meridians.get(8909)->getLon()), -17.666666666667, 1e-12);
  EXPECT_EQ(meridians.get(8909)->getDesc(), qorString(L"Ferro"));
  CRS::PrimeMeridian noCode;
  // Unlike the ellipsoid catalogue, this one answers true for an entry without a code and for
  // null. Neither is stored, as the size of 3 shows, so the return value does not tell whether
  // something was added.
  EXPECT_TRUE(meridians.put(&noCode));
  EXPECT_TRUE(meridians.put(nullptr));
  EXPECT_EQ(meridians.getPrimeMeridianMap().size(), 3u);
}

TEST(UnitTest, ConversionAndCopyOnPut) {
  CRS::Units units;
  // The internal unit for angles is the radian and for lengths the metre.
  EXPECT_DOUBLE_EQ(units.get(9102)->toIntern(180.0), M_PI);
  EXPECT_DOUBLE_EQ(units.get(9102)->toExtern(M_PI), 180.0);
  EXPECT_DOUBLE_EQ(units.get(9001)->toIntern(12.5), 12.5);
  EXPECT_EQ(units.get(9101)->getUnitType(), CRS::Unit::TYPE_ANGLE);
  CRS::Unit foot(9002, CRS::Unit::TYPE_LENGTH, 0.3048, 1, L"foot");
  units.put(foot);
  // Overwriting the local object after put() must not reach the catalogue, which holds a copy. Ten
  // feet therefore still give 10 · 0.3048 = 3.048 metres.
  foot = CRS::Unit(9002, CRS::Unit::TYPE_LENGTH, 1, 1, L"changed");
  EXPECT_EQ(units.get(9002)->getName(), qorString(L"foot"));
  EXPECT_DOUBLE_EQ(units.get(9002)->toIntern(10), 3.048);
}

TEST(CartCoordSystemTest, BuiltInSystems) {
  CRS::CartCoordSystems systems;
  const CRS::CartCoordSystem* s4498 = systems.get(4498);
  ASSERT_NE(s4498, nullptr);
  EXPECT_EQ(s4498->axis1.abbrev, qorString(L"Y"));
  EXPECT_EQ(s4498->axis1.name, qorString(L"Easting"));
  EXPECT_EQ(s4498->axis1.unit, 9001);
  EXPECT_EQ(s4498->axis1.index, 2);
  EXPECT_EQ(systems.get(6422)->axis2.unit, 9102);
  EXPECT_EQ(systems.get(4400)->axis1.unit, 9001);
  // A system with two axes leaves the third with empty texts and index 0, whereas a
  // default-constructed system numbers its axes 0, 1, 2.
  EXPECT_EQ(systems.get(4400)->axis3.abbrev, qorString());
  EXPECT_EQ(systems.get(4400)->axis3.index, 0);
  for (int id : {4400, 4530, 4531, 4498, 6422}) EXPECT_TRUE(systems.exist(id));
  EXPECT_EQ(systems.getMap().size(), 5u);

  CRS::CartCoordSystem plain;
  EXPECT_EQ(plain.axis1.index, 0);
  EXPECT_EQ(plain.axis2.index, 1);
  EXPECT_EQ(plain.axis3.index, 2);
  auto* replacement = new CRS::CartCoordSystem(4400, 2, L"e", L"E", 9001, 1, L"n", L"N", 9001, 2, L"mine");
  systems.put(replacement);
  EXPECT_EQ(systems.get(4400), replacement);
}

TEST(MapProjectionTest, CatalogueLookups) {
  CRS::MapProjections projections;
  EXPECT_EQ(projections.getMap().size(), 26u);
  // 4647 is the code of a coordinate reference system; its projection is filed under 4648. The two
  // number ranges must not be mixed in lookups.
  EXPECT_EQ(projections.get(4647), nullptr);
  ASSERT_NE(projections.get(4648), nullptr);
  EXPECT_EQ(projections.get(4648)->getDesc(), qorString(L"UTM zone 32N with prefix"));
  const CRS::MapProjection* soldner = projections.get(19996);
  // The origin is 52°25'7.1338", which is about 52.418648 degrees.
  EXPECT_NEAR(MapMath::radToDeg(soldner->getLatOrigin()), 52 + 25.0 / 60 + 7.1338 / 3600, 1e-12);
  EXPECT_DOUBLE_EQ(projections.get(18001)->getFalseNorthing(), -5000000.0);
  EXPECT_NEAR(MapMath::radToDeg(projections.get(19922)->getAzimuth()), 90.0, 1e-12);
  EXPECT_FALSE(projections.put(nullptr));
  CRS::MapProjection noCode;
  EXPECT_FALSE(projections.put(&noCode));
}

// A projection is a candidate when the easting lies less than 325 km from its false easting. UTM
// zone 32 (16032) with false easting 500000 fits 500000 but is 350 km away from 150000, so it is
// missing from the second list.
TEST(MapProjectionTest, ZoneGuessByEasting) {
  CRS::MapProjections projections;
  EXPECT_EQ(toVector(projections.getPossibleMapsByEastVal(500000)),
            (std::vector<int>{16031, 16032, 16033, 18008, 18009, 19922}));
  EXPECT_EQ(toVector(projections.getPossibleMapsByEastVal(150000)),
            (std::vector<int>{9268, 9269, 9270, 15593, 18001, 18002, 18003, 18004, 18005, 18006, 18007, 18008, 19996}));
  // The range is open: exactly 325 km away does not count.
  EXPECT_EQ(toVector(projections.getPossibleMapsByEastVal(3500000 + 325000)), (std::vector<int>{}));
  EXPECT_EQ(toVector(projections.getPossibleMapsByEastVal(3500000 + 324999)), (std::vector<int>{16263}));
}

TEST(MapProjectionTest, BoundsQueries) {
  CRS::MapProjections projections;
  auto rad = [](double deg) { return MapMath::degToRad(deg); };
  // The bounds are closed: exactly 84 degrees north is inside and 1e-12 radians more is outside.
  // isWithinBounds takes latitude before longitude, while isIntersectBounds below takes the
  // longitude range first.
  EXPECT_TRUE(projections.isWithinBounds(16032, rad(84), rad(12)));
  EXPECT_FALSE(projections.isWithinBounds(16032, rad(84) + 1e-12, rad(12)));
  // An unknown code and a null projection both count as outside.
  EXPECT_FALSE(projections.isWithinBounds(1, 0, 0));
  EXPECT_FALSE(CRS::MapProjections::isWithinBounds(nullptr, 0, 0));
  // Touching the eastern bound from the east intersects.
  EXPECT_TRUE(projections.isIntersectBounds(16032, rad(12), rad(13), rad(50), rad(51)));
  EXPECT_FALSE(projections.isIntersectBounds(16032, rad(12.1), rad(13), rad(50), rad(51)));
  // Despite LatLon in the name, the longitude range comes first, and the values are degrees. The
  // within query wants the whole rectangle inside a projection's bounds; the intersect query is
  // content with an overlap.
  EXPECT_EQ(toVector(projections.getMapEpsgIDsByWithinLatLonDeg(13.1, 13.2, 52.4, 52.5)),
            (std::vector<int>{5648, 15593, 16033, 16264, 19996}));
  EXPECT_EQ(toVector(projections.getMapEpsgIDsByIntersectLatLonDeg(17.175, 17.5, 47, 48)),
            (std::vector<int>{5648, 15593, 16033, 18003, 18006}));
}

}  // namespace

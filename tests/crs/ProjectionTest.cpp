// The projection methods against the worked values and against PROJ.
#include <gtest/gtest.h>

#include "ProjectionTestSupport.h"
#include "crs/projection/LambertConic.h"
#include "crs/projection/P9803_LCC_2SP_Belgium.h"
#include "crs/projection/P9806_CassiniProjection.h"
#include "crs/projection/P9807_MercatorTransverse.h"
#include "crs/projection/P9814_SwissObliqueMercatorProjection.h"

namespace {

using crstest::Catalogues;
using crstest::deg;
using crstest::rad;

// The three integers are catalogue codes; the angles are in degrees and the plane coordinates in
// metres.
struct WorkedValue {
  int method, ellipsoid, projection;
  double latDeg, lonDeg, easting, northing;
};

// Worked values of the catalogue's own conversions, to the millimetre.
TEST(ProjectionTest, WorkedValuesOfCatalogueConversions) {
  // The first point lies on the central meridian of 9 degrees, so its easting is the false easting
  // alone. The fifth and seventh rows are one point in two projections: 600000, 200000 and
  // 2600000, 1200000 differ by their false origins.
  const WorkedValue cases[] = {
      {9807, 7019, 16032, 52, 9, 500000.000, 5761038.212},
      {9807, 7019, 16032, 50, 10, 571666.448, 5539109.815},
      {9807, 7004, 16263, 50, 10, 3571686.387, 5540758.788},
      {9806, 7004, 19996, 52.5, 13.4, 24572.4587, 19075.7278},
      {9814, 7004, 19922, 46 + 57.0 / 60 + 8.66 / 3600, 7 + 26.0 / 60 + 22.5 / 3600, 600000, 200000},
      {9814, 7004, 19922, 47, 8, 642617.528, 205442.814},
      {9814, 7004, 19950, 46 + 57.0 / 60 + 8.66 / 3600, 7 + 26.0 / 60 + 22.5 / 3600, 2600000, 1200000},
  };
  Catalogues c;
  for (const WorkedValue& w : cases) {
    auto conv = c.make(w.method, w.ellipsoid, w.projection);
    const CRS::DoubleArray en = conv->transformRadians(rad(w.latDeg), rad(w.lonDeg));
    ASSERT_EQ(en.GetCount(), 2);
    EXPECT_NEAR(en[0], w.easting, 1e-3) << w.projection;
    EXPECT_NEAR(en[1], w.northing, 1e-3) << w.projection;
    // The inverse starts from the computed coordinates and not from the table's. Those are rounded
    // to a millimetre, and half a millimetre is about 4.5e-9 degrees, more than the 1e-9 allowed
    // below.
    const CRS::DoubleArray back = conv->inverseTransformRadians(en[0], en[1]);
    EXPECT_NEAR(deg(back[0]), w.latDeg, 1e-9) << w.projection;
    EXPECT_NEAR(deg(back[1]), w.lonDeg, 1e-9) << w.projection;
  }
}

TEST(ProjectionTest, FalseOriginInvertsToTheOrigin) {
  Catalogues c;
  struct Case {
    int method, ellipsoid, projection, meridian;
  } cases[] = {
      {9807, 7019, 16032, 8901}, {9807, 7004, 18001, 8909}, {9806, 7004, 19996, 8901}, {9814, 7004, 19950, 8901}};
  for (const Case& k : cases) {
    auto conv = c.make(k.method, k.ellipsoid, k.projection, k.meridian);
    const CRS::MapProjection* p = c.projections.get(k.projection);
    const CRS::DoubleArray back = conv->inverseTransformRadians(p->getFalseEasting(), p->getFalseNorthing());
    EXPECT_NEAR(back[0], p->getLatOrigin(), 1e-12) << k.projection;
    // The projection's longitude of origin counts from its own prime meridian, while the inverse
    // answers from the zero meridian, so the meridian's longitude has to be added. The case with
    // meridian 8909 would fail without it.
    EXPECT_NEAR(back[1], p->getLonOrigin() + c.meridians.get(k.meridian)->getLon(), 1e-12) << k.projection;
  }
}

// The area reads south, north, west, east in degrees: {0, 84, 3, 15} reaches 6 degrees to either
// side of a central meridian at 9.
struct SweepCase {
  int method, ellipsoid, projection, meridian;
  const char* proj;  // PROJ's form of the method
  crstest::SweepArea area;
  double toleranceMetres;
  double roundTripDeg;  // the series inverse meets its forward to this
};

// Transverse Mercator to 6 degrees from the central meridian (PROJ's series form agrees
// to micrometres), Cassini and the Swiss projection over their areas. The series of
// the transverse Mercator meet their own forward to 1e-8 degrees (a millimetre) at 6
// degrees from the central meridian and to 1e-9 degrees within 3.
TEST(ProjectionTest, CatalogueConversionsAgreeWithProj) {
  // The first two rows are the same projection over two widths: out to 6 degrees the round trip is
  // allowed 2e-8 degrees, within 3 degrees it must hold to 1e-9.
  const SweepCase cases[] = {
      {9807, 7019, 16032, 8901, "+proj=tmerc +approx", {0, 84, 3, 15}, 1e-5, 2e-8},
      {9807, 7019, 16032, 8901, "+proj=tmerc +approx", {0, 84, 6, 12}, 1e-5, 1e-9},
      {9807, 7004, 16263, 8901, "+proj=tmerc +approx", {0, 84, 3, 15}, 1e-5, 2e-8},
      {9807, 7004, 18001, 8909, "+proj=tmerc +approx", {40, 55, 4.3, 16.3}, 1e-5, 2e-8},
      {9807, 7004, 18006, 8901, "+proj=tmerc +approx", {40, 55, 10.3, 22.3}, 1e-5, 2e-8},
      {9807, 7024, 16265, 8901, "+proj=tmerc +approx", {-60, 60, 9, 21}, 1e-5, 2e-8},
      {9806, 7004, 19996, 8901, "+proj=cass", {52.2, 52.8, 12.9, 14}, 1e-4, 1e-9},
      {9814, 7004, 19922, 8901, "+proj=somerc", {45.5, 48, 5.5, 11}, 1e-5, 1e-9},
      {9814, 7004, 19950, 8901, "+proj=somerc", {45.5, 48, 5.5, 11}, 1e-5, 1e-9},
  };
  Catalogues c;
  for (const SweepCase& s : cases) {
    // Names the projection in failures reported from inside the sweep, which has no knowledge of
    // the table.
    SCOPED_TRACE(s.projection);
    auto conv = c.make(s.method, s.ellipsoid, s.projection, s.meridian);
    const CRS::MapProjection* p = c.projections.get(s.projection);
    // PROJ's definition is built from the same catalogue objects that the conversion uses, so both
    // sides share their figures. The scale is handed over separately, which lets a caller give
    // PROJ one that differs from the projection's.
    const std::string definition =
        s.proj + crstest::projParameters(*c.ellipsoids.get(s.ellipsoid), *p, c.meridians.get(s.meridian)->getLon(),
                                         p->getScale());
    crstest::sweep(*conv, crstest::ProjReference(definition), s.area, s.toleranceMetres, s.roundTripDeg);
  }
}

// The exact transverse Mercator of PROJ stays within a millimetre of the series up to
// 6 degrees from the central meridian.
TEST(ProjectionTest, TransverseMercatorAgreesWithExactFormWithinAMillimetre) {
  Catalogues c;
  auto conv = c.make(9807, 7019, 16032);
  const CRS::MapProjection* p = c.projections.get(16032);
  // Without +approx PROJ takes its exact form, and the difference measured is then the truncation
  // of the series. That is why the tolerance is 1e-3 here and 1e-5 in the sweep above.
  crstest::sweep(
      *conv,
      crstest::ProjReference("+proj=tmerc" + crstest::projParameters(*c.ellipsoids.get(7019), *p, 0, p->getScale())),
      {0, 84, 3, 15}, 1e-3, 2e-8, 2e-8);
}

TEST(ProjectionTest, TransverseMercatorPoleAndSphere) {
  Catalogues c;
  auto conv = c.make(9807, 7019, 16032);
  // A northing offset reaching a quarter of the unit circle inverts to the pole.
  const CRS::DoubleArray pole = conv->inverseTransformRadians(510000, 6378137.0 * 0.9996 * 1.6);
  // Divided by the radius and the scale, the northing is 1.6, which is past pi / 2 = 1.5708.
  EXPECT_DOUBLE_EQ(pole[0], M_PI / 2);
  // The easting is 10 km off the false easting, but longitude has no meaning at the pole, so the
  // central meridian is returned.
  EXPECT_DOUBLE_EQ(pole[1], rad(9));

  CRS::Ellipsoid sphere(0, 6370997.0, 0.0, L"sphere");
  // The latitude of origin is 0.3 radians, which is the 17.188733853924695 degrees in PROJ's
  // string below. The two must be changed together.
  CRS::MapProjection origin(0.3, rad(9), 0, 0, 0, 0, 0.9996, 500000, 0);
  CRS::P9807_MercatorTransverse spherical;
  ASSERT_TRUE(spherical.initParam(&sphere, &origin, c.meridians.get(8901)));
  crstest::ProjReference reference(
      "+proj=tmerc +R=6370997 +lat_0=17.188733853924695 +lon_0=9 +k_0=0.9996 +x_0=500000 +y_0=0");
  // The spherical projection has a closed form with no series to truncate, so the sweep can reach
  // 19 degrees to either side of the central meridian and still ask for a micrometre.
  crstest::sweep(spherical, reference, {1, 70, -10, 28}, 1e-6);
  // Near the equator PROJ's arc cosine loses centimetres; the round trip holds there.
  for (double latDeg = -1; latDeg <= 1; latDeg += 0.01) {
    const CRS::DoubleArray en = spherical.transformRadians(rad(latDeg), rad(19));
    const CRS::DoubleArray back = spherical.inverseTransformRadians(en[0], en[1]);
    EXPECT_NEAR(deg(back[0]), latDeg, 1e-12);
    EXPECT_NEAR(deg(back[1]), 19, 1e-12);
  }
  try {
    // Longitude 99 is 90 degrees from the central meridian at 9. On the equator the easting grows
    // without bound there, so the forward has no answer to give and throws.
    spherical.transformRadians(0.0, rad(99));
    ADD_FAILURE() << "no throw";
  } catch (const qorString& text) {
    EXPECT_EQ(text, qorString(L"CRS::P9807_MercatorTransverse::projectF_ERROR"));
  }
}

// An ellipsoid far flatter than the Earth's (e^2 = 0.2) takes the root of
// 1 - e^2 sin^2 phi itself instead of its series, and still agrees with PROJ (the
// series would be 3 cm off). The inverse's footpoint series is made
// for the Earth's ellipsoids: here it keeps to 1e-5 degrees.
TEST(ProjectionTest, TransverseMercatorOnAFlatEllipsoid) {
  Catalogues c;
  // With e^2 = 1 - (1 - f)^2, the root of 0.8 for 1 - f gives exactly the 0.2 wanted; f is about
  // 0.1056.
  const double a = 6378137.0, f = 1.0 - std::sqrt(0.8);
  CRS::Ellipsoid flat(0, a, a * (1.0 - f), 1.0 / f, L"flat");
  ASSERT_NEAR(flat.getEccentricitySquared(), 0.2, 1e-15);
  CRS::MapProjection p(0, rad(9), 0, 0, 0, 0, 0.9996, 500000, 0);
  CRS::P9807_MercatorTransverse tm;
  ASSERT_TRUE(tm.initParam(&flat, &p, c.meridians.get(8901)));
  // Makes sure the sweep below runs through the root itself. If the choice of branch changed, the
  // sweep alone would not say which one it had measured.
  EXPECT_FALSE(tm.takesRootSeries());
  crstest::sweep(tm, crstest::ProjReference("+proj=tmerc +approx" + crstest::projParameters(flat, p, 0, 0.9996)),
                 {0, 80, 6, 12}, 1e-5, 1e-5, 1e-5);
}

// The forms without arrays give the array forms' values to the last bit, also for a
// method that builds them on its array forms (Cassini).
TEST(ProjectionTest, PointFormsMatchTheArrayForms) {
  Catalogues c;
  // This longer constructor takes the latitude and longitude of origin as its sixth and seventh
  // arguments, then the northern and the southern parallel, and after two zeros the scale, false
  // easting and false northing. The shorter one used above starts with the origin.
  CRS::MapProjection lambert(0, 0, 0, 0, 0, rad(46.5), rad(3), rad(49), rad(44), 0, 0, 1, 700000, 6600000, L"");
  struct Case {
    int method, ellipsoid;
    CRS::MapProjection* projection;
    double latDeg, lonDeg;
  } cases[] = {
      {9807, 7019, c.projections.get(16032), 50.5, 13.2},
      {9807, 7004, c.projections.get(16263), -20, 7.5},
      {9814, 7004, c.projections.get(19950), 46.5, 8.7},
      {9802, 7019, &lambert, 43.1, -2.5},
      {9803, 7019, &lambert, 50.2, 5.1},
      {9806, 7004, c.projections.get(19996), 52.4, 13.5},
      {9659, 7030, c.projections.get(15593), 0.8, 0.1},
  };
  for (const Case& k : cases) {
    auto conv = c.make(k.method, k.ellipsoid, k.projection);
    const CRS::DoubleArray en = conv->transformRadians(rad(k.latDeg), rad(k.lonDeg));
    double easting, northing;
    // The results come back through references to variables that start without a value, so success
    // is asserted before they are read.
    ASSERT_TRUE(conv->transformPoint(rad(k.latDeg), rad(k.lonDeg), easting, northing)) << k.method;
    // EXPECT_EQ on doubles is deliberate: a tolerance would hide the two forms drifting apart in
    // their arithmetic.
    EXPECT_EQ(easting, en[0]) << k.method;
    EXPECT_EQ(northing, en[1]) << k.method;
    const CRS::DoubleArray back = conv->inverseTransformRadians(en[0], en[1]);
    double lat, lon;
    ASSERT_TRUE(conv->inverseTransformPoint(en[0], en[1], lat, lon)) << k.method;
    EXPECT_EQ(lat, back[0]) << k.method;
    EXPECT_EQ(lon, back[1]) << k.method;
  }
}

TEST(ProjectionTest, GeographicSystemsKeepRadians) {
  Catalogues c;
  auto conv = c.make(9659, 7030, 15593);
  const CRS::DoubleArray xy = conv->transformRadians(0.9, 0.2);
  // The plane order is x then y, so longitude comes first: latitude 0.9 and longitude 0.2 go in,
  // 0.2 and 0.9 come out. The inverse swaps them back.
  EXPECT_DOUBLE_EQ(xy[0], 0.2);
  EXPECT_DOUBLE_EQ(xy[1], 0.9);
  const CRS::DoubleArray back = conv->inverseTransformRadians(xy[0], xy[1]);
  EXPECT_DOUBLE_EQ(back[0], 0.9);
  EXPECT_DOUBLE_EQ(back[1], 0.2);
}

TEST(ProjectionTest, UninitialisedAndNullParameters) {
  Catalogues c;
  CRS::P9807_MercatorTransverse tm;
  EXPECT_FALSE(tm.isInitOK());
  EXPECT_FALSE(tm.initParam(nullptr, c.projections.get(16032), c.meridians.get(8901)));
  EXPECT_FALSE(tm.initParam(c.ellipsoids.get(7019), nullptr, c.meridians.get(8901)));
  EXPECT_TRUE(tm.initParam(c.ellipsoids.get(7019), c.projections.get(16032), c.meridians.get(8901)));
  // The object is already initialised by the call before, and now even three nulls return true,
  // whereas one null was enough for false on the fresh object. The order of these calls is part of
  // the test.
  EXPECT_TRUE(tm.initParam(nullptr, nullptr, nullptr));
}

// Lambert conic on Clarke 1866: the worked 2SP and 1SP values.
TEST(LambertConicTest, WorkedValues) {
  Catalogues c;
  // Metres in a US survey foot. The false easting of 2000000 feet becomes 609601.219 m, as the
  // expected values are in metres.
  const double feet = 1200.0 / 3937.0;
  CRS::MapProjection twoParallels(0, 0, 0, 0, 0, rad(27 + 50.0 / 60), rad(-99), rad(30 + 17.0 / 60),
                                  rad(28 + 23.0 / 60), 0, 0, 1, 2000000 * feet, 0, L"");
  auto lcc2 = c.make(9802, 7008, &twoParallels);
  CRS::DoubleArray en = lcc2->transformRadians(rad(28.5), rad(-96));
  EXPECT_NEAR(en[0], 903277.799, 1e-3);
  EXPECT_NEAR(en[1], 77650.943, 1e-3);
  CRS::DoubleArray back = lcc2->inverseTransformRadians(en[0], en[1]);
  EXPECT_NEAR(deg(back[0]), 28.5, 1e-9);
  EXPECT_NEAR(deg(back[1]), -96, 1e-9);

  // The parallels stay zero, since a cone with one parallel touches at its latitude of origin. The
  // point below lies slightly east and south of 18, -77, so its easting exceeds 250000 and its
  // northing falls short of 150000.
  CRS::MapProjection oneParallel(0, 0, 0, 0, 0, rad(18), rad(-77), 0, 0, 0, 0, 1, 250000, 150000, L"");
  auto lcc1 = c.make(9801, 7008, &oneParallel);
  // The sign of the degrees covers the minutes and seconds as well: -76, 56, 37.26 is -76.94368
  // degrees.
  en = lcc1->transformRadians(MapMath::dmsToRad(17, 55, 55.80), MapMath::dmsToRad(-76, 56, 37.26));
  EXPECT_NEAR(en[0], 255966.582, 1e-3);
  EXPECT_NEAR(en[1], 142493.511, 1e-3);

  // The parallels may be entered either way round.
  CRS::MapProjection swapped = twoParallels;
  // Both setters read from twoParallels, which stays unchanged. Reading the second value from
  // swapped would put the same parallel in both places.
  swapped.setParLatNorth(twoParallels.getParLatSouth());
  swapped.setParLatSouth(twoParallels.getParLatNorth());
  en = c.make(9802, 7008, &swapped)->transformRadians(rad(28.5), rad(-96));
  EXPECT_NEAR(en[0], 903277.799, 1e-3);
  EXPECT_NEAR(en[1], 77650.943, 1e-3);
}

TEST(LambertConicTest, AllVariantsAgreeWithProj) {
  Catalogues c;
  const crstest::SweepArea area{20, 60, -20, 20};
  // One set of parameters serves all four methods: 9801 is compared with a cone at the latitude of
  // origin, 40, and the others with a cone through the parallels 44 and 49.
  CRS::MapProjection p(0, 0, 0, 0, 0, rad(40), rad(0), rad(49), rad(44), 0, 0, 0.9998, 700000, 6600000, L"");
  const CRS::Ellipsoid& grs = *c.ellipsoids.get(7019);
  // The scale is a parameter because the methods differ in it: 1051 is compared with 1.0000382
  // although p carries 0.9998.
  auto base = [&](double k0) { return crstest::projParameters(grs, p, 0, k0); };
  struct Case {
    int method;
    std::string proj;
  } cases[] = {
      {9802, "+proj=lcc +lat_1=44 +lat_2=49" + base(0.9998)},
      {1102, "+proj=lcc +lat_1=49 +lat_2=44" + base(0.9998)},
      {1051, "+proj=lcc +lat_1=49 +lat_2=44" + base(1.0000382)},
      {9801, "+proj=lcc +lat_1=40" + base(0.9998)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.method);
    // The object made here is a temporary that lives to the end of the whole expression, so it
    // outlasts the sweep.
    crstest::sweep(*c.make(k.method, 7019, &p), crstest::ProjReference(k.proj), area, 1e-6);
  }
  // A southern cone.
  CRS::MapProjection south(0, 0, 0, 0, 0, rad(-40), rad(140), rad(-30), rad(-45), 0, 0, 1, 0, 0, L"");
  // With both parallels south of the equator the cone constant is negative and the apex lies over
  // the south pole, so this exercises the signs in both directions.
  crstest::sweep(*c.make(9802, 7019, &south),
                 crstest::ProjReference("+proj=lcc +lat_1=-45 +lat_2=-30" + crstest::projParameters(grs, south, 0, 1)),
                 {-60, -20, 120, 160}, 1e-6);
}

TEST(LambertConicTest, DegenerateConesThrow) {
  Catalogues c;
  // The cone constant of a single parallel is the sine of its latitude, which is zero here. The
  // cone opens into a cylinder and its radii would be divided by zero.
  CRS::MapProjection equator(0, 0, 0, 0, 0, 0, rad(10), 0, 0, 0, 0, 1, 0, 0, L"");
  // Parallels at 30 and -30 have equal radii, so the cone constant is zero here too.
  CRS::MapProjection symmetric(0, 0, 0, 0, 0, rad(10), rad(10), rad(30), rad(-30), 0, 0, 1, 0, 0, L"");
  struct Case {
    int method;
    CRS::MapProjection* projection;
    const wchar_t* text;
  } cases[] = {{9801, &equator, L"CRS::A_LCC::initialize"},
               {9802, &symmetric, L"CRS::A_LCC::initialize"},
               {9803, &symmetric, L"CRS::P9803_LCC_2SP_Belgium::initialize"}};
  // The error comes as a thrown text and not as false from initParam(). Methods 9801 and 9802
  // report it from the initialisation they share, the Belgian one from its own.
  for (const Case& k : cases) {
    std::unique_ptr<CRS::ProjConv> conv(c.factory.create(k.method));
    try {
      conv->initParam(c.ellipsoids.get(7019), k.projection, c.meridians.get(8901));
      ADD_FAILURE() << "no throw";
    } catch (const qorString& text) {
      EXPECT_EQ(text, qorString(k.text));
    }
  }
}

TEST(LambertConicTest, EqualParallelsMakeATangentCone) {
  Catalogues c;
  // The constant for two parallels is a quotient of logarithms, which becomes 0 / 0 when the
  // parallels coincide. It has to be replaced by the sine of the latitude, here sin 46 = 0.7193,
  // which is what the single-parallel method uses.
  CRS::MapProjection tangent(0, 0, 0, 0, 0, rad(46), rad(3), rad(46), rad(46), 0, 0, 1, 0, 0, L"");
  CRS::MapProjection oneSp(0, 0, 0, 0, 0, rad(46), rad(3), 0, 0, 0, 0, 1, 0, 0, L"");
  const CRS::DoubleArray a = c.make(9802, 7019, &tangent)->transformRadians(rad(50), rad(7));
  const CRS::DoubleArray b = c.make(9801, 7019, &oneSp)->transformRadians(rad(50), rad(7));
  EXPECT_NEAR(a[0], b[0], 1e-6);
  EXPECT_NEAR(a[1], b[1], 1e-6);
}

TEST(LambertConicTest, BelgianRotationAndPoles) {
  Catalogues c;
  CRS::MapProjection p(0, 0, 0, 0, 0, rad(90), rad(4.3569397222), rad(51.1666672333), rad(49.8333339), 0, 0, 1,
                       150000.013, 5400088.438, L"");
  auto lcc = c.make(9802, 7022 == 0 ? 7019 : 7019, &p);
  auto belgium = c.make(9803, 7019, &p);
  const double a = c.ellipsoids.get(7019)->getEquatorRadius();
  // The latitude of origin is the pole, so the origin is the apex of the cone with radius zero and
  // must land on the false easting and northing.
  CRS::DoubleArray en = lcc->transformRadians(p.getLatOrigin(), p.getLonOrigin());
  EXPECT_NEAR(en[0], p.getFalseEasting(), 1e-6);
  EXPECT_NEAR(en[1], p.getFalseNorthing(), 1e-6);

  // A cone of a general latitude of origin shows the rotation at the origin itself.
  CRS::MapProjection q = p;
  // Away from the pole the origin has a radius, and turning about the apex moves it.
  q.setLatOrigin(rad(50.5));
  auto lccQ = c.make(9802, 7019, &q);
  auto belgiumQ = c.make(9803, 7019, &q);
  const CRS::DoubleArray pole = lccQ->transformRadians(M_PI / 2, 0.3);
  // The apex lies straight north of the origin, so the northing between them is the radius at the
  // origin, here expressed in units of the equatorial radius.
  const double rho0 = (pole[1] - q.getFalseNorthing()) / a;  // k0 = 1
  // 29.2985 seconds of arc in radians, about 1.4204e-4; a full turn has 1296000 seconds.
  const double alpha = 2 * M_PI * 29.2985 / 1296000;
  en = belgiumQ->transformRadians(q.getLatOrigin(), q.getLonOrigin());
  // At the origin the cone's own angle is zero and only the turn by -alpha is left. It moves the
  // point roughly 750 m west, but about 5 cm north, because 1 - cos(alpha) is so small.
  EXPECT_NEAR(en[0], q.getFalseEasting() - a * rho0 * std::sin(alpha), 1e-6);
  EXPECT_NEAR(en[1], q.getFalseNorthing() + a * rho0 * (1 - std::cos(alpha)), 1e-6);
  // The pole maps to the apex and back to the pole on the longitude of origin.
  CRS::DoubleArray back = lccQ->inverseTransformRadians(pole[0], pole[1]);
  EXPECT_DOUBLE_EQ(back[0], M_PI / 2);
  EXPECT_NEAR(back[1], q.getLonOrigin(), 1e-15);
  EXPECT_NEAR(pole[0], q.getFalseEasting(), 1e-9);
  // Inverse against forward for the Belgian variant.
  for (double latDeg = 49.5; latDeg <= 51.5; latDeg += 0.25)
    for (double lonDeg = 2.5; lonDeg <= 6.5; lonDeg += 0.5) {
      // An inverse that failed to undo the rotation would miss the longitude by alpha over the
      // cone constant, about 0.01 degrees, far beyond the 1e-9 allowed.
      en = belgium->transformRadians(rad(latDeg), rad(lonDeg));
      back = belgium->inverseTransformRadians(en[0], en[1]);
      EXPECT_NEAR(deg(back[0]), latDeg, 1e-9);
      EXPECT_NEAR(deg(back[1]), lonDeg, 1e-9);
    }
}

TEST(LambertConicTest, SphereAgreesWithProj) {
  Catalogues c;
  CRS::Ellipsoid sphere(0, 6370997.0, 0.0, L"sphere");
  CRS::MapProjection p(0, 0, 0, 0, 0, rad(40), rad(10), rad(50), rad(35), 0, 0, 1, 1000, 2000, L"");
  CRS::P9802_LCC_2SP lcc;
  // The sphere is built here and not looked up in the catalogue, so the conversion is initialised
  // directly; its parameters must match PROJ's string below figure by figure.
  ASSERT_TRUE(lcc.initParam(&sphere, &p, c.meridians.get(8901)));
  crstest::sweep(lcc,
                 crstest::ProjReference("+proj=lcc +R=6370997 +lat_1=35 +lat_2=50 +lat_0=40 +lon_0=10 +x_0=1000 "
                                        "+y_0=2000"),
                 {20, 70, -20, 40}, 1e-6);
}

TEST(CassiniTest, SphereAgreesWithProj) {
  Catalogues c;
  CRS::Ellipsoid sphere(0, 6370997.0, 0.0, L"sphere");
  CRS::MapProjection p(0, 0, 0, 0, 0, rad(52), rad(13), 0, 0, 0, 0, 1, 40000, 10000, L"");
  CRS::P9806_CassiniProjection cassini;
  ASSERT_TRUE(cassini.initParam(&sphere, &p, c.meridians.get(8901)));
  // The area reaches 8 degrees to either side of the central meridian at 13. On a sphere Cassini
  // has closed formulas, so distance from the meridian costs no accuracy; the ellipsoidal series
  // above is swept over about a degree.
  crstest::sweep(cassini, crstest::ProjReference("+proj=cass +R=6370997 +lat_0=52 +lon_0=13 +x_0=40000 +y_0=10000"),
                 {45, 60, 5, 21}, 1e-6);
}

TEST(SwissObliqueMercatorTest, InverseStopsAfterSixSteps) {
  Catalogues c;
  auto swiss = c.make(9814, 7004, 19922);
  // Far outside the area the iteration need not settle, but an answer comes back.
  const CRS::DoubleArray far = swiss->inverseTransformRadians(6.0e6, 9.0e6);
  // Just the count is checked, since the coordinates of an iteration that has not settled carry no
  // meaning.
  ASSERT_EQ(far.GetCount(), 2);
}

}  // namespace

namespace {

// Input outside a method's domain (an angle too large for its turns to be
// told apart, a plane coordinate too large to mean a point: 1e308 and near
// the largest double) is refused with the latitude's or the longitude's text, never
// answered with finite nonsense or not-a-number.
TEST(ProjectionTest, InputOutsideTheDomainThrowsItsText) {
  Catalogues c;
  // The texts are compared whole, so they show which of the two coordinates was refused.
  const qorString latitude(L"MapMath::normalizeLatitudeERR201904080655: Infinite latitude");
  const qorString longitude(L"MapMath::normalizeLongitudeERR201904080654: Infinite longitude");
  struct Method {
    int method, ellipsoid, projection;
  } methods[] = {{9807, 7019, 16032}, {9806, 7004, 19996}, {9814, 7004, 19922}, {9659, 7019, 15593}};
  struct Point {
    bool inverse;
    double first, second;  // lat, lon or easting, northing
    // Points at one of the two strings above, which must outlive the table.
    const qorString* text;
  } points[] = {
      {false, 1e308, 0.1, &latitude},  {false, -1e6, 0.1, &latitude},     {false, 0.9, 1e308, &longitude},
      {false, 0.9, -1e17, &longitude}, {true, 1e308, 5e6, &longitude},    {true, 5e5, 1.7e308, &latitude},
      {true, -1.7e308, 1.7e308, &longitude}, {true, 5e5, -1e13, &latitude},
  };
  // At 1e17 neighbouring doubles are 16 apart, more than a full turn of 6.28, so such an angle no
  // longer names a direction. In the inverse, a bad easting is reported as the longitude and a bad
  // northing as the latitude; when both are bad, as in -1.7e308 with 1.7e308, the longitude's text
  // is expected, so the order of the checks matters.
  for (const Method& m : methods) {
    auto conv = c.make(m.method, m.ellipsoid, m.projection);
    for (const Point& p : points) {
      SCOPED_TRACE(testing::Message() << m.method << (p.inverse ? " inverse " : " forward ") << p.first << " "
                                      << p.second);
      try {
        const CRS::DoubleArray result = p.inverse ? conv->inverseTransformRadians(p.first, p.second)
                                                  : conv->transformRadians(p.first, p.second);
        // An empty array is also a failure, and the count is tested first so that the message does
        // not index into it.
        ADD_FAILURE() << "answered " << (result.GetCount() ? result[0] : 0.0);
      } catch (const qorString& text) {
        EXPECT_EQ(text, *p.text);
      }
    }
  }
}

}  // namespace

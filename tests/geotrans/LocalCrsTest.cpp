// The local coordinate system of a run of system 0, beside cs2cs on the same
// points: the project CRS and the local transverse Mercator on one ellipsoid.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ProjPeers.h"
#include "crs/ldp/CrsLdp.h"
#include "crs/ldp/CrsLdpDef.h"
#include "geotrans/GeoTrans.h"

namespace {

using namespace gttest;

// The run gives and takes latitude and longitude in radians, PROJ wants degrees, so angles pass
// through 180 / kPi on their way to cs2cs.
constexpr double kPi = 3.141592653589793;

std::unique_ptr<TGeoTrans> makeRun(int system) {
  return std::unique_ptr<TGeoTrans>(CreateGeoTrans(nullptr, system, qorString()));
}

// The mean radius of curvature, sqrt(M·N), from the ellipsoid's axes.
double meanRadius(double a, double inverseFlattening, double lat) {
  const double f = 1.0 / inverseFlattening;
  const double e2 = 2.0 * f - f * f;
  const double s = std::sin(lat);
  // M is a(1 - e2) / (1 - e2 s²)^1.5 and N is a / (1 - e2 s²)^0.5, so the root of their product
  // needs no fractional power. On the equator s is 0 and GRS80 gives a(1 - f), about 6356752 m.
  return a * std::sqrt(1.0 - e2) / (1.0 - e2 * s * s);
}

// Fifteen significant digits, because std::to_string stops at six decimals: in degrees of latitude
// that is a step of about 11 cm, far above the millimetre compared here.
std::string number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// One row of the parameter table. The engine is given only epsg, while the expected values come
// from the other fields, so projectDefinition has to describe that same CRS, and a and
// inverseFlattening the ellipsoid named in ellps. minX and minY are the lower left corner in
// project metres.
struct Site {
  int epsg;
  std::string projectDefinition, ellps;
  double a, inverseFlattening;
  double minX, minY;
};

class LocalCrsAgainstProj : public ::testing::TestWithParam<Site> {};

TEST_P(LocalCrsAgainstProj, ForwardAndInverseWithinAMillimetreOverATwoKilometreSite) {
  const Site& site = GetParam();
  const double maxX = site.minX + 2000.0, maxY = site.minY + 2000.0, height = 250.0;
  auto run = makeRun(gtLocalCrs);
  double lat = 0, lon = 0, falseEasting = 0, falseNorthing = 0;
  ASSERT_TRUE(
      run->CalcLocalCrsProposal(site.epsg, site.minX, site.minY, maxX, maxY, lat, lon, falseEasting, falseNorthing));
  EXPECT_EQ(falseEasting, 5000.0);
  EXPECT_EQ(falseNorthing, 5000.0);
  ASSERT_TRUE(run->SetLocalCrsParams(site.epsg, lat, lon, falseEasting, falseNorthing, height));

  // The scale that lifts the plane to the site's height: 250 m over a radius near 6.38e6 m gives
  // about 1.0000392. The tolerance of 1e-12 below holds the engine's radius to roughly 0.16 m of
  // this one.
  const double k = 1.0 + height / meanRadius(site.a, site.inverseFlattening, lat);
  const CRS::CrsLdpDef* definition = run->localCrsEngine->ldpDefGet(1);
  ASSERT_NE(definition, nullptr);
  EXPECT_NEAR(definition->getScale(), k, 1e-12);
  EXPECT_EQ(definition->getAbbrev(), "Brennik-LDP");

  // The engine takes an origin latitude within 1e-8 of zero as zero.
  const double origin = std::fabs(lat) < 1e-8 ? 0.0 : lat;
  // PROJ has to get the origin the engine really uses: 1e-8 rad is about 6 cm of northing, enough
  // to break the millimetre check if only one side took it as zero.
  const std::string local = "+proj=tmerc +lat_0=" + number(origin * 180 / kPi) + " +lon_0=" + number(lon * 180 / kPi) +
                            " +k=" + number(k) + " +x_0=" + number(falseEasting) + " +y_0=" + number(falseNorthing) +
                            " +ellps=" + site.ellps + " +units=m";
  const std::vector<XY> points = grid(site.minX, site.minY, maxX, maxY, 100);
  const std::vector<XY> expected = cs2cs(site.projectDefinition, local, points);
  ASSERT_EQ(expected.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    double x = points[i].x, y = points[i].y;
    ASSERT_TRUE(run->TransformPoint(x, y, false));
    ASSERT_NEAR(x, expected[i].x, 1e-3) << i;
    ASSERT_NEAR(y, expected[i].y, 1e-3) << i;
    // TransformPoint works in place, so x and y still hold the engine's own forward result, and
    // the way back is checked against the starting point, not against PROJ.
    ASSERT_TRUE(run->TransformPoint(x, y, true));
    ASSERT_NEAR(x, points[i].x, 1e-3) << i;
    ASSERT_NEAR(y, points[i].y, 1e-3) << i;
  }
  int source = 0, target = 0;
  run->GetCrsIds(source, target);
  EXPECT_EQ(source, site.epsg);
  EXPECT_EQ(target, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Sites, LocalCrsAgainstProj,
    ::testing::Values(Site{31467, "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m",
                           "bessel", 6377397.155, 299.1528128, 3501000.0, 5540000.0},
                      Site{25832, "+proj=utm +zone=32 +ellps=GRS80 +units=m", "GRS80", 6378137.0, 298.257222101,
                           451000.0, 5600000.0},
                      // A site across the equator: its origin latitude is 0.
                      Site{25832, "+proj=utm +zone=32 +ellps=GRS80 +units=m", "GRS80", 6378137.0, 298.257222101,
                           451000.0, -1000.0}),
    [](const ::testing::TestParamInfo<Site>& info) {
      // gtest needs a distinct name for each parameter and two rows share 25832; the negative minY
      // turns the second into Epsg25832AtTheEquator.
      return "Epsg" + std::to_string(info.param.epsg) + (info.param.minY < 0 ? "AtTheEquator" : "");
    });

TEST(LocalCrs, ProposalOfFalseOriginFromTheEnvelope) {
  struct Case {
    double width, height, falseEasting, falseNorthing;
  };
  // Width decides the easting and height the northing, each on its own. A side of 1000 m still
  // gets 5000, 999.9 m gets 500, and a side of 0 gets 0.
  const Case cases[] = {{2345, 1000, 5000, 5000}, {2345, 999.9, 5000, 500}, {0, 1000, 0, 5000}};
  for (const Case& c : cases) {
    auto run = makeRun(gtLocalCrs);
    // The false origin starts at -1 so that the 0 expected in the last row must have been written
    // by the call.
    double lat = 0, lon = 0, falseEasting = -1, falseNorthing = -1;
    ASSERT_TRUE(run->CalcLocalCrsProposal(31467, 3500000, 5500000, 3500000 + c.width, 5500000 + c.height, lat, lon,
                                          falseEasting, falseNorthing));
    EXPECT_EQ(falseEasting, c.falseEasting) << c.width;
    EXPECT_EQ(falseNorthing, c.falseNorthing) << c.height;
  }
}

TEST(LocalCrs, TheOriginMapsOntoTheFalseOriginAndHeightZeroGivesScaleOne) {
  auto run = makeRun(gtLocalCrs);
  double lat = 0, lon = 0, falseEasting = 0, falseNorthing = 0;
  ASSERT_TRUE(
      run->CalcLocalCrsProposal(31467, 3500000, 5500000, 3502000, 5501000, lat, lon, falseEasting, falseNorthing));
  ASSERT_TRUE(run->SetLocalCrsParams(31467, lat, lon, falseEasting, falseNorthing, 0.0));
  // With height 0 the scale is 1 + 0 / R, exactly 1, so no tolerance is needed.
  EXPECT_EQ(run->localCrsEngine->ldpDefGet(1)->getScale(), 1.0);
  const std::string gk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";
  // The longlat input is longitude first, in degrees; the result is the origin in project
  // coordinates, which is what the forward transformation takes.
  const std::vector<XY> origin = cs2cs("+proj=longlat +ellps=bessel", gk3, {{lon * 180 / kPi, lat * 180 / kPi}});
  ASSERT_EQ(origin.size(), 1u);
  double x = origin[0].x, y = origin[0].y;
  ASSERT_TRUE(run->TransformPoint(x, y, false));
  EXPECT_NEAR(x, falseEasting, 1e-3);
  EXPECT_NEAR(y, falseNorthing, 1e-3);
}

TEST(LocalCrs, ASecondCallReplacesTheDefinition) {
  auto run = makeRun(gtLocalCrs);
  ASSERT_TRUE(run->SetLocalCrsParams(31467, 0.87, 0.16, 5000, 5000, 0));
  // This origin lies 0.004 rad, about 25 km, north of the first, so a run still using the old
  // definition would miss the false origin by kilometres.
  const double lat = 0.874, lon = 0.158;
  ASSERT_TRUE(run->SetLocalCrsParams(31467, lat, lon, 50000, 5000, 100));
  EXPECT_EQ(run->localCrsEngine->ldpDefGet(1)->getFalseEasting(), 50000.0);
  const std::string gk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";
  const std::vector<XY> origin = cs2cs("+proj=longlat +ellps=bessel", gk3, {{lon * 180 / kPi, lat * 180 / kPi}});
  ASSERT_EQ(origin.size(), 1u);
  double x = origin[0].x, y = origin[0].y;
  ASSERT_TRUE(run->TransformPoint(x, y, false));
  // At the origin the distance to be scaled is zero, so the scale that height 100 brings does not
  // show here.
  EXPECT_NEAR(x, 50000.0, 1e-3);
  EXPECT_NEAR(y, 5000.0, 1e-3);
}

TEST(LocalCrs, RefusalsLeaveTheirTextAndPairNothing) {
  struct Case {
    int system, epsg;
    const char* setText;
  };
  // A code the catalogue lacks, and project systems that are no transverse
  // Mercator (whose scale would collapse every point onto the false origin).
  const Case cases[] = {{gtLocalCrs, 99999, "CRS-Code konnte nicht gesetzt werden."},
                        {gtLocalCrs, 3068, "LDP-Definition konnte nicht gesetzt werden."},
                        {gtLocalCrs, 2056, "LDP-Definition konnte nicht gesetzt werden."},
                        {gtPassPoints, 31467, "aktuelle Transformation ist kein CrsLCrs"}};
  for (const Case& c : cases) {
    auto run = makeRun(c.system);
    EXPECT_FALSE(run->SetLocalCrsParams(c.epsg, 0.87, 0.16, 5000, 5000, 0)) << c.epsg;
    EXPECT_EQ(run->lastError, c.setText) << c.epsg;
    // A refused call leaves nothing half set: no project code, no definition 1, and a
    // TransformPoint that fails too.
    EXPECT_EQ(run->localProjectEpsg, -1);
    // A run of another system need not have this engine, so the pointer is tested before use.
    if (run->localCrsEngine) {
      EXPECT_FALSE(run->localCrsEngine->ldpDefExist(1)) << c.epsg;
    }
    double x = 3500000, y = 5500000;
    EXPECT_FALSE(run->TransformPoint(x, y, false));
  }
  auto run = makeRun(gtPassPoints);
  double lat = 7, lon = 7, falseEasting = 7, falseNorthing = 7;
  EXPECT_FALSE(run->CalcLocalCrsProposal(31467, 0, 0, 1, 1, lat, lon, falseEasting, falseNorthing));
  EXPECT_EQ(run->lastError, "aktuelle Transformation ist kein Local CRS");
  EXPECT_FALSE(SetLocalCrsParams(nullptr, 31467, 0.87, 0.16, 5000, 5000, 0));
}

}  // namespace

// Runs of systems 5, 4 and 3 beside PROJ's programs on the same points: cct
// for pipelines, cs2cs for conversions between two definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProjPeers.h"
#include "geotrans/GeoTrans.h"

namespace {

using namespace gttest;

// Each test builds a run, sets its parameters, has PROJ transform the same points and compares the
// coordinates within a tolerance. Parameters must be set before TransformPoint, which overwrites
// the x and y it is given. Most comparisons also go through the inverse direction, from target
// back to source.
constexpr double kPi = 3.141592653589793;

// The run gets no document, because these tests transform bare coordinates and walk no drawing.
// The caller owns the result.
std::unique_ptr<TGeoTrans> makeRun(int system) {
  return std::unique_ptr<TGeoTrans>(CreateGeoTrans(nullptr, system, qorString()));
}

// The false easting carries the zone number in front: 2500000 belongs to the meridian at 6
// degrees, 3500000 to the one at 9.
const char* const kGk2 = "+proj=tmerc +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 +ellps=bessel +units=m";
const char* const kGk3 = "+proj=tmerc +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +ellps=bessel +units=m";

TEST(ProjConvAgainstProj, ZoneChangesAndTheSwissGridsWithinAMillimetre) {
  struct Case {
    int source, target;
    std::string from, to;
    XY low, high;
    // True chains both projections in one cct pipeline, false lets cs2cs convert between the
    // definitions. The Swiss pair differs only in its false origin, so (2480000, 1070000) must
    // land on (480000, 70000).
    bool pipeline;
  } cases[] = {
      {31466, 31467, kGk2, kGk3, {2400000, 5250000}, {2650000, 6100000}, true},
      {25832, 25833, "+proj=utm +zone=32 +ellps=GRS80 +units=m", "+proj=utm +zone=33 +ellps=GRS80 +units=m",
       {550000, 5250000}, {850000, 6100000}, true},
      // Two definitions rather than the codes: the codes can bring in a grid.
      {2056, 21781,
       "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000 +y_0=1200000 +ellps=bessel "
       "+units=m",
       "+proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=600000 +y_0=200000 +ellps=bessel "
       "+units=m",
       {2480000, 1070000}, {2840000, 1300000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto run = makeRun(gtProjConv);
    ASSERT_TRUE(SetProjUmfParams(run.get(), c.source, c.target)) << run->lastError.GetNarrow();
    const std::vector<XY> source = grid(c.low.x, c.low.y, c.high.x, c.high.y, 100);
    // The inverted first step turns plane coordinates into longitude and latitude, which the
    // second step projects again.
    const std::vector<XY> target = c.pipeline ? cct("+proj=pipeline +step +inv " + c.from + " +step " + c.to, source)
                                              : cs2cs(c.from, c.to, source);
    // A fatal failure inside this helper leaves only the helper, so the remaining cases still run.
    expectAgrees(*run, source, target, 0.001);
  }
}

// Fixed numbers check PROJ and the run separately, so a shift common to both would still show. The
// point lies 57 km east of its own meridian and about 158 km west of the target's.
TEST(ProjConvAgainstProj, FixedRowOfTheGaussKruegerZones) {
  auto run = makeRun(gtProjConv);
  ASSERT_TRUE(SetProjUmfParams(run.get(), 31466, 31467));
  const std::vector<XY> peer = cs2cs(kGk2, kGk3, {{2557000, 5538000}});
  ASSERT_EQ(peer.size(), 1u);
  EXPECT_NEAR(peer[0].x, 3341842.4267, 1e-4);
  EXPECT_NEAR(peer[0].y, 5540028.5751, 1e-4);
  double x = 2557000, y = 5538000;
  ASSERT_TRUE(run->TransformPoint(x, y, false));
  EXPECT_NEAR(x, 3341842.4267, 0.001);
  EXPECT_NEAR(y, 5540028.5751, 0.001);
}

TEST(SixParamsAgainstProj, EveryParameterSetAsAnAffinePipeline) {
  // Inverses are compared too, so a new row needs nonzero scales and must not have rx and ry 90
  // degrees apart, where the determinant mx * my * cos(rx - ry) vanishes.
  struct Case {
    double tx, ty, mx, my, rx, ry;
  } cases[] = {
      {100, 200, 1, 1, 30, 30},           {0, 0, 1, 1, 0, 0},         {3500000, 5500000, 0.9996, 0.9996, 0.5, 0.5},
      {-12.5, 40.25, 2, 3, 0, 0},         {10, 20, 1, 1, 90, 90},     {0, 0, 1.0002, 0.9998, -1.25, -1.5},
      {1000, -1000, 0.5, 4, 170, -80},   {7, 8, 1, 1, 45, 10},
  };
  const std::vector<XY> points = grid(-5000, -3000, 12000, 9000, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tx << " " << c.ty << " " << c.mx << " " << c.my << " " << c.rx << " "
                                      << c.ry);
    auto run = makeRun(gtSixParams);
    ASSERT_TRUE(SetSixParams(run.get(), c.tx, c.ty, c.mx, c.my, c.rx, c.ry));
    const double rx = c.rx * kPi / 180, ry = c.ry * kPi / 180;
    std::ostringstream pipeline;
    // The default six digits could shift points by millimetres, far above the 1e-6 tolerance.
    pipeline.precision(17);
    // Each axis has its own scale and turn. The row 10, 20, 1, 1, 90, 90 takes (-5000, -3000) to
    // (3010, -4980).
    pipeline << "+proj=affine +xoff=" << c.tx << " +yoff=" << c.ty << " +s11=" << c.mx * std::cos(rx)
             << " +s12=" << -c.my * std::sin(ry) << " +s21=" << c.mx * std::sin(rx) << " +s22=" << c.my * std::cos(ry);
    const std::vector<XY> forward = cct(pipeline.str(), points);
    const std::vector<XY> inverse = cct(pipeline.str(), points, true);
    ASSERT_EQ(forward.size(), points.size());
    ASSERT_EQ(inverse.size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
      double x = points[i].x, y = points[i].y;
      ASSERT_TRUE(run->TransformPoint(x, y, false));
      EXPECT_NEAR(x, forward[i].x, 1e-6);
      EXPECT_NEAR(y, forward[i].y, 1e-6);
      // The forward call has overwritten x and y. The inverse starts from the original point
      // again, so it is no mere round trip.
      x = points[i].x;
      y = points[i].y;
      ASSERT_TRUE(run->TransformPoint(x, y, true));
      EXPECT_NEAR(x, inverse[i].x, 1e-6);
      EXPECT_NEAR(y, inverse[i].y, 1e-6);
    }
  }
}

TEST(PassPointsAgainstProj, NinePointsOfADatumChangeCarryTheSquare) {
  const std::string dhdn = std::string(kGk3) + " +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7";
  const std::vector<XY> pass = grid(3430000, 5530000, 3450000, 5550000, 3);
  const std::vector<XY> passTarget = cs2cs(dhdn, kUtm32, pass);
  ASSERT_EQ(passTarget.size(), 9u);
  CRS::DoubleArray sx, sy, tx, ty;
  // The four arrays are parallel: one index is one pass point in both systems.
  for (size_t i = 0; i < pass.size(); ++i) {
    sx.Add(pass[i].x);
    sy.Add(pass[i].y);
    tx.Add(passTarget[i].x);
    ty.Add(passTarget[i].y);
  }
  auto run = makeRun(gtPassPoints);
  ASSERT_TRUE(SetPassPointsAndCalc(run.get(), sx, sy, tx, ty, 3));
  // The pass points themselves must be met to 1e-6, the points between them only to a millimetre.
  for (size_t i = 0; i < pass.size(); ++i) {
    double x = pass[i].x, y = pass[i].y;
    ASSERT_TRUE(run->TransformPoint(x, y, false));
    EXPECT_NEAR(x, passTarget[i].x, 1e-6) << i;
    EXPECT_NEAR(y, passTarget[i].y, 1e-6) << i;
  }
  // 1,000 points inside, off the pass points' grid lines.
  std::vector<XY> inside;
  // Steps are 500 by 800, so x runs from 3430185 to 3449685 and y from 5530488 to 5549688.
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 25; ++j) inside.push_back({3430000 + 20000.0 * (i + 0.37) / 40, 5530000 + 20000.0 * (j + 0.61) / 25});
  expectAgrees(*run, inside, cs2cs(dhdn, kUtm32, inside), 0.001);
}

}  // namespace

// The NTv2 transformation between catalogue systems: BETA2007 from Gauss-Krueger
// zone 3 to UTM zone 32 against the same PROJ pipeline, system choice by area of
// use, and the engine's states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "NTv2TestSupport.h"
#include "ProjReference.h"
#include "crs/catalogue/CrsDef.h"
#include "crs/catalogue/Ellipsoid.h"
#include "crs/ntv2/CrsNTv2R.h"

namespace {

constexpr double DEG = M_PI / 180.0;

const std::string kBessel = " +a=6377397.155 +b=6356078.963";

struct Case {
  const char* what;
  const char* grid;
  int source, target;
  std::string pipeline;
  double eastFrom, eastTo, northFrom, northTo, step;
};

const Case kCases[] = {
    {"31467 to 25832 through BETA2007", crstest::BETA2007, 31467, 25832,
     "+proj=pipeline +step +inv +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0" + kBessel +
         " +step +proj=hgridshift +grids=/usr/share/proj/BETA2007.gsb "
         "+step +proj=tmerc +approx +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +a=6378137 +b=6356752.314",
     3300000, 3700000, 5250000, 6050000, 50000},
    {"21781 to 2056 through CHENYX06", crstest::CHENYX06, 21781, 2056,
     "+proj=pipeline +step +inv +proj=somerc +lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=600000 "
     "+y_0=200000" +
         kBessel +
         " +step +proj=hgridshift +grids=/usr/share/proj/CHENYX06.gsb +step +proj=somerc "
         "+lat_0=46.9524055555556 +lon_0=7.43958333333333 +k_0=1 +x_0=2600000 +y_0=1200000" +
         kBessel,
     500000, 800000, 80000, 290000, 30000},
};

struct Engine : CRS::CrsNTv2R {
  explicit Engine(int source = 31467, int target = 25832, const char* grid = crstest::BETA2007) {
    EXPECT_TRUE(init(grid));
    EXPECT_TRUE(addCrsF(source));
    EXPECT_TRUE(addCrsT(target));
    EXPECT_TRUE(setCrsFixF(source));
    EXPECT_TRUE(setCrsFixT(target));
  }
};

// Within 1 mm of the same PROJ pipeline, and back to the start point.
TEST(CrsNTv2RTest, RealGridsAgreeWithProj) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Engine engine(c.source, c.target, c.grid);
    crstest::ProjReference proj(c.pipeline);
    ASSERT_TRUE(proj.valid());
    double worst = 0.0, worstBack = 0.0;
    for (double e = c.eastFrom; e <= c.eastTo; e += c.step)
      for (double n = c.northFrom; n <= c.northTo; n += c.step) {
        const CRS::DoubleArray out = engine.doTrans(e, n);
        ASSERT_EQ(out.GetCount(), 2) << e << " " << n;
        const PJ_COORD expected = proj.trans(proj_coord(e, n, 0, 0));
        worst = std::fmax(worst, std::hypot(out[0] - expected.xy.x, out[1] - expected.xy.y));
        const CRS::DoubleArray back = engine.doTransInv(out[0], out[1]);
        ASSERT_EQ(back.GetCount(), 2);
        worstBack = std::fmax(worstBack, std::hypot(back[0] - e, back[1] - n));
      }
    EXPECT_LE(worst, 1e-3);
    EXPECT_LE(worstBack, 1e-4);
  }
}

// The point forms give the array forms' values to the last bit, and fail
// where those answer nothing: outside the grid, and once the fixed system has
// left the engine's catalogue.
TEST(CrsNTv2RTest, PointFormsAnswerAsTheArrayForms) {
  Engine engine;
  for (double e = 3300000; e <= 3700000; e += 40000)
    for (double n = 5000000; n <= 6200000; n += 100000) {
      const CRS::DoubleArray forward = engine.doTrans(e, n), backward = engine.doTransInv(e - 3000000, n);
      double x = -1, y = -1, bx = -1, by = -1;
      ASSERT_EQ(engine.doTransPoint(e, n, x, y), forward.GetCount() == 2) << e << " " << n;
      ASSERT_EQ(engine.doTransInvPoint(e - 3000000, n, bx, by), backward.GetCount() == 2) << e << " " << n;
      if (forward.GetCount() == 2) {
        EXPECT_EQ(x, forward[0]);
        EXPECT_EQ(y, forward[1]);
      }
      if (backward.GetCount() == 2) {
        EXPECT_EQ(bx, backward[0]);
        EXPECT_EQ(by, backward[1]);
      }
    }
  double x, y;
  ASSERT_TRUE(engine.doTransPoint(3500000, 5500000, x, y));
  ASSERT_TRUE(engine.getCrsDefs()->retire(31467));
  EXPECT_FALSE(engine.doTransPoint(3500000, 5500000, x, y));
  EXPECT_EQ(engine.doTrans(3500000, 5500000).GetCount(), 0);
}

TEST(CrsNTv2RTest, NamesAndEllipsoidsOfTheGrid) {
  Engine engine;
  EXPECT_EQ(engine.getNameOfSystemF(), "DHDN90");
  EXPECT_EQ(engine.getNameOfSystemT(), "ETRS89");
  EXPECT_EQ(engine.getElliF().getDesc(), "NTv2-Source-Ellipsoid(F)");
  EXPECT_EQ(engine.getElliT().getDesc(), L"NTv2-Ziel-Ellipsoid(T)");
  EXPECT_EQ(engine.getElliF().getEquatorRadius(), 6377397.155);
  EXPECT_EQ(engine.getElliT().getPoleRadius(), 6356752.314);
  EXPECT_FALSE(engine.getVersion().IsEmpty());
}

TEST(CrsNTv2RTest, BoundsOfTheGrid) {
  Engine engine;
  // BETA2007: 47 to 55.3 degrees north, 5.5 to 15.667 degrees east.
  EXPECT_NEAR(engine.getBoundarySouthern(), 47.0 * DEG, 1e-12);
  EXPECT_NEAR(engine.getBoundaryNorthern(), 55.3 * DEG, 1e-12);
  EXPECT_NEAR(engine.getBoundaryWestern(), 5.5 * DEG, 1e-12);
  EXPECT_NEAR(engine.getBoundaryEastern(), 56400.0 / 3600 * DEG, 1e-12);

  // One sub-grid from 15 to 6 degrees east; a second reaching further east raises the eastern bound only.
  crstest::TempFolder folder;
  crstest::RawSubGrid a{"A", "NONE", 45 * 3600.0, 50 * 3600.0, -15 * 3600.0, -6 * 3600.0, 3600, 3600};
  CRS::CrsNTv2R one;
  ASSERT_TRUE(one.init(folder.write("one.gsb", crstest::RawGrid({a}).bytes)));
  EXPECT_NEAR(one.getBoundaryEastern(), 15 * DEG, 1e-12);
  EXPECT_NEAR(one.getBoundaryWestern(), 6 * DEG, 1e-12);
  crstest::RawSubGrid b{"B", "NONE", 46 * 3600.0, 49 * 3600.0, -17 * 3600.0, -8 * 3600.0, 3600, 3600};
  CRS::CrsNTv2R two;
  ASSERT_TRUE(two.init(folder.write("two.gsb", crstest::RawGrid({a, b}).bytes)));
  EXPECT_NEAR(two.getBoundaryEastern(), 17 * DEG, 1e-12);
  EXPECT_NEAR(two.getBoundaryWestern(), 6 * DEG, 1e-12);
  EXPECT_NEAR(two.getBoundarySouthern(), 45 * DEG, 1e-12);
  EXPECT_NEAR(two.getBoundaryNorthern(), 50 * DEG, 1e-12);
}

TEST(CrsNTv2RTest, PointsOutsideTheGrid) {
  Engine engine;
  // Far south of the grid, in both directions.
  EXPECT_EQ(engine.doTrans(3500000, 4000000).GetCount(), 0);
  EXPECT_EQ(engine.doTransInv(500000, 4000000).GetCount(), 0);
}

// Zones 2 and 3 in the source list, none fixed: each point is taken in the zone
// whose area holds it, or whose area widened by the overlap does.
TEST(CrsNTv2RTest, SourceSystemChosenByAreaOfUse) {
  CRS::CrsNTv2R engine;
  ASSERT_TRUE(engine.init(crstest::BETA2007));
  ASSERT_TRUE(engine.addCrsF(31466));
  ASSERT_TRUE(engine.addCrsF(31467));
  EXPECT_FALSE(engine.addCrsF(31467));  // already there
  EXPECT_FALSE(engine.addCrsF(2056));   // another projection method
  EXPECT_FALSE(engine.addCrsF(1));      // not in the catalogue
  ASSERT_TRUE(engine.addCrsT(25832));

  Engine zone2(31466), zone3(31467);
  // 7 degrees east lies in zone 2's area; read as a zone-2 point.
  const CRS::DoubleArray inZone2 = engine.doTrans(2570000, 5600000);
  ASSERT_EQ(inZone2.GetCount(), 2);
  const CRS::DoubleArray expected2 = zone2.doTrans(2570000, 5600000);
  EXPECT_NEAR(inZone2[0], expected2[0], 1e-6);
  // 9 degrees east: outside zone 2's area, so zone 3.
  const CRS::DoubleArray inZone3 = engine.doTrans(3500000, 5600000);
  ASSERT_EQ(inZone3.GetCount(), 2);
  EXPECT_NEAR(inZone3[0], zone3.doTrans(3500000, 5600000)[0], 1e-6);

  // Zone 3's area ends at 10.5 degrees east: a point at 10.55 degrees is taken only
  // with an overlap, and then in zone 3.
  const double e = 3500000 + 1.55 * DEG * 6.39e6 * std::cos(50 * DEG), n = 5540000;
  EXPECT_EQ(engine.doTrans(e, n).GetCount(), 0);
  engine.setOverLap(0.1 * DEG);
  EXPECT_EQ(engine.getOverLap(), 0.1 * DEG);
  const CRS::DoubleArray widened = engine.doTrans(e, n);
  ASSERT_EQ(widened.GetCount(), 2);
  EXPECT_NEAR(widened[0], zone3.doTrans(e, n)[0], 1e-6);
}

TEST(CrsNTv2RTest, States) {
  CRS::CrsNTv2R engine;
  EXPECT_EQ(engine.doTrans(3500000, 5600000).GetCount(), 0);
  EXPECT_FALSE(engine.setCrsFixF(31467));  // not initialised
  EXPECT_FALSE(engine.init("/nonexistent.gsb"));

  Engine fixed;
  EXPECT_FALSE(fixed.setCrsFixF(4711));  // unknown code: unusable until the next init
  EXPECT_EQ(fixed.doTrans(3500000, 5600000).GetCount(), 0);
  EXPECT_FALSE(fixed.setCrsFixT(25832));
  ASSERT_TRUE(fixed.init(crstest::BETA2007));
  EXPECT_TRUE(fixed.setCrsFixF(31467));
  EXPECT_TRUE(fixed.setCrsFixT(25832));
  EXPECT_EQ(fixed.doTrans(3500000, 5600000).GetCount(), 2);

  // A catalogue ellipsoid in place of the grid's; an unknown code leaves none.
  EXPECT_TRUE(fixed.setElliF(7004));
  EXPECT_EQ(fixed.getElliF().getEpsgId(), 7004);
  EXPECT_EQ(fixed.doTrans(3500000, 5600000).GetCount(), 2);
  EXPECT_FALSE(fixed.setElliF(1));
  EXPECT_EQ(fixed.doTrans(3500000, 5600000).GetCount(), 0);
  EXPECT_EQ(fixed.getElliF().getEpsgId(), 0);

  fixed.clear();
  EXPECT_EQ(fixed.doTrans(3500000, 5600000).GetCount(), 0);
}

// A grid whose ellipsoid axes are no ellipsoid is refused rather than giving
// coordinates that are not numbers.
TEST(CrsNTv2RTest, GridWithoutUsableEllipsoid) {
  crstest::TempFolder folder;
  crstest::RawSubGrid a{"A", "NONE", 45 * 3600.0, 50 * 3600.0, -15 * 3600.0, -6 * 3600.0, 3600, 3600};
  for (double major : {double(NAN), 0.0, -6378137.0}) {
    crstest::RawGrid raw({a});
    raw.putDouble(112, major);
    CRS::CrsNTv2R engine;
    EXPECT_FALSE(engine.init(folder.write("axes.gsb", raw.bytes)));
  }
}

}  // namespace

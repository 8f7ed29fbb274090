// Gauss-Krueger to UTM through kilometre-square control points. The control-point
// file is made here from PROJ (GK through BETA2007 to UTM), so the engine must
// reproduce PROJ inside every square it covers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "NTv2TestSupport.h"
#include "ProjReference.h"
#include "StateGridPoints.h"
#include "crs/ntv2/CrsTguRp.h"

namespace {

using crstest::controlPoints;
using crstest::gkToUtm;
using crstest::run;

const char* const kGk2ToGk3 =
    "+proj=pipeline +step +inv +proj=tmerc +approx +lon_0=6 +k=1 +x_0=2500000 +ellps=bessel "
    "+step +proj=tmerc +approx +lon_0=9 +k=1 +x_0=3500000 +ellps=bessel";

struct Engine : CRS::CrsTguRp {
  explicit Engine(const qorString& path, int fixUtm = 4647, int fixGk = 31467) {
    EXPECT_TRUE(init(path));
    EXPECT_TRUE(addGk(31466));
    EXPECT_TRUE(addGk(31467));
    EXPECT_TRUE(setCrsFixGk(fixGk));
    EXPECT_TRUE(setCrsFixUtm(fixUtm));
  }
};

class CrsTguRpTest : public ::testing::Test {
 protected:
  crstest::TempFolder folder;
  qorString path = writeText("points.txt", controlPoints("\n"));

  qorString writeText(const std::string& name, const std::string& text) {
    return folder.write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
  }
};

TEST_F(CrsTguRpTest, GaussKruegerToUtmAgreesWithProjInsideTheSquares) {
  Engine zoned(path), plain(path, 25832);
  crstest::ProjReference zone3(gkToUtm(3));
  double worst = 0.0, worstBack = 0.0;
  for (double e = 3500100; e < 3503000; e += 370)
    for (double n = 5500050; n < 5503000; n += 410) {
      const CRS::DoubleArray u = zoned.doTrans(e, n);
      ASSERT_EQ(u.GetCount(), 2) << e << " " << n;
      const PJ_COORD expected = run(zone3, e, n);
      worst = std::fmax(worst, std::hypot(u[0] - expected.xy.x, u[1] - expected.xy.y));
      // 25832 has no zone number in front.
      const CRS::DoubleArray p = plain.doTrans(e, n);
      EXPECT_NEAR(p[0], u[0] - 32000000, 1e-6);
      EXPECT_NEAR(p[1], u[1], 1e-6);
    }
  for (double e = 32500100; e < 32503000; e += 370)
    for (double n = 5500050; n < 5503000; n += 410) {
      const CRS::DoubleArray g = zoned.doTransInv(e, n);
      ASSERT_EQ(g.GetCount(), 2) << e << " " << n;
      const PJ_COORD expected = run(zone3, e, n, PJ_INV);
      worstBack = std::fmax(worstBack, std::hypot(g[0] - expected.xy.x, g[1] - expected.xy.y));
    }
  EXPECT_LE(worst, 0.005);
  EXPECT_LE(worstBack, 0.005);

  // Back into zone 2 when that is the fixed GK system.
  Engine toZone2(path, 4647, 31466);
  const CRS::DoubleArray g3 = zoned.doTransInv(32501500, 5501500);
  const CRS::DoubleArray g2 = toZone2.doTransInv(32501500, 5501500);
  ASSERT_EQ(g2.GetCount(), 2);
  const PJ_COORD expected = run(crstest::ProjReference(kGk2ToGk3), g3[0], g3[1], PJ_INV);
  EXPECT_NEAR(g2[0], expected.xy.x, 1e-3);
  EXPECT_NEAR(g2[1], expected.xy.y, 1e-3);
}

// A zone-3 point at 7.3 degrees east lies in zone 2's area: it is expressed in zone 2
// and takes zone 2's kilometre square.
TEST_F(CrsTguRpTest, ZoneThreePointInZoneTwosAreaUsesZoneTwo) {
  Engine engine(path);
  const double e2 = 2593456, n2 = 5496789;
  const PJ_COORD in3 = run(crstest::ProjReference(kGk2ToGk3), e2, n2);
  const CRS::DoubleArray direct = engine.doTrans(e2, n2);
  const CRS::DoubleArray viaZone3 = engine.doTrans(in3.xy.x, in3.xy.y);
  ASSERT_EQ(direct.GetCount(), 2);
  ASSERT_EQ(viaZone3.GetCount(), 2);
  EXPECT_NEAR(viaZone3[0], direct[0], 1e-4);
  EXPECT_NEAR(viaZone3[1], direct[1], 1e-4);
  const PJ_COORD expected = run(crstest::ProjReference(gkToUtm(2)), e2, n2);
  EXPECT_NEAR(direct[0], expected.xy.x, 0.005);
  EXPECT_NEAR(direct[1], expected.xy.y, 0.005);
}

TEST_F(CrsTguRpTest, SquaresWithoutAllCorners) {
  Engine engine(path);
  struct Case {
    double e, n;
    bool found;
  };
  const Case cases[] = {
      {3502999.999, 5501000, true},
      // On the kilometre line the square to the east is taken, and its corners at 3504 km are missing.
      {3503000, 5501000, false},
      {3501000, 5503000, false},
      {3499999, 5501000, false},
      // Outside both zones' areas.
      {1500000, 5501000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.e << " " << c.n);
    EXPECT_EQ(engine.doTrans(c.e, c.n).GetCount(), c.found ? 2 : 0);
  }
  EXPECT_EQ(engine.doTransInv(32503500, 5501000).GetCount(), 0);
}

TEST_F(CrsTguRpTest, ControlPointFiles) {
  // Windows line ends read like plain ones.
  Engine plain(path), windows(writeText("crlf.txt", controlPoints("\r\n")));
  EXPECT_EQ(windows.doTrans(3501234, 5501234)[0], plain.doTrans(3501234, 5501234)[0]);

  struct Case {
    const char* what;
    const char* text;
    bool ok;
  };
  const Case cases[] = {
      {"a blank line between two data lines", "35005500,1,2\n\n35005501,1,2\n", false},
      {"four fields", "35005500,1,2,3\n", false},
      {"an identifier of seven characters", "3500550,1,2\n", false},
      {"empty pieces dropped", "35005500,,1,2\n", true},
      {"nothing", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRS::CrsTguRp engine;
    EXPECT_EQ(engine.init(writeText("case.txt", c.text)), c.ok);
  }
  // A value that is no number reads as NaN; its square gives no result rather than one that is no number.
  const std::string square =
      "35005500,32500000000,5500000000\n35005501,32500000000,5501000000\n"
      "35015501,32501000000,5501000000\n35015500,32501000000,";
  CRS::CrsTguRp good, bad;
  ASSERT_TRUE(good.init(writeText("good.txt", square + "5500000000\n")));
  ASSERT_TRUE(good.setCrsFixUtm(4647));
  EXPECT_EQ(good.doTrans(3500500, 5500500).GetCount(), 2);
  ASSERT_TRUE(bad.init(writeText("bad.txt", square + "none\n")));
  EXPECT_EQ(bad.doTrans(3500500, 5500500).GetCount(), 0);

  // A missing file reads as an empty one: nothing to transform with.
  CRS::CrsTguRp missing;
  EXPECT_TRUE(missing.init(folder.file("missing.txt")));
  EXPECT_EQ(missing.doTrans(3501234, 5501234).GetCount(), 0);
  CRS::CrsTguRp never;
  EXPECT_EQ(never.doTrans(3501234, 5501234).GetCount(), 0);
}

TEST_F(CrsTguRpTest, FixedSystems) {
  CRS::CrsTguRp engine;
  EXPECT_FALSE(engine.addGk(31468));
  EXPECT_TRUE(engine.addGk(31467));
  EXPECT_FALSE(engine.addGk(31467));
  engine.clearGk();
  EXPECT_TRUE(engine.addGk(31467));
  EXPECT_FALSE(engine.setCrsFixGk(31468));
  EXPECT_TRUE(engine.setCrsFixGk(0));
  EXPECT_TRUE(engine.setCrsFixUtm(25832));
  EXPECT_FALSE(engine.setCrsFixUtm(32632));
  ASSERT_TRUE(engine.init(path));
  // init resets the fixed systems: the zone number is in front again.
  EXPECT_GT(engine.doTrans(3501234, 5501234)[0], 32000000);
  EXPECT_TRUE(engine.setCrsFixUtm(25832));
  EXPECT_FALSE(engine.setCrsFixUtm(32632));
  EXPECT_LT(engine.doTrans(3501234, 5501234)[0], 1000000);
  EXPECT_FALSE(engine.getVersion().IsEmpty());
}

}  // namespace

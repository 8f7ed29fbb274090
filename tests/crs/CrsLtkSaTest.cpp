// The local two-point system: origin at the first point, h axis through the second,
// ground distances at the site's height.
#include <gtest/gtest.h>

#include <cmath>

#include "crs/catalogue/CrsDef.h"
#include "crs/plane/CrsLtkSa.h"

namespace {

TEST(CrsLtkSaTest, TwoPointsDefineTheLocalSystem) {
  CRS::CrsLtkSa local;
  EXPECT_EQ(local.doTrans(500000, 5500000).GetCount(), 0);
  const CRS::CrsDef& utm = *local.getCrsDefs()->get(25832);
  const double x1 = 499500, y1 = 5500000, x2 = 500500, y2 = 5501000;
  // On the central meridian the grid distance is the scale 0.9996 times the
  // distance on the ellipsoid.
  const double grid = std::hypot(x2 - x1, y2 - y1);
  struct Case {
    double height, factor;
  };
  for (const Case& c : {Case{0, 1}, Case{1000, 1 / (1 - 1000 / (0.9996 * 6383000.0))}}) {
    SCOPED_TRACE(c.height);
    ASSERT_TRUE(local.setSourcePoints(utm, x1, y1, x2, y2, c.height));
    const CRS::DoubleArray origin = local.doTrans(x1, y1);
    ASSERT_EQ(origin.GetCount(), 2);
    EXPECT_NEAR(origin[0], 0, 1e-9);
    EXPECT_NEAR(origin[1], 0, 1e-9);
    const CRS::DoubleArray second = local.doTrans(x2, y2);
    EXPECT_NEAR(second[0], 0, 1e-9);
    EXPECT_NEAR(second[1], grid / 0.9996 * c.factor, grid * 1e-6);
    const CRS::DoubleArray back = local.doTransInv(0, second[1]);
    EXPECT_NEAR(back[0], x2, 1e-6);
    EXPECT_NEAR(back[1], y2, 1e-6);
  }
  EXPECT_FALSE(local.getVersion().IsEmpty());
}

TEST(CrsLtkSaTest, NorthSouthLineKeepsTheAxes) {
  CRS::CrsLtkSa local;
  const CRS::CrsDef& gk = *local.getCrsDefs()->get(31467);
  ASSERT_TRUE(local.setSourcePoints(gk, 3500000, 5500000, 3500000, 5502000, 0));
  const CRS::DoubleArray east = local.doTrans(3500010, 5500000);
  ASSERT_EQ(east.GetCount(), 2);
  EXPECT_GT(east[0], 9.99);
  EXPECT_NEAR(east[1], 0, 1e-6);
  EXPECT_GT(local.doTrans(3500000, 5501000)[1], 999.9);
}

TEST(CrsLtkSaTest, Failures) {
  CRS::CrsLtkSa local;
  // A definition naming nothing the catalogue has.
  const CRS::CrsDef unknown(1, 2, 9807, 3, 4, 5, qorString());
  EXPECT_FALSE(local.setSourcePoints(unknown, 0, 0, 1, 1, 0));
  // Two equal points.
  EXPECT_FALSE(local.setSourcePoints(*local.getCrsDefs()->get(25832), 500000, 5500000, 500000, 5500000, 0));
  EXPECT_EQ(local.doTrans(500000, 5500000).GetCount(), 0);
}

}  // namespace

// The coordinate library as application modules use it: through the kernel's
// exported classes and the crs/ headers, not through a copy of its own.
#include <gtest/gtest.h>

#include <cmath>

#include "crs/catalogue/CrsDef.h"
#include "crs/datum/CrsTrans3D.h"

namespace {

TEST(CrsClassLibrary, KernelExportsTheCatalogueAndTheEngines) {
  CRS::CrsDefs catalogue;
  ASSERT_NE(catalogue.get(25832), nullptr);
  EXPECT_EQ(catalogue.get(4711), nullptr);

  // Gauss-Krueger zone 3 to UTM 32 through 1309: the point near the zone's central
  // meridian lands near 32U 500 km east.
  CRS::CrsTrans3D engine;
  ASSERT_TRUE(engine.init(31467, 25832, 1309));
  const CRS::DoubleArray out = engine.doTrans(3500000, 5500000);
  ASSERT_EQ(out.GetCount(), 3);
  EXPECT_NEAR(out[0], 500000, 200);
  EXPECT_NEAR(out[1], 5500000, 2000);
  const CRS::DoubleArray back = engine.doTransInvH(out[0], out[1], out[2]);
  EXPECT_LE(std::hypot(back[0] - 3500000, back[1] - 5500000), 0.03);
}

}  // namespace

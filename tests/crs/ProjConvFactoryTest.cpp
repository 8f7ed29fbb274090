/*
 * Checks the factory that turns an EPSG method code into a projection object. One table of code,
 * class and name drives the test: for each row the object's dynamic type, code and name are
 * compared, along with the factory's own lookup by code. A code outside the table must give null,
 * an empty name and false.
 */
#include "crs/projection/ProjConvFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "crs/projection/LambertConic.h"
#include "crs/projection/P9659_Geogr3Dto2D.h"
#include "crs/projection/P9803_LCC_2SP_Belgium.h"
#include "crs/projection/P9806_CassiniProjection.h"
#include "crs/projection/P9807_MercatorTransverse.h"
#include "crs/projection/P9814_SwissObliqueMercatorProjection.h"

namespace {

TEST(ProjConvFactoryTest, CreatesEachMethodWithItsName) {
  struct Case {
    int code;
    const std::type_info& type;
    const wchar_t* name;
  } cases[] = {
      {1051, typeid(CRS::P1051_LCC_2SP_Michigan), L"LCC_2SP_Michigan"},
      {1102, typeid(CRS::P1102_LCC_1SP_B), L"LCC_1SP_B"},
      {9659, typeid(CRS::P9659_Geogr3Dto2D), L"Geographic3D to 2D conversion"},
      {9801, typeid(CRS::P9801_LCC_1SP), L"LCC_1SP"},
      {9802, typeid(CRS::P9802_LCC_2SP), L"LCC_2SP"},
      {9803, typeid(CRS::P9803_LCC_2SP_Belgium), L"LCC_2SP_Belgium"},
      {9806, typeid(CRS::P9806_CassiniProjection), L"Cassini_Soldner"},
      {9807, typeid(CRS::P9807_MercatorTransverse), L"Transverse_Mercator"},
      {9814, typeid(CRS::P9814_SwissObliqueMercatorProjection), L"Hotine_Oblique_Mercator_Azimuth_Center"},
  };
  CRS::ProjConvFactory factory;
  const CRS::IntArray codes = factory.getEpsgIdList();
  ASSERT_EQ(codes.GetCount(), 9);
  // Walks the factory's list in step with the table, so the rows must stand in the order
  // getEpsgIdList() returns them.
  int i = 0;
  for (const Case& c : cases) {
    // The test takes ownership of what create() returns.
    std::unique_ptr<CRS::ProjConv> conv(factory.create(c.code));
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(typeid(*conv), c.type);
    // A new object carries its code and name before initParam() has been called.
    EXPECT_FALSE(conv->isInitOK());
    EXPECT_EQ(conv->getEpsgId(), c.code);
    EXPECT_EQ(conv->getName(), qorString(c.name));
    EXPECT_EQ(factory.getProjConvNameByEpsgId(c.code), qorString(c.name));
    EXPECT_TRUE(factory.exist(c.code));
    EXPECT_EQ(codes[i++], c.code);
  }
  EXPECT_EQ(factory.create(9999), nullptr);
  EXPECT_EQ(factory.getProjConvNameByEpsgId(9999), qorString());
  EXPECT_FALSE(factory.exist(9999));
}

}  // namespace

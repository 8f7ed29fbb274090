#include "nas/import/sfa/ItemEnv.h"

#include <gtest/gtest.h>

#include "nas/import/sfa/SfaUtil.h"

namespace {

using NAS::ItemEnv;

TEST(ItemEnv, OfTextsAndBuffers) {
  const ItemEnv ofText(qorString("LINESTRING(3 -1, -2 7)"));
  EXPECT_EQ(ofText.minX, -2);
  EXPECT_EQ(ofText.maxX, 3);
  EXPECT_EQ(ofText.minY, -1);
  EXPECT_EQ(ofText.maxY, 7);
  const ItemEnv ofBuffer(NAS::SfaUtil::wktToWkb("POINT(350000.5 5600000.25)"));
  EXPECT_EQ(ofBuffer.minX, 350000.5);
  EXPECT_EQ(ofBuffer.maxY, 5600000.25);

  const ItemEnv empties[] = {ItemEnv(qorMemBuf()), ItemEnv(qorString()), ItemEnv(qorString("POINT EMPTY")),
                             ItemEnv(NAS::SfaUtil::wktToWkb("POLYGON((0 0, 10 10, 10 0, 0 10, 0 0))"))};
  for (const ItemEnv& empty : empties) {
    EXPECT_EQ(empty.minX, 9e99);
    EXPECT_EQ(empty.maxX, -9e99);
    EXPECT_EQ(empty.minY, 9e99);
    EXPECT_EQ(empty.maxY, -9e99);
  }
  EXPECT_THROW(ItemEnv(qorString("LINESTRING(1")), NAS::SfaParseError);

  ItemEnv copy;
  copy.assign(ofText);
  EXPECT_EQ(copy.maxY, 7);
}

TEST(ItemEnv, Text) {
  EXPECT_EQ(std::wstring(ItemEnv(1, 1234.5, -2, 7).toString()),
            L" [NdsItemEnv: true / 1.000000000000 / 1,234.500000000000 / -2.000000000000 / 7.000000000000 ] ");
  // Within the tolerance a box of inverted bounds still counts as valid.
  EXPECT_TRUE(std::wstring(ItemEnv(1 + 0.5e-8, 1, 0, 0).toString()).starts_with(L" [NdsItemEnv: true / "));
  EXPECT_TRUE(std::wstring(ItemEnv(1 + 2e-8, 1, 0, 0).toString()).starts_with(L" [NdsItemEnv: false / "));
  // The empty bounds in full, as the fixed notation writes 9e99.
  EXPECT_TRUE(
      std::wstring(ItemEnv(qorMemBuf()).toString()).starts_with(L" [NdsItemEnv: false / 8,999,999,999,999,999,948,"));
}

TEST(ItemEnv, RunningEnvelope) {
  ItemEnv::resetTotal();
  const ItemEnv empty = ItemEnv::total();
  EXPECT_EQ(empty.minX, 9.9e99);
  EXPECT_EQ(empty.maxX, -9.9e99);
  EXPECT_EQ(empty.minY, 9.9e99);
  EXPECT_EQ(empty.maxY, -9.9e99);
  ItemEnv::extendTotal(5, 6);
  ItemEnv::extendTotal(ItemEnv(-1, 2, 3, 10));
  const ItemEnv total = ItemEnv::total();
  EXPECT_EQ(total.minX, -1);
  EXPECT_EQ(total.maxX, 5);
  EXPECT_EQ(total.minY, 3);
  EXPECT_EQ(total.maxY, 10);
  ItemEnv::resetTotal();
  EXPECT_EQ(ItemEnv::total().minX, 9.9e99);
}

}  // namespace

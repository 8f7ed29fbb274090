#include "foundation/ModulMenuNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ModulMenuNames, MenuAndViewNames) {
  EXPECT_EQ(cModulMenuNames.size(), 5u);
  EXPECT_EQ(std::wstring(cModulMenuNames.at(1)), L"Vuvur-Aruvi3V");
  EXPECT_EQ(std::wstring(cModulMenuNames.at(3)), L"Kanalplanung");
  EXPECT_EQ(std::wstring(cModulMenuNames.at(21)), L"Leitungsbestand");
  EXPECT_EQ(cModulMenuNames.count(8), 0u);

  EXPECT_EQ(cViewNames.size(), 6u);
  EXPECT_EQ(cViewCodes.size(), 6u);
  EXPECT_TRUE(cViewNames.at(0).IsEmpty());
  EXPECT_TRUE(cViewCodes.at(0).IsEmpty());
  EXPECT_EQ(std::wstring(cViewNames.at(1)), L"LS entwerfen");
  EXPECT_EQ(std::wstring(cViewCodes.at(1)), L"LSE");
  EXPECT_EQ(std::wstring(cViewNames.at(5)), L"Knotenpunkt");
  EXPECT_EQ(std::wstring(cViewCodes.at(5)), L"KnoPkt");
  EXPECT_EQ(cViewNames.count(6), 0u);
}

}  // namespace

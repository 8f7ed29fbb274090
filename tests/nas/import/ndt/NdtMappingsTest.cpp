// The registry of mapped NAS properties.
#include <gtest/gtest.h>

#include "nas/import/ndt/NdtMappings.h"

namespace {

using namespace NAS;

TEST(NdtMappings, RecordsEachValueOnceAndLooksUpInLowerCase) {
  addNdtMapping(L"ax_flurstueck", L"flurnummer", L"flurnummer");
  addNdtMapping(L"ax_flurstueck", L"flurnummer", L"flurnummer");
  addNdtMapping(L"ax_flurstueck", L"position", L"geom");
  addNdtMapping(L"ax_flurstueck", L"position", L"crs");
  addNdtMapping(L"AX_Gebaeude", L"name", L"name");

  const NdtPropertyMap found = getNdtMapping(L"AX_FlurStueck");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found.at(L"flurnummer").GetCount(), 1);
  ASSERT_EQ(found.at(L"position").GetCount(), 2);
  EXPECT_EQ(found.at(L"position")[0], L"geom");
  EXPECT_EQ(found.at(L"position")[1], L"crs");
  EXPECT_TRUE(getNdtMapping(L"AX_Gebaeude").empty()) << "recorded with capitals: never found";
  EXPECT_TRUE(getNdtMapping(L"").empty());
  EXPECT_TRUE(getNdtMapping(L"ax_unbekannt").empty());
  EXPECT_EQ(ndtMappings().count(L"AX_Gebaeude"), 1u);
}

}  // namespace

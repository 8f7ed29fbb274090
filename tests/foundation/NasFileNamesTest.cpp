#include "foundation/NasFileNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NasFileNames, FormatsElementsAndCatalogueWords) {
  EXPECT_EQ(cNasFormatNames.size(), 4u);
  EXPECT_EQ(std::wstring(cNasFormatNames.at(0)), L"Unbekanntes Format");
  EXPECT_EQ(std::wstring(cNasFormatNames.at(3)), L"einfaches Format NRW");
  const std::pair<const qorString*, const wchar_t*> names[] = {
      {&cNasBestandsdatenauszug, L"AX_Bestandsdatenauszug"},
      {&cNasNBA, L"AX_NutzerbezogeneBestandsdatenaktualisierung_NBA"},
      {&cNasFeatureMember, L"featureMember"},
      {&cNasGeaenderteObjekte, L"geaenderteObjekte"},
      {&cNasReplace, L"Replace"},
      {&cNasFeatureId, L"FeatureId"},
      {&cNasValue, L"Value"},
      {&cNasCmdNoName, L"nil"},
      {&cExtTrg, L"trg"},
      {&cDictSectionValues, L"WERTE"},
      {&cDictLabelAttribute, L"ATTRIBUT"},
      {&cDictTableNameFmt, L"ax%s%s%s"},
      {&cDictVal, L"val"},
  };
  for (const auto& [name, text] : names) EXPECT_EQ(std::wstring(*name), text);
}

}  // namespace

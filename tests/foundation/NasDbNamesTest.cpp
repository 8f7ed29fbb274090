#include "foundation/NasDbNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(NasDbNames, CountsAndSpellings) {
  struct Group {
    const qorString* const* names;
    int count;
    int expected;
  };
  const Group groups[] = {
      {cNasObjectTypeTables, cNasObjectTypeTablesCount, 60}, {cNasPresentationTables, cNasPresentationTablesCount, 5},
      {cNasAdapterTables, cNasAdapterTablesCount, 8},        {cNasAdapterColumns, cNasAdapterColumnsCount, 17},
      {cNasAuxiliaryNames, cNasAuxiliaryNamesCount, 13},     {cNasAttributeColumns, cNasAttributeColumnsCount, 71},
      {cNasCommonColumns, cNasCommonColumnsCount, 4},        {cNasRelationColumns, cNasRelationColumnsCount, 10},
  };
  std::set<std::wstring> tables;
  for (const Group& group : groups) {
    EXPECT_EQ(group.count, group.expected);
    for (int i = 0; i < group.count; ++i) {
      // Database names: lower-case ASCII letters, digits and "_" only.
      const std::wstring name = *group.names[i];
      EXPECT_FALSE(name.empty());
      EXPECT_EQ(name.find_first_not_of(L"abcdefghijklmnopqrstuvwxyz0123456789_"), std::wstring::npos) << name;
    }
  }
  for (int i = 0; i < cNasObjectTypeTablesCount; ++i) tables.insert(*cNasObjectTypeTables[i]);
  EXPECT_EQ(tables.size(), 60u);

  const std::pair<const qorString*, const wchar_t*> names[] = {
      {&cTblFlurstueck, L"ax11001_flurstueck"},
      {&cTblSportFreizeitUndErholfl, L"ax41008_sport_freizeit_und_erholfl"},
      {&cTblLage, L"ax99998_lage"},
      {&cTblTatnutzart, L"ax99999_tatnutzart"},
      {&cTblApppo, L"ap02310_apppo"},
      {&cTblAplto, L"ap02342_aplto"},
      {&cSysTblNasInfo, L"_nas_info"},
      {&cSysColPkSwEcke, L"pk_sw_ecke"},
      {&cAuxDzdvTblname, L"_dzdv_tblname"},
      {&cColAopAnzOberIrdischGechosse, L"aop_anz_ober_irdisch_gechosse"},
      {&cColBzgBodenzahlGruenlandgrundz, L"bzg_bodenzahl_gruenlandgrundz"},
      {&cColFlnFlurnummer, L"fln_flurnummer"},
      {&cColGmlid, L"gmlid"},
      {&cAuxEastMax, L"_east_max"},
      {&cRelDientzurdarstellungvon, L"dientzurdarstellungvon"},
  };
  for (const auto& [name, text] : names) EXPECT_EQ(std::wstring(*name), text);

  EXPECT_EQ(cNasPresentationKeysCount, 10);
  EXPECT_EQ(std::wstring(cPresKeyZAENEN), L"ZAE_NEN");
  EXPECT_EQ(std::wstring(cPresKeyFliessgewaesser), L"Fliessgewaesser");
}

}  // namespace

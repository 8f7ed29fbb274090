// "Gebäude" on the props fixture in both databases: the coded columns, the
// addresses with house number, the parcels it stands on and the owners of
// the parcels that carry its addresses.
#include <gtest/gtest.h>

#include "PropsFixture.h"

namespace propstest {
namespace {

class NasPropBuildingTest : public PropsTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropBuildingTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasPropBuildingTest, ShowsTheWorkedValues) {
  useCatalogues();
  openSet();
  const wchar_t* const t = L"Gebäude";
  const CellCase cases[] = {
      {t, kG1, L"Grundfläche", "120"},
      {t, kG1, L"Geschosse", "2"},
      {t, kG1, L"Gebäudefunktion", "Wohngebäude (Whg)"},
      {t, kG2, L"Gebäudefunktion", "2000"},
      {t, kG1, L"Dachgeschoß", "Dachgeschoss ausgebaut"},
      {t, kG2, L"Dachgeschoß", "k.A."},
      {t, kG1, L"Bauweise", "Freistehendes Einzelgebäude"},
      // The pseudo number gives no text and no separator.
      {t, kG1, L"Adresse", "Hauptstraße 1, Hauptstraße 3"},
      {t, kG2, L"Adresse", "k.A."},
      {t, kG1, L"Flurstück", utf8(kP2) + ";" + utf8(kP3) + ";"},
      {t, kG2, L"Flurstück", utf8(kP4) + ";"},
      {t, L"DENWunknown", L"Flurstück", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  EXPECT_EQ(set->getTableAttrCount(t), 8);
}

TEST_P(NasPropBuildingTest, ListsTheOwnersOfTheParcelsOfItsAddresses) {
  openSet();
  // P3 (sheet S2) carries Hauptstraße 1, P4 (sheet S1) Hauptstraße 3: parcel by parcel.
  EXPECT_EQ(refs(L"Gebäude", kG1, L"Eigentümer"),
            (std::vector<std::string>{utf8(kN4), utf8(kN1), utf8(kN2), utf8(kN3)}));
  EXPECT_TRUE(refs(L"Gebäude", kG2, L"Eigentümer").empty());
  EXPECT_EQ(refs(L"Gebäude", kG1, L"Flurstück"), (std::vector<std::string>{utf8(kP2), utf8(kP3)}));
}

}  // namespace
}  // namespace propstest

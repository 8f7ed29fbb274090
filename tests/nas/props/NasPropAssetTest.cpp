// "Grundbuchblatt" on the props fixture in both databases: the booking places
// with the columns of their sheets and the lists towards parcels and owners.
#include <gtest/gtest.h>

#include "PropsFixture.h"
#include "nas/props/NasPropAsset.h"

namespace propstest {
namespace {

class NasPropAssetTest : public PropsTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropAssetTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasPropAssetTest, ShowsTheWorkedValues) {
  // Without catalogues a coded cell carries its database value, so expected texts such as
  // "Grundstück" depend on this call.
  useCatalogues();
  openSet();
  const wchar_t* const t = L"Grundbuchblatt";
  // The numerator and denominator cells keep the stored text "1.000" and "2.000", while the share
  // built from them drops the empty decimals and reads "1/2".
  const CellCase cases[] = {
      {t, kB2, L"Buchungsart", "Grundstück"},
      {t, kB2, L"lfd. Nummer", "42"},
      {t, kB2, L"Zaehler", "1.000"},
      {t, kB2, L"Nenner", "2.000"},
      {t, kB2, L"Anteil", "1/2"},
      {t, kB3, L"Anteil", "1"},
      // An empty denominator counts as 1, never as 0.
      {t, kB4, L"Anteil", "3/1"},
      {t, kB4, L"Nenner", "k.A."},
      {t, kB2, L"Aufteilungsplan", "Nr. 12 laut Aufteilungsplan"},
      {t, kB3, L"Aufteilungsplan", "k.A."},
      {t, kB2, L"Sondereigentum", "Wohnung im 1. OG"},
      {t, kB2, L"Schlüssel Buchungsbezirk", "051234"},
      {t, kB2, L"Buchungsbezirk", "Musterstadt"},
      {t, kB4, L"Buchungsbezirk", "059999"},
      {t, kB2, L"Blattart", "Grundbuchblatt"},
      {t, kB4, L"Blattart", "Katasterblatt"},
      {t, kB2, L"Blattnummer", "42"},
      {t, kB4, L"Blattnummer", "7"},
      {t, kB2, L"Flurstück", utf8(kP2) + ";"},
      {t, L"DENWunknown", L"Blattart", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  // Both totals are fixed, so a new column or another booking place in the fixture has to be
  // entered here.
  EXPECT_EQ(set->getTableAttrCount(t), 13);
  EXPECT_EQ(set->getTableRecCount(t), 4);
}

// share() is static and works on texts alone, so this test needs neither database nor fixture.
TEST(NasPropAssetShareTest, JoinsNumeratorAndDenominator) {
  // An empty numerator gives "1" whatever the denominator, even with "4". Zeros are cut only after
  // the decimal point: "2.500" becomes "2.5" but "100" stays. The fraction is not reduced, so
  // "100/300" remains.
  const struct {
    const wchar_t* numerator;
    const wchar_t* denominator;
    const wchar_t* share;
  } cases[] = {{L"", L"", L"1"},          {L"", L"4", L"1"},         {L"1.000", L"2.000", L"1/2"},
               {L"2.500", L"10", L"2.5/10"}, {L"3", L"", L"3/1"},     {L"100", L"300", L"100/300"}};
  for (const auto& c : cases)
    EXPECT_EQ(TNasPropAsset::share(c.numerator, c.denominator).GetWideText(), c.share) << c.numerator << "/" << c.denominator;
}

// Comparing whole vectors checks the order of the ids and rules out duplicates.
TEST_P(NasPropAssetTest, ListsParcelsAndTheOwnersOfLandRegisterSheets) {
  openSet();
  EXPECT_EQ(refs(L"Grundbuchblatt", kB2, L"Flurstück"), (std::vector<std::string>{utf8(kP2)}));
  EXPECT_EQ(refs(L"Grundbuchblatt", kB3, L"Eigentümer"), (std::vector<std::string>{utf8(kN1), utf8(kN2), utf8(kN3)}));
  // A sheet of another kind has no owners.
  EXPECT_TRUE(refs(L"Grundbuchblatt", kB4, L"Eigentümer").empty());
  EXPECT_TRUE(refs(L"Grundbuchblatt", L"DENWunknown", L"Flurstück").empty());
  // Asking for a table that the sheet does not lead to gives an empty list, just as an unknown id
  // does.
  EXPECT_TRUE(refs(L"Grundbuchblatt", kB2, L"Adresse").empty());
}

}  // namespace
}  // namespace propstest

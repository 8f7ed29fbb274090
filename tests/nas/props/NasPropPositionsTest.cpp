// "Lage" and "Belastung" on the props fixture in both databases: the three
// designation tables joined, the stipulation with a designation that is no
// whole number, and the parcels each refers to.
#include <gtest/gtest.h>

#include "PropsFixture.h"

namespace propstest {
namespace {

// Checks two property tables that refer to parcels: one drawn from three database tables, the
// other from stipulations. Cells and lists are read through the set that openSet() makes, and the
// link to the parcels is followed from both sides for the stipulations. The test that drops tables
// works on a copy and opens the set a second time, so that the set meets a database without them.
class NasPropPositionsTest : public PropsTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropPositionsTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasPropPositionsTest, JoinsTheThreeDesignationTables) {
  openSet();
  const wchar_t* const t = L"Lage";
  // The one column "Bezeichnung" serves all three sources: street with house number, as in
  // "Hauptstraße 12a", or the bare name "Kirchweg". kHostile contains a quote and is answered like
  // any other unknown id, with "k.A.".
  const CellCase cases[] = {
      {t, kL10, L"Bezeichnung", "Hauptstraße 10"},
      {t, L"DENW120000000012", L"Bezeichnung", "Hauptstraße 12a"},
      {t, L"DENW120000000012", L"Flurstück", utf8(kP3) + ";"},
      {t, kL0, L"Bezeichnung", "Kirchweg"},  // no trailing blank
      {t, kPn1, L"Bezeichnung", "Hauptstraße 7"},
      {t, kL10, L"Nummer", "1"},
      {t, kL0, L"Nummer", "2"},
      {t, kL10, L"Flurstück", utf8(kP2) + ";"},
      {t, kL0, L"Flurstück", utf8(kP4) + ";"},
      {t, kPn1, L"Flurstück", "k.A."},
      {t, L"DENWunknown", L"Bezeichnung", "k.A."},
      {t, L"DENWunknown", L"Nummer", "k.A."},
      {t, kHostile, L"Bezeichnung", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  // The same link as in the cell above, but as separate keys without the semicolon.
  EXPECT_EQ(refs(t, kL0, L"Flurstück"), (std::vector<std::string>{utf8(kP4)}));
  EXPECT_TRUE(refs(t, kPn1, L"Flurstück").empty());
  // The count runs over all three designation tables together.
  EXPECT_EQ(set->getTableRecCount(t), 8);
  // "Lage" answers to its pseudo table name only.
  EXPECT_EQ(utf8(set->getTableByGmlId(kL0)), "");
}

TEST_P(NasPropPositionsTest, ADatabaseWithOnlyLocationsWithoutHouseNumber) {
  openSet(true);
  query("DROP TABLE ax12002_lag_bez_mit_hsnr;");
  query("DROP TABLE ax12003_lag_bez_pseudo_hsnr;");
  // The set is made anew on the same connection after the drops; of the eight records one is left.
  TNasProp& props = openSet();
  ASSERT_NE(props.table(L"Lage"), nullptr);
  EXPECT_EQ(props.getTableRecCount(L"Lage"), 1);
  // The callback is a lambda without captures, so it can only reach a variable with static
  // storage. That outlives a test run, and the test runs once per database, so it is cleared
  // first.
  static std::vector<std::string> visited;
  visited.clear();
  EXPECT_TRUE(props.tableIterate(nullptr, L"Lage", [](ModelHandle, const shortstring*, const shortstring* key,
                                                      std::int64_t) {
    // The key is copied by its stated length instead of relying on a terminator.
    visited.emplace_back(key->text, key->length);
    return true;
  }, 0));
  EXPECT_EQ(visited, (std::vector<std::string>{utf8(kL0)}));
  EXPECT_EQ(cell(L"Lage", kL0, L"Bezeichnung"), "Kirchweg");
}

TEST_P(NasPropPositionsTest, ShowsStipulationsWithTheirParcels) {
  useCatalogues();
  openSet();
  const wchar_t* const t = L"Belastung";
  // E1 refers to two parcels, so its cell holds two keys, each closed by a semicolon. E2 has a
  // code without catalogue text, shown as "9999", and no parcel.
  const CellCase cases[] = {
      {t, kE1, L"Art", "Umlegung"},
      {t, kE2, L"Art", "9999"},
      {t, kE1, L"Bezeichnung", "12a"},  // no whole number, and not 0
      {t, kE2, L"Bezeichnung", "7"},
      {t, kE1, L"Flurstück", utf8(kP3) + ";" + utf8(kP4) + ";"},
      {t, kE2, L"Flurstück", "k.A."},
      {t, L"DENWunknown", L"Art", "k.A."},
      {t, L"DENWunknown", L"Bezeichnung", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  // The way back: both parcels that E1 lists must list E1.
  EXPECT_EQ(refs(L"Flurstück", kP3, t), (std::vector<std::string>{utf8(kE1)}));
  EXPECT_EQ(refs(L"Flurstück", kP4, t), (std::vector<std::string>{utf8(kE1)}));
  EXPECT_EQ(set->getTableRecCount(t), 2);
}

}  // namespace
}  // namespace propstest

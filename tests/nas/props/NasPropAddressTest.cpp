// "Adresse" on the props fixture in both databases: the address columns, the
// owners of the persons who have the address, a table lacking a column, and
// ids that try to reach SQL.
#include <gtest/gtest.h>

#include "PropsFixture.h"

namespace propstest {
namespace {

class NasPropAddressTest : public PropsTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropAddressTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasPropAddressTest, ShowsTheAddressAndTheOwnersOfItsPersons) {
  openSet();
  const wchar_t* const t = L"Adresse";
  const CellCase cases[] = {
      {t, kA1, L"Straße", "Hauptstraße"},
      {t, kA1, L"Hausnummer", "1"},
      {t, kA1, L"Stadt", "Musterstadt"},
      {t, kA1, L"Postleitzahl", "51234"},
      {t, kA1, L"Land", "DEUTSCHLAND"},
      {t, kA2, L"Land", "k.A."},
      // Two persons; the second named by two name numbers.
      {t, kA1, L"Eigentümer", utf8(kN1) + ";" + utf8(kN2) + ";" + utf8(kN3) + ";"},
      {t, kA2, L"Eigentümer", utf8(kN4) + ";"},
      {t, L"DENWunknown", L"Eigentümer", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  EXPECT_EQ(refs(t, kA1, L"Eigentümer"), (std::vector<std::string>{utf8(kN1), utf8(kN2), utf8(kN3)}));
  EXPECT_EQ(sortedLines(query("SELECT n.gmlid FROM ax21006_namensnummer n, ax21001_person p WHERE n.benennt = p.gmlid AND " +
                              holds("p.hat", "'DENW240000000001'") + ";")),
            refs(t, kA1, L"Eigentümer"));
  EXPECT_TRUE(refs(t, kA1, L"Flurstück").empty());
}

TEST_P(NasPropAddressTest, AColumnTheTableLacksIsEmpty) {
  openSet(true);
  query("ALTER TABLE ax21003_anschrift DROP COLUMN hsn_hausnummer;");
  openSet();
  EXPECT_EQ(cell(L"Adresse", kA1, L"Hausnummer"), "k.A.");
  EXPECT_EQ(cell(L"Adresse", kA1, L"Straße"), "Hauptstraße");
}

// Every query of the tables takes the id as a value: a hostile one finds
// nothing and changes nothing.
TEST_P(NasPropAddressTest, AnIdWithQuotesIsOnlyAValue) {
  TNasProp& props = openSet(true);
  const std::string before = query("SELECT gmlid FROM ax21001_person ORDER BY gmlid;");
  for (const wchar_t* table : {L"Adresse", L"Eigentümer", L"Flurstück", L"Grundbuchblatt", L"Gebäude"}) {
    for (int i = 1; i < props.getTableAttrCount(table); ++i)
      EXPECT_EQ(cell(table, kHostile, props.table(table)->attrNameString(i).GetWide()), "k.A.") << utf8(table) << i;
    for (const wchar_t* to : {L"Adresse", L"Eigentümer", L"Flurstück", L"Grundbuchblatt", L"Gebäude", L"Lage",
                              L"Belastung"})
      EXPECT_TRUE(refs(table, kHostile, to).empty()) << utf8(table) << " " << utf8(to);
  }
  EXPECT_EQ(query("SELECT gmlid FROM ax21001_person ORDER BY gmlid;"), before);
  EXPECT_EQ(props.getTableRecCount(L"Eigentümer"), 4);
}

}  // namespace
}  // namespace propstest

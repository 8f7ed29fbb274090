// "Flurstück" on the props fixture in both databases: the worked values of
// its columns, its reference lists beside joins written by hand, and the
// failures a database may hold (no row, a dropped catalogue row).
#include <gtest/gtest.h>

#include <algorithm>

#include "PropsFixture.h"

namespace propstest {
namespace {

// Compares cells, column layout and reference lists of the parcel table with fixed values and with
// SQL run on the same database. The reading tests share the import; the one that deletes catalogue
// rows works on a copy, so the others still find those rows. No value catalogue files are set up
// here: the names of places come from the database itself. A list is compared in its own order
// where that order matters, and sorted where the query promises none.
class NasPropParcelsTest : public PropsTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropParcelsTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

TEST_P(NasPropParcelsTest, ShowsTheWorkedValues) {
  openSet();
  // When the catalogue has no name, the number is shown: P2 gives "5123 Musterstadt", P3 only
  // "5124". A missing denominator leaves out the slash, so P3 reads "123" and its "Nenner" shows
  // "k.A.".
  const CellCase cases[] = {
      {L"Flurstück", kP2, L"Flurstücksnummer", "123/4"},
      {L"Flurstück", kP3, L"Flurstücksnummer", "123"},
      {L"Flurstück", kP2, L"Zaehler", "123"},
      {L"Flurstück", kP2, L"Nenner", "4"},
      {L"Flurstück", kP3, L"Nenner", "k.A."},
      {L"Flurstück", kP2, L"Fläche", "1234,5"},
      {L"Flurstück", kP2, L"Flur", "Flur 7"},
      {L"Flurstück", kP4, L"Flur", "1"},  // the catalogue's row is under a four-digit number
      {L"Flurstück", kP2, L"Gemarkung", "5123 Musterstadt"},
      {L"Flurstück", kP3, L"Gemarkung", "5124"},
      {L"Flurstück", kP2, L"Land", "Nordrhein-Westfalen"},
      {L"Flurstück", kP2, L"Regierungsbezirk", "Köln"},
      {L"Flurstück", kP2, L"Kreis", "Musterkreis"},
      {L"Flurstück", kP2, L"Gemeinde", "Musterstadt"},
      // P1 has no district key: the keys the catalogue lacks are shown.
      {L"Flurstück", kParcel, L"Kreis", "0582"},
      {L"Flurstück", kParcel, L"Gemeinde", "0582072"},
      {L"Flurstück", kP2, L"Adresse", "Hauptstraße 10"},  // 10 before 9 in text order
      {L"Flurstück", kP3, L"Adresse", "Hauptstraße 1"},
      {L"Flurstück", kParcel, L"Adresse", "k.A."},
      {L"Flurstück", L"DENWunknown", L"Flurstücksnummer", "k.A."},
      {L"Flurstück", L"DENWunknown", L"Land", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  // The last argument sets the decimals: 2 gives "1234,50", where the -1 that cell() passes gives
  // "1234,5".
  EXPECT_EQ(utf8(set->getTableRecData(L"Flurstück", kP2, L"Fläche", 1, 0, 2)), "1234,50");
  EXPECT_EQ(utf8(set->getTableByGmlId(kP2)), "Flurstück");
}

TEST_P(NasPropParcelsTest, HasItsColumnsInOrder) {
  openSet();
  // The position in this list is the column index, so inserting or moving a column changes what
  // callers that go by index receive. The types are compared as plain numbers.
  const struct {
    const char* name;
    TCADUsrAttrType type;
  } columns[] = {{"GmlId", 12},    {"Land", 11},  {"Gemeinde", 11}, {"Kreis", 11},
                 {"Regierungsbezirk", 11}, {"Gemarkung", 11}, {"Flur", 11},  {"Zaehler", 11},
                 {"Nenner", 11},   {"Flurstücksnummer", 11}, {"Fläche", 7}, {"Adresse", 11}};
  TNasPropTemplate* table = set->table(L"Flurstück");
  // Both assertions stop the test here, because the loop goes through the pointer and reads twelve
  // columns by index.
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->attrCount(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(utf8(table->attrNameString(i)), columns[i].name);
    EXPECT_EQ(table->attrName(i)->AttrType, columns[i].type) << columns[i].name;
  }
  EXPECT_EQ(set->getTableRecCount(L"Flurstück"), 4);
}

TEST_P(NasPropParcelsTest, ListsWhatBelongsToTheParcelAsTheDatabaseJoinsIt) {
  openSet();
  // The booking place and those that point to it, the parcel's own first.
  EXPECT_EQ(refs(L"Flurstück", kP2, L"Grundbuchblatt"), (std::vector<std::string>{utf8(kB2), utf8(kB3)}));
  std::vector<std::string> booked = refs(L"Flurstück", kP2, L"Grundbuchblatt");
  std::sort(booked.begin(), booked.end());
  // UNION drops duplicates, so a booking place found both as the parcel's own and through "an"
  // counts once. It promises no order, hence the sorting on both sides.
  EXPECT_EQ(booked, sortedLines(query(
                        "SELECT istgebucht FROM ax11001_flurstueck WHERE gmlid = 'DENW110000000002' UNION SELECT "
                        "b.gmlid FROM ax21008_buchungsstelle b, ax11001_flurstueck f WHERE f.gmlid = "
                        "'DENW110000000002' AND " + holds("b.an", "f.istgebucht") + ";")));
  // B2 and B3 lie on the same sheet, so the join finds each name number twice; GROUP BY brings it
  // back to one row. The running number is grouped too so that the result can be ordered by it.
  const std::string owners =
      query("SELECT n.gmlid FROM ax21006_namensnummer n, ax21008_buchungsstelle b WHERE b.gmlid IN "
            "('DENW210000000002', 'DENW210000000003') AND n.istbestandteilvon = b.istbestandteilvon GROUP BY n.gmlid, "
            "n.lnr_lfd_nr ORDER BY n.lnr_lfd_nr;");
  std::string listed;
  // Each key gets a line end to match the query's output. Nothing is sorted here: the owners must
  // come in the order of their running number.
  for (const std::string& key : refs(L"Flurstück", kP2, L"Eigentümer")) listed += key + "\n";
  EXPECT_EQ(listed, owners);
  EXPECT_EQ(refs(L"Flurstück", kP2, L"Eigentümer"), (std::vector<std::string>{utf8(kN1), utf8(kN2), utf8(kN3)}));
  EXPECT_EQ(refs(L"Flurstück", kP2, L"Gebäude"), (std::vector<std::string>{utf8(kG1)}));
  EXPECT_EQ(refs(L"Flurstück", kP4, L"Gebäude"), (std::vector<std::string>{utf8(kG2)}));
  EXPECT_TRUE(refs(L"Flurstück", kParcel, L"Gebäude").empty());
  // L10 comes before L9, the same text order that makes "Hauptstraße 10" the address of P2.
  EXPECT_EQ(refs(L"Flurstück", kP2, L"Lage"), (std::vector<std::string>{utf8(kL10), utf8(kL9)}));
  EXPECT_TRUE(refs(L"Flurstück", kParcel, L"Lage").empty());
  EXPECT_TRUE(refs(L"Flurstück", kP2, L"Belastung").empty());
  EXPECT_TRUE(refs(L"Flurstück", L"DENWunknown", L"Grundbuchblatt").empty());
  // A table asked for references to itself answers with an empty list.
  EXPECT_TRUE(refs(L"Flurstück", kP2, L"Flurstück").empty());
}

TEST_P(NasPropParcelsTest, AMapSheetWithoutCatalogueRowShowsItsNumber) {
  // Passing true connects to a copy, which the deletes may change.
  openSet(true);
  query("DELETE FROM ax73008_gemarkungsteil_flur WHERE sch_schluessel_ges = '055123007';");
  query("DELETE FROM ax73007_gemarkung;");
  // The connection is still open, so this call stays on the copy and only makes a new adapter and
  // set, which hold nothing read before the deletes.
  openSet();
  // With the catalogue rows these cells read "Flur 7" and "5123 Musterstadt"; without them the
  // number alone remains.
  EXPECT_EQ(cell(L"Flurstück", kP2, L"Flur"), "7");
  EXPECT_EQ(cell(L"Flurstück", kP2, L"Gemarkung"), "5123");
}

}  // namespace
}  // namespace propstest

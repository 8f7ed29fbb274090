// "Eigentümer" on the props fixture in both databases: shares, the person's
// names and date of birth, the community, and the lists towards booking
// places, parcels and addresses.
#include <gtest/gtest.h>

#include "PropsFixture.h"
#include "nas/props/NasPropOwners.h"

namespace propstest {
namespace {

// Checks one property table of the set, cell by cell and list by list, for records named by their
// id. The tests with a database open the set on the shared import and not on a copy, so they must
// leave the data as they find it. openSet() has to run before cell(), raw() and refs(), which read
// through the set it makes. The splitting of a date is tested apart, on a static function that
// needs neither database nor set.
class NasPropOwnersTest : public PropsTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, NasPropOwnersTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

// The catalogues are copied before the set is opened, and only this test of the table needs them,
// for texts such as "Frau".
TEST_P(NasPropOwnersTest, ShowsTheWorkedValues) {
  useCatalogues();
  openSet();
  const wchar_t* const t = L"Eigentümer";
  // A value that is missing, malformed or of an unknown id shows as "k.A.", while a code without
  // catalogue text shows as the code itself. N2's birth date 1950-13-40 is shown whole and keeps
  // its year, but month 13 and day 40 give "k.A.".
  const CellCase cases[] = {
      {t, kN1, L"Zaehler", "1"},
      {t, kN1, L"Nenner", "2"},
      {t, kN1, L"Anteil", "1/2"},
      {t, kN2, L"Nenner", "1"},
      {t, kN2, L"Anteil", "1/1"},  // an empty denominator counts as 1
      {t, kN3, L"Zaehler", "1"},
      {t, kN3, L"Anteil", "1"},
      {t, kN1, L"Anrede", "Frau"},
      {t, kN4, L"Anrede", "3000"},  // no text in the catalogue
      {t, kN1, L"Nachame", "Müller"},
      {t, kN1, L"Vorname", "Anna"},
      {t, kN1, L"Titel", "Dr."},
      {t, kN1, L"Geburtsname", "Meier"},
      {t, kN1, L"Name", "Müller, Anna, Dr."},
      {t, kN2, L"Name", "Schmidt"},
      {t, kN3, L"Name", "Erbengemeinschaft Schmidt"},
      {t, kN3, L"Rechtsgemeinschaft", "Erbengemeinschaft Schmidt"},
      {t, kN3, L"Beschrieb", "Erbengemeinschaft Schmidt"},
      {t, kN4, L"Rechtsgemeinschaft", "Erbengemeinschaft"},
      {t, kN4, L"Name", "Erbengemeinschaft"},
      {t, kN1, L"Rechtsgemeinschaft", "k.A."},
      {t, kN1, L"lfd. Nummer", "1"},
      {t, kN1, L"Geburtsdatum", "1950-03-07"},
      {t, kN1, L"Geburtsdatum-Jahr", "1950"},
      {t, kN1, L"Geburtsdatum-Monat", "3"},
      {t, kN1, L"Geburtsdatum-Tag", "7"},
      {t, kN2, L"Geburtsdatum", "1950-13-40"},
      {t, kN2, L"Geburtsdatum-Jahr", "1950"},
      {t, kN2, L"Geburtsdatum-Monat", "k.A."},
      {t, kN2, L"Geburtsdatum-Tag", "k.A."},
      {t, kN4, L"Geburtsdatum-Monat", "k.A."},
      {t, L"DENWunknown", L"Name", "k.A."},
      {t, L"DENWunknown", L"Zaehler", "k.A."},
  };
  for (const CellCase& c : cases) EXPECT_EQ(cell(c.table, c.key, c.column), c.shown) << utf8(c.key) << " " << utf8(c.column);
  // The raw text keeps the leading zero that the shown cell drops: "03" here, "3" in the cases
  // above.
  EXPECT_EQ(raw(t, kN1, L"Geburtsdatum-Monat"), "03");
  EXPECT_EQ(raw(t, kN1, L"Geburtsdatum-Tag"), "07");
  EXPECT_EQ(set->getTableAttrCount(t), 18);
  EXPECT_EQ(set->table(t)->getAttrType(L"Geburtsdatum-Jahr"), kNasPropInteger);
}

TEST(NasPropOwnersDateTest, TakesThePartsOfADateOfBirth) {
  // Month and day are accepted up to 12 and 31; 00, 13, 32 and 40 give an empty part. A part that
  // begins with a digit comes back unchanged, so "3x" stays "3x", while "x3" gives nothing. The
  // year is taken without the rest of the date.
  const struct {
    const wchar_t* date;
    const wchar_t* year;
    const wchar_t* month;
    const wchar_t* day;
  } cases[] = {{L"1950-03-07", L"1950", L"03", L"07"}, {L"1950-13-40", L"1950", L"", L""},
               {L"1950-12-31", L"1950", L"12", L"31"}, {L"1950-00-32", L"1950", L"", L""},
               {L"1950-3x-7y", L"1950", L"3x", L"7y"}, {L"1950-x3-", L"1950", L"", L""},
               {L"1950", L"1950", L"", L""},           {L"", L"", L"", L""}};
  for (const auto& c : cases) {
    EXPECT_EQ(TNasPropOwners::datePart(c.date, 1).GetWideText(), c.year) << c.date;
    EXPECT_EQ(TNasPropOwners::datePart(c.date, 2).GetWideText(), c.month) << c.date;
    EXPECT_EQ(TNasPropOwners::datePart(c.date, 3).GetWideText(), c.day) << c.date;
  }
}

TEST_P(NasPropOwnersTest, ListsTheBookingPlacesOfItsSheets) {
  openSet();
  // The booking places of the name number's sheet, as a join finds them.
  const std::vector<std::string> bookings = refs(L"Eigentümer", kN1, L"Grundbuchblatt");
  EXPECT_EQ(bookings, (std::vector<std::string>{utf8(kB2), utf8(kB3), utf8(kB5)}));
  // The query has no ORDER BY, so a sorted copy is compared with its sorted lines; the list's own
  // order is fixed by the check before.
  std::vector<std::string> sorted = bookings;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, sortedLines(query("SELECT b.gmlid FROM ax21008_buchungsstelle b, ax21006_namensnummer n WHERE "
                                      "n.gmlid = 'DENW250000000001' AND b.istbestandteilvon = n.istbestandteilvon;")));
  // Each names a record of "Grundbuchblatt".
  for (const std::string& key : bookings)
    EXPECT_EQ(cell(L"Grundbuchblatt", qorString(win::WideFromUtf8(key).c_str()).GetWide(), L"GmlId"), key);
  // A list column shows its keys in one cell, each closed by a semicolon, also when there is just
  // one.
  EXPECT_EQ(cell(L"Eigentümer", kN4, L"Grundbuchblatt"), utf8(kB4) + ";");
  EXPECT_EQ(refs(L"Eigentümer", kN1, L"Adresse"), (std::vector<std::string>{utf8(kA1)}));
  EXPECT_EQ(refs(L"Eigentümer", kN1, L"Flurstück"), (std::vector<std::string>{utf8(kP2), utf8(kP4)}));
  EXPECT_EQ(refs(L"Eigentümer", kN4, L"Flurstück"), (std::vector<std::string>{utf8(kP3)}));
  // An unknown id gives an empty list, not an error.
  EXPECT_TRUE(refs(L"Eigentümer", L"DENWunknown", L"Grundbuchblatt").empty());
}

}  // namespace
}  // namespace propstest

// The location-designation manager on copies of the imported municipality: the
// derived columns against the client's join of designation and catalogue, the
// designations of parcels and buildings, the matching modes and the searches
// against queries written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "platform/acad/CommandLine.h"
#include "platform/win/CodePage.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::sortedLines;
using adaptertest::utf8;
using writertest::Db;

// Splits query output into lines and sorts them, so that comparisons do not depend on row order.
// Repeated lines are kept: a row delivered twice still makes two lists differ.
std::vector<std::string> sorted(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

// The same for a list of keys from the manager, which makes it comparable with the output of a
// query that selects one column.
std::vector<std::string> sorted(const qorArray<qorString>& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(utf8(list[i]));
  std::sort(out.begin(), out.end());
  return out;
}

// The tests pair these tables with the kind of a designation: rows of kOhne have kind 0, rows of
// kMit kind 1 and rows of kPseudo kind 2.
const char* const kOhne = "ax12001_lag_bez_ohne_hsnr";
const char* const kMit = "ax12002_lag_bez_mit_hsnr";
const char* const kPseudo = "ax12003_lag_bez_pseudo_hsnr";

// The fixture supplies both sides of the comparisons: manager() gives the location manager of an
// opened adapter, while contains() and joined() build SQL that works out the expected result from
// the raw columns, without the manager's derived ones.
class NdaLageManTest : public AdapterTest {
 protected:
  // The order matters: the adapter is opened and its managers are set up, the catalogue manager is
  // initialised, then the location manager, and prepare() comes last to fill the derived columns.
  // Passing false leaves prepare() to the test, for tests that change rows first or need no
  // derived columns.
  NAS::NdaLageMan& manager(bool prepared = true) {
    openAdapter(true);
    initManagers();
    EXPECT_TRUE(adapter->getKatMan()->init());
    NAS::NdaLageMan& lage = *adapter->getLageMan();
    EXPECT_TRUE(lage.init());
    if (prepared) {
      EXPECT_TRUE(lage.prepare());
    }
    return lage;
  }
  // The position of a gml id in an array column, as text.
  std::string contains(const std::string& array, const std::string& id) const {
    // Both branches look for the key as a substring of the array's text form, such as {a,b};
    // PostgreSQL needs the cast for that. The id is an SQL expression like m.gmlid and is inserted
    // without quotes. The test relies on no key being contained in another.
    return postgres() ? "strpos(" + array + "::text, " + id + ") > 0" : "instr(" + array + ", " + id + ") > 0";
  }
  // "gmlid|_lage|_gem" of every row of the table as the catalogues give them.
  std::string joined(const std::string& table, bool freeText) const {
    // A part that is null or blank becomes zeros of its own width, so the keys put together from
    // the parts keep a fixed length.
    auto part = [](const char* column, const char* zeros) {
      return std::string("coalesce(nullif(trim(d.") + column + "), ''), '" + zeros + "')";
    };
    // Two, one, two and three digits make the eight of a municipality key: 05, 3, 82 and 072 give
    // 05382072. Without the district the second part is 0 and the key becomes 05082072.
    const std::string municipality = part("lan_land", "00") + " || " + part("rbz_regierungsbezirk", "0") + " || " +
                                      part("krs_kreis", "00") + " || " + part("gem_gemeinde", "000");
    // The street key is the municipality key followed by five digits: 05382072 and 00001 give
    // 0538207200001, which the catalogue names Hauptstraße. A key without an entry gives an empty
    // text, not null. The subquery must find at most one row, since PostgreSQL rejects a scalar
    // subquery with more.
    const std::string street = "coalesce((SELECT trim(bez_bezeichnung) FROM ax73013_lag_bez_kat k WHERE "
                               "k.sch_schluessel_ges = " + municipality + " || " + part("lag_lage", "00000") + "), '')";
    // A free text that is not blank wins over the catalogue. The flag must be false for a table
    // without that column, because the statement would fail by merely naming it.
    const std::string lage = freeText ? "CASE WHEN coalesce(trim(d.unv_unverschluesselt), '') <> '' THEN "
                                        "trim(d.unv_unverschluesselt) ELSE " + street + " END"
                                      : street;
    return query("SELECT d.gmlid, " + lage + ", coalesce((SELECT trim(bez_bezeichnung) FROM ax73005_gemeinde g WHERE "
                 "g.sch_schluessel_ges = " + municipality + "), '') FROM " + table + " d;");
  }
};

INSTANTIATE_TEST_SUITE_P(Dialects, NdaLageManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(NdaLageManTest, DerivedColumnsEqualTheCataloguesJoin) {
  // Not prepared yet, because the free text below has to be in the table before the columns are
  // derived for the first time.
  NAS::NdaLageMan& lage = manager(false);
  // A free text that would break a formatted statement is stored unchanged.
  const std::string awkward = "O'Neil %s $$ 100%";
  // The doubled quote is SQL for a single one. Choosing the smallest key changes exactly one row,
  // which the count of 1 further down relies on.
  query(std::string("UPDATE ") + kOhne + " SET unv_unverschluesselt = 'O''Neil %s $$ 100%' WHERE gmlid = "
        "(SELECT min(gmlid) FROM " + kOhne + ");");
  ASSERT_TRUE(lage.prepare());
  // The first pass checks the preparation above, the second one the repeated preparation at the
  // end of the first pass: preparing again must not change any text. The checks after the loop see
  // the state after three preparations.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(sorted(query(std::string("SELECT gmlid, _lage, _gem FROM ") + kOhne + ";")), sorted(joined(kOhne, true)));
    EXPECT_EQ(sorted(query(std::string("SELECT gmlid, _lage, _gem FROM ") + kMit + ";")), sorted(joined(kMit, true)));
    // No free-text column: every designation comes from the catalogue.
    EXPECT_EQ(sorted(query(std::string("SELECT gmlid, _lage, _gem FROM ") + kPseudo + ";")),
              sorted(joined(kPseudo, false)));
    ASSERT_TRUE(lage.prepare());
  }
  // Finding the row by its exact text shows that the quote, the %s and the $$ went through the
  // preparation without being interpreted.
  EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + kOhne + " WHERE _lage = 'O''Neil %s $$ 100%';"), "1\n");
  // Every street key of the designations names a catalogue entry.
  EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + kMit + " WHERE _lage <> '';"), "70\n");
  EXPECT_EQ(query(std::string("SELECT DISTINCT _lage FROM ") + kMit + " WHERE lag_lage = '00001';"),
            win::Utf8FromWide(L"Hauptstraße\n"));
  // The pseudo-number rows carry no district: their municipality key is 05082072, which names none.
  EXPECT_EQ(query(std::string("SELECT DISTINCT _gem FROM ") + kPseudo + ";"), "\n");
  EXPECT_EQ(query(std::string("SELECT DISTINCT _gem FROM ") + kMit + ";"), "Musterstadt\n");
  // The phonetic columns hold the keys of the texts.
  NAS::ColognePhonetic encoder;
  for (const char* table : {kOhne, kMit, kPseudo}) {
    std::istringstream rows(query(std::string("SELECT _lage, _lage_enc, _gem, _gem_enc FROM ") + table + ";"));
    int count = 0;
    for (std::string row; std::getline(rows, row); ++count) {
      std::vector<std::string> v;
      // getline gives no last field when a line ends in its separator, so a row with an empty
      // _gem_enc would yield three fields. The added bar makes it four: "a|b||" is read as a, b
      // and an empty text.
      std::istringstream in(row + "|");
      for (std::string f; std::getline(in, f, '|');) v.push_back(f);
      ASSERT_EQ(v.size(), 4u) << row;
      // The stored key is compared with the key of the text stored beside it, so this check holds
      // whether the text came from the catalogue or was typed in freely.
      EXPECT_EQ(utf8(encoder.getKey(win::WideFromUtf8(v[0]).c_str())), v[1]) << row;
      EXPECT_EQ(utf8(encoder.getKey(win::WideFromUtf8(v[2]).c_str())), v[3]) << row;
    }
    EXPECT_EQ(count, 70) << table;
    // Repeated preparations must leave exactly the four derived columns. An underscore is a
    // wildcard in LIKE and needs the backslash; PostgreSQL takes that as its escape character by
    // default, SQLite only when ESCAPE names it.
    EXPECT_EQ(query(postgres() ? std::string("SELECT count(*) FROM information_schema.columns WHERE table_name = '") +
                                     table + "' AND column_name LIKE '\\_%';"
                               : std::string("SELECT count(*) FROM pragma_table_info('") + table +
                                     "') WHERE name LIKE '\\_%' ESCAPE '\\';"),
              "4\n");
  }
}

// An update file's preparation finds the derived columns filled: it writes
// only the rows whose texts change, and leaves every column as a preparation
// from empty columns would (a renamed street, a free text given and taken
// away, a street key without entry, new and deleted designations, a key
// stored with blanks, a column of another type).
TEST_P(NdaLageManTest, APreparationAfterChangesEqualsOneFromEmptyColumns) {
  NAS::NdaLageMan& lage = manager(false);
  // The key at position n, counted from 0, in key order. The table needs more than n rows, as the
  // index is not checked.
  auto first = [&](const char* table, int n) {
    return sortedLines(query(std::string("SELECT gmlid FROM ") + table + " ORDER BY gmlid;"))[n];
  };
  // Three rows with a part in the changes below: freed starts with a free text and loses it, given
  // receives one, and lost gets a street key the catalogue does not have.
  const std::string freed = first(kOhne, 0), given = first(kOhne, 1), lost = first(kMit, 0);
  query(std::string("UPDATE ") + kOhne + " SET unv_unverschluesselt = 'Am Anger' WHERE gmlid = '" + freed + "';");
  ASSERT_TRUE(lage.prepare());
  // All derived columns of the three tables as one text. Each row starts with its table's name and
  // the rows are sorted, so two snapshots are equal only if the contents are. A null shows as
  // <NULL> and so differs from an empty text.
  auto snapshot = [&] {
    std::string rows;
    for (const char* table : {kOhne, kMit, kPseudo})
      for (const std::string& row : sortedLines(query(std::string("SELECT '") + table +
                                                      "', gmlid, _lage, _lage_enc, _gem, _gem_enc FROM " + table + ";")))
        rows += row + "\n";
    return rows;
  };
  const std::string before = snapshot();
  // Counting starts after the first preparation, so that only writes of the second one are seen.
  // With nothing changed in between there must be none.
  countWrites({kOhne, kMit, kPseudo});
  ASSERT_TRUE(lage.prepare());
  EXPECT_EQ(writes(), "");
  EXPECT_EQ(snapshot(), before);

  // The street to be renamed is taken from the second row of kMit, since the first one, lost, is
  // given another street key in the same batch. At least one row is then sure to show the new
  // name.
  const std::string street = sortedLines(query(std::string("SELECT lag_lage FROM ") + kMit + " WHERE gmlid = '" +
                                               first(kMit, 1) + "';"))[0];
  // All changes go in before a single preparation, so that it meets them together. The LIKE
  // compares the last digits of the catalogue key, which hold the street. The new row of kPseudo
  // gets a state and a street but no other part of the municipality key, and _gem_enc comes back
  // empty and with a type that does not suit a text.
  query(std::string("UPDATE ax73013_lag_bez_kat SET bez_bezeichnung = 'Neue Stra\u00dfe' WHERE sch_schluessel_ges "
                    "LIKE '%") + street + "';"
        "UPDATE " + kOhne + " SET unv_unverschluesselt = NULL WHERE gmlid = '" + freed + "';"
        "UPDATE " + kOhne + " SET unv_unverschluesselt = 'O''Neil %s' WHERE gmlid = '" + given + "';"
        "UPDATE " + kMit + " SET lag_lage = '99999' WHERE gmlid = '" + lost + "';"
        "DELETE FROM " + kPseudo + " WHERE gmlid = '" + first(kPseudo, 0) + "';"
        "INSERT INTO " + kPseudo + " (gmlid, lan_land, lag_lage) SELECT 'DENWNEU000000001', lan_land, lag_lage FROM " +
        kMit + " WHERE gmlid = '" + first(kMit, 1) + "';"
        "INSERT INTO " + kOhne + " (gmlid, lag_lage) VALUES (' DENWBLANK000001', '00001');"
        "ALTER TABLE " + kMit + " DROP COLUMN _gem_enc;"
        "ALTER TABLE " + kMit + " ADD COLUMN _gem_enc INTEGER;");
  // The batch replaced a column, so the adapter's map of the tables is read again before the next
  // preparation.
  adapter->readTableMap();
  ASSERT_TRUE(lage.prepare());
  const std::string after = snapshot();
  // Without this check the final comparison could pass although the changes had no effect.
  EXPECT_NE(after, before);
  EXPECT_NE(after.find(win::Utf8FromWide(L"Neue Stra\u00dfe")), std::string::npos);
  EXPECT_NE(after.find("O'Neil %s"), std::string::npos);
  // The key with blanks keeps nothing; its row without blanks is not there.
  EXPECT_NE(after.find(std::string(kOhne) + "| DENWBLANK000001|<NULL>|<NULL>|<NULL>|<NULL>"), std::string::npos);

  for (const char* table : {kOhne, kMit, kPseudo})
    query(std::string("UPDATE ") + table + " SET _lage = NULL, _lage_enc = NULL, _gem = NULL, _gem_enc = NULL;");
  writes();
  // With every derived column emptied, this preparation has to fill them all anew. Its result is
  // the yardstick for the one before, which started from filled columns.
  ASSERT_TRUE(lage.prepare());
  EXPECT_EQ(snapshot(), after);
}

// More street keys than the preparation keeps texts of: the texts are let go
// on the way, and a chunk that names keys known before still gets theirs.
TEST_P(NdaLageManTest, KeysBeyondTheKeptTextsGetTheirTexts) {
  NAS::NdaLageMan& lage = manager(false);
  // Rows 1 to 22,000 in key order; from row 20,501 on they name the keys of
  // the first rows again.
  const std::string rows = postgres() ? "generate_series(1, 22000) AS n(i)"
                                      : "(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < "
                                        "22000) SELECT i FROM s) AS n";
  // Street keys from 00101 on: the sample's catalogue has the first ones.
  const std::string digits = postgres() ? "lpad(CAST(k + 100 AS TEXT), 5, '0')" : "printf('%05d', k + 100)";
  // Padding to six digits makes the text order of the keys equal to their numeric order, so the
  // rows with repeated street keys come last.
  const std::string id = postgres() ? "lpad(CAST(i AS TEXT), 6, '0')" : "printf('%06d', i)";
  // k is the number of the street: rows 1 to 20,500 have one of their own, row 20,501 gets 1 again
  // and row 22,000 gets 1,500.
  const std::string keyed = "(SELECT i, CASE WHEN i > 20500 THEN i - 20500 ELSE i END AS k FROM " + rows + ") AS n";
  const std::string district = std::string("(SELECT lan_land, rbz_regierungsbezirk, krs_kreis, gem_gemeinde FROM ") +
                               kMit + " ORDER BY gmlid LIMIT 1) AS d";
  // The single row of district supplies the municipality's parts from an existing designation, so
  // the new street keys belong to a complete municipality key.
  query(std::string("INSERT INTO ") + kMit + " (gmlid, lan_land, rbz_regierungsbezirk, krs_kreis, gem_gemeinde, "
        "lag_lage) SELECT 'DENWMANY' || " + id + ", d.lan_land, d.rbz_regierungsbezirk, d.krs_kreis, d.gem_gemeinde, " +
        digits + " FROM " + keyed + ", " + district + ";");
  // Only rows up to 20,500 are used, where k equals i, so every street key enters the catalogue
  // once. The repeated rows would add a second entry for the same key.
  query("INSERT INTO ax73013_lag_bez_kat (gmlid, sch_schluessel_ges, bez_bezeichnung) SELECT 'DENWKAT' || " + id +
        ", d.lan_land || d.rbz_regierungsbezirk || d.krs_kreis || d.gem_gemeinde || " + digits +
        ", 'Gasse ' || k FROM " + keyed + ", " + district + " WHERE i <= 20500;");
  adapter->readTableMap();
  ASSERT_TRUE(lage.prepare());
  // The expected name is worked out from the row's own street key: 00101 becomes 101, less 100 is
  // 1, hence "Gasse 1". All 22,000 rows must match, including the last 1,500, whose keys were
  // first met at the start.
  EXPECT_EQ(query(std::string("SELECT count(*) FROM ") + kMit + " WHERE gmlid LIKE 'DENWMANY%' AND _lage = 'Gasse ' || "
                  "CAST(CAST(lag_lage AS INTEGER) - 100 AS TEXT);"),
            "22000\n");
}

// A parcel whose house-number reference names a designation with a pseudo
// number gets that designation, with its pseudo number, among the house numbers.
TEST_P(NdaLageManTest, AParcelsPseudoNumberIsAmongItsDesignations) {
  NAS::NdaLageMan& lage = manager();
  const std::string parcel = query("SELECT gmlid FROM ax11001_flurstueck ORDER BY gmlid LIMIT 1;");
  const std::string pseudo = query(std::string("SELECT gmlid FROM ") + kPseudo + " ORDER BY gmlid LIMIT 1;");
  ASSERT_FALSE(parcel.empty());
  ASSERT_FALSE(pseudo.empty());
  // Query output ends each row with a newline, which has to go before the key can be used in a
  // statement or a lookup.
  const std::string parcelId = parcel.substr(0, parcel.size() - 1), pseudoId = pseudo.substr(0, pseudo.size() - 1);
  // Text in braces is an array literal for PostgreSQL and the stored form of the list in SQLite,
  // so one statement serves both. Clearing zeigtauf leaves the parcel with a single reference,
  // hence the count of 1 below.
  query("UPDATE ax11001_flurstueck SET weistauf = '{" + pseudoId + "}', zeigtauf = NULL WHERE gmlid = '" + parcelId +
        "';");
  // The leading 2 is the kind, so the line has the same form as the one put together from the
  // found designation.
  const std::string expected = query(std::string("SELECT 2, gmlid, _lage, _gem, trim(pnr_pseudo_nr) FROM ") + kPseudo +
                                     " WHERE gmlid = '" + pseudoId + "';");
  const NAS::DtNdaLageAdrList found = lage.getLageAdr(win::WideFromUtf8(parcelId).c_str());
  ASSERT_EQ(found.GetCount(), 1) << parcelId;
  EXPECT_EQ(std::to_string(found[0].kind) + "|" + utf8(found[0].gmlId) + "|" + utf8(found[0].lage) + "|" +
                utf8(found[0].gemeinde) + "|" + utf8(found[0].nummer) + "\n",
            expected);
}

TEST_P(NdaLageManTest, DesignationsOfParcelsAndBuildings) {
  NAS::NdaLageMan& lage = manager();
  // Every fifth parcel and building: each costs the client a run.
  std::istringstream parcels(query("SELECT gmlid FROM ax11001_flurstueck ORDER BY gmlid;"));
  // This counter runs on into the loop over the buildings, so which buildings are taken depends on
  // the number of parcels.
  int n = 0;
  int withBoth = 0;
  for (std::string parcel; std::getline(parcels, parcel);) {
    if (n++ % 5) continue;
    const std::string id = "'" + parcel + "'";
    // Parcels refer to numbered designations through weistauf, kind 1, and to those without a
    // number through zeigtauf, kind 0. The latter have an empty number.
    const std::string expected =
        query(std::string("SELECT 1, m.gmlid, m._lage, m._gem, trim(m.hnr_hausnummer) FROM ") + kMit +
              " m, ax11001_flurstueck f WHERE f.gmlid = " + id + " AND " + contains("f.weistauf", "m.gmlid") +
              " UNION ALL SELECT 0, o.gmlid, o._lage, o._gem, '' FROM " + kOhne + " o, ax11001_flurstueck f WHERE " +
              "f.gmlid = " + id + " AND " + contains("f.zeigtauf", "o.gmlid") + ";");
    // The blanks around the key check that the lookup trims it.
    const NAS::DtNdaLageAdrList found = lage.getLageAdr(win::WideFromUtf8(" " + parcel + " ").c_str());
    std::string rows;
    bool numbersFirst = true;
    for (int i = 0; i < found.GetCount(); ++i) {
      rows += std::to_string(found[i].kind) + "|" + utf8(found[i].gmlId) + "|" + utf8(found[i].lage) + "|" +
              utf8(found[i].gemeinde) + "|" + utf8(found[i].nummer) + "\n";
      // The rows are sorted before they are compared, which hides their order, so the order is
      // checked here: no numbered designation may follow one without a number.
      if (i > 0 && found[i].kind == 1 && found[i - 1].kind == 0) numbersFirst = false;
    }
    EXPECT_EQ(sorted(rows), sorted(expected)) << parcel;
    EXPECT_TRUE(numbersFirst) << parcel;
    if (rows.find("0|") != std::string::npos && rows.find("1|") != std::string::npos) ++withBoth;
  }
  EXPECT_GT(withBoth, 0);
  // A blank or unknown key gives an empty list. The lookup of a single designation has no list to
  // leave empty and reports a miss with kind -1.
  EXPECT_EQ(lage.getLageAdr(L"   ").GetCount(), 0);
  EXPECT_EQ(lage.getLageAdr(L"DENW_none").GetCount(), 0);
  EXPECT_EQ(lage.getLageOhneHsnr(L"DENW_none").kind, -1);

  std::istringstream buildings(query("SELECT gmlid FROM ax31001_gebaeude ORDER BY gmlid;"));
  int withPseudo = 0;
  for (std::string building; std::getline(buildings, building);) {
    if (n++ % 5) continue;
    const std::string id = "'" + building + "'";
    // A building reaches numbered designations through the array zeigtauf, but its pseudo number
    // through hat, a single reference that is compared as a whole after trimming.
    const std::string expected =
        query(std::string("SELECT 1, m.gmlid, trim(m.hnr_hausnummer) FROM ") + kMit + " m, ax31001_gebaeude b WHERE " +
              "b.gmlid = " + id + " AND " + contains("b.zeigtauf", "m.gmlid") + " UNION ALL SELECT 2, p.gmlid, " +
              "trim(p.pnr_pseudo_nr) FROM " + kPseudo + " p, ax31001_gebaeude b WHERE b.gmlid = " + id +
              " AND trim(b.hat) = p.gmlid;");
    const NAS::DtNdaLageAdrList found = lage.getGebaeudeLageAdr(win::WideFromUtf8(building).c_str());
    std::string rows;
    for (int i = 0; i < found.GetCount(); ++i) {
      rows += std::to_string(found[i].kind) + "|" + utf8(found[i].gmlId) + "|" + utf8(found[i].nummer) + "\n";
      if (found[i].kind == 2) ++withPseudo;
    }
    EXPECT_EQ(sorted(rows), sorted(expected)) << building;
  }
  // Guards the comparison above: if none of the chosen buildings had a pseudo number, that path
  // would pass without having been tried.
  EXPECT_GT(withPseudo, 0);
}

// An import without designations of one kind has no table for them: the
// preparation passes it, the queries of that kind find nothing, and a search
// finds the designations of the other tables without an error on the command line.
TEST_P(NdaLageManTest, ADesignationTableThatIsNotThereIsPassedOver) {
  // The steps of manager() are written out here because the table has to go after the adapter is
  // opened but before the managers are set up, with the table map read again in between.
  openAdapter(true);
  query(std::string("DROP TABLE ") + kPseudo + ";");
  adapter->readTableMap();
  initManagers();
  ASSERT_TRUE(adapter->getKatMan()->init());
  NAS::NdaLageMan& lage = *adapter->getLageMan();
  ASSERT_TRUE(lage.init());
  // Emptied here so that the check at the end sees only what the preparation and the searches
  // print.
  acad::CommandLine::instance().clearTranscript();
  ASSERT_TRUE(lage.prepare());
  EXPECT_EQ(lage.getLagePseudoHsnr(L"DENW130000000000").kind, -1);
  std::string found;
  const NAS::DtNdaLageAdrList all = lage.searchLageAdr(L"*", 2, L"*", 2, L"*", 2);
  for (int i = 0; i < all.GetCount(); ++i) found += std::to_string(all[i].kind) + "|" + utf8(all[i].gmlId) + "\n";
  EXPECT_EQ(sorted(found), sorted(query(std::string("SELECT 0, gmlid FROM ") + kOhne + " UNION ALL SELECT 1, gmlid FROM " +
                                        kMit + ";")));
  EXPECT_GT(lage.searchGebaeude(L"*", 2, L"*", 2, L"*", 2).GetCount(), 0);
  const std::string transcript = win::Utf8FromWide(acad::CommandLine::instance().transcript());
  // A failed statement on the dropped table would show its name. Other output on the command line
  // is allowed.
  EXPECT_EQ(transcript.find(kPseudo), std::string::npos) << transcript;
}

TEST_P(NdaLageManTest, MatchingModes) {
  // matchText works on the texts passed to it, so the derived columns are not needed.
  NAS::NdaLageMan& lage = manager(false);
  struct Case {
    const wchar_t* value;
    const wchar_t* pattern;
    int mode;
    bool matches;
  };
  // Mode 2 compares the whole value without regard to case: * stands for any run of characters,
  // also none, ? for one, and a backslash makes the * literal. "h?upt" therefore misses
  // "Hauptweg". Mode 1 ignores case, blanks and hyphens but keeps ß apart from ss. Mode 0 compares
  // by sound, so Meier equals Mayer but not Müller. Other modes match nothing, not even equal
  // texts.
  const Case cases[] = {
      {L"Hauptstraße", L"*", 2, true},        {L"", L"*", 2, true},
      {L"", L"", 2, true},                    {L"x", L"", 2, false},
      {L"Hauptstraße", L"haupt*", 2, true},   {L"Hauptweg", L"h?upt*", 2, true},
      {L"Hauptweg", L"h?upt", 2, false},      {L"a*b", L"a\\*b", 2, true},
      {L"axb", L"a\\*b", 2, false},           {L"Hauptweg", L"haupt**weg", 2, true},
      {L"Hauptweg", L"**", 2, true},          {L"Hauptweg", L"*weg", 2, true},
      {L"Hauptweg", L"*str*", 2, false},      {L"ÄRGER", L"ärger", 2, true},
      {L"Haupt-Straße 12", L"hauptstraße12", 1, true},
      {L"Haupt-Straße 12", L"hauptstrasse12", 1, false},
      {L" Mühlweg ", L"MÜHLWEG", 1, true},    {L"Meier", L"Mayer", 0, true},
      {L"Meier", L"Müller", 0, false},        {L"Stadt", L" Statt ", 0, true},
      {L"Meier", L"Meier", 3, false},         {L"Meier", L"Meier", -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lage.matchText(c.value, c.pattern, c.mode), c.matches)
        << qorString(c.value).GetNarrow() << " / " << qorString(c.pattern).GetNarrow() << " / " << c.mode;
}

TEST_P(NdaLageManTest, SearchesFindWhatTheQueriesFind) {
  NAS::NdaLageMan& lage = manager();
  // Reduces a result to sorted lines of kind and key, the form the queries below select.
  auto ids = [](const NAS::DtNdaLageAdrList& list) {
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i) out += std::to_string(list[i].kind) + "|" + utf8(list[i].gmlId) + "\n";
    return sorted(out);
  };
  // Empty patterns in mode 0 do not act as wildcards: a search without criteria finds nothing.
  EXPECT_EQ(lage.searchLageAdr(L"", 0, L"", 0, L"", 0).GetCount(), 0);
  // Every designation of the municipality by name, normalised.
  const std::string all = std::string("SELECT 0, gmlid FROM ") + kOhne + " UNION ALL SELECT 1, gmlid FROM " + kMit +
                          " UNION ALL SELECT 2, gmlid FROM " + kPseudo;
  EXPECT_EQ(ids(lage.searchLageAdr(L"*", 2, L"*", 2, L"*", 2)), sorted(query(all + ";")));
  // An empty number pattern finds no row with house number.
  EXPECT_EQ(ids(lage.searchLageAdr(L"*", 2, L"*", 2, L"", 2)),
            sorted(query(std::string("SELECT 0, gmlid FROM ") + kOhne + " UNION ALL SELECT 1, gmlid FROM " + kMit +
                         " WHERE trim(hnr_hausnummer) = '' UNION ALL SELECT 2, gmlid FROM " + kPseudo + ";")));
  // "Gewan" sounds like every "Gewann n"; the wildcard and the LIKE agree.
  const std::string gewann = std::string("SELECT 0, gmlid FROM ") + kOhne + " WHERE _lage LIKE 'Gewann%' AND _gem = "
                             "'Musterstadt' UNION ALL SELECT 1, gmlid FROM " + kMit + " WHERE _lage LIKE 'Gewann%' "
                             "AND _gem = 'Musterstadt';";
  // If the sample had no such street, the two searches below could agree with the query by finding
  // nothing.
  ASSERT_FALSE(sorted(query(gewann)).empty());
  // The blanks and the small letters must not matter in mode 1. The next search reaches the same
  // rows by sound, with both names misspelt.
  EXPECT_EQ(ids(lage.searchLageAdr(L" musterstadt ", 1, L"gewann*", 2, L"*", 2)), sorted(query(gewann)));
  EXPECT_EQ(ids(lage.searchLageAdr(L"Musterstatt", 0, L"Gewan", 0, L"*", 2)), sorted(query(gewann)));
  // The criteria are combined with "and": an unknown municipality leaves nothing, although the
  // other two patterns accept everything.
  EXPECT_EQ(lage.searchLageAdr(L"Nirgendwo", 1, L"*", 2, L"*", 2).GetCount(), 0);
  // A number with mode 0 is compared normalised; the other tables' rows have none to compare.
  EXPECT_EQ(ids(lage.searchLageAdr(L"*", 2, L"*", 2, L"1 A", 0)),
            sorted(query(std::string("SELECT 1, gmlid FROM ") + kMit + " WHERE lower(trim(hnr_hausnummer)) = '1a' "
                         "UNION ALL SELECT 0, gmlid FROM " + kOhne + " UNION ALL SELECT 2, gmlid FROM " + kPseudo + ";")));

  // The parcels of the municipality's designations, by hand.
  const std::string parcels =
      std::string("SELECT f.gmlid FROM ax11001_flurstueck f WHERE EXISTS (SELECT 1 FROM ") + kOhne + " o WHERE " +
      contains("f.zeigtauf", "o.gmlid") + ") OR EXISTS (SELECT 1 FROM " + kMit + " m WHERE " +
      contains("f.weistauf", "m.gmlid") + ");";
  // The query above names no municipality, so the two agree only as long as every designation the
  // parcels refer to lies in Musterstadt.
  const qorArray<qorString> found = lage.searchFlurstuecke(L"Musterstadt", 1, L"*", 2, L"*", 2);
  ASSERT_GT(found.GetCount(), 0);
  EXPECT_EQ(sorted(found), sorted(query(parcels)));
  // Only designations without a number are asked here. That is enough as long as no parcel refers
  // to a numbered one whose street begins with Gewann.
  const std::string gewannParcels = std::string("SELECT f.gmlid FROM ax11001_flurstueck f WHERE EXISTS (SELECT 1 FROM ") +
                                    kOhne + " o WHERE o._lage LIKE 'Gewann%' AND " + contains("f.zeigtauf", "o.gmlid") +
                                    ");";
  EXPECT_EQ(sorted(lage.searchFlurstuecke(L"Musterstadt", 1, L"Gewann*", 2, L"*", 2)), sorted(query(gewannParcels)));
  NAS::DtNdaLageAdrList pseudoOnly;
  pseudoOnly.Add(NAS::DtNdaLageAdr(L"", L"", L"", L"DENW130000000000", 2));
  // A list holding only a designation of kind 2 leads to no parcel.
  EXPECT_EQ(lage.getFlurstuecke(pseudoOnly).GetCount(), 0);

  // The buildings: through their designations with house number, or through a
  // pseudo number on the same street equal to the house number.
  const std::string buildings =
      std::string("SELECT b.gmlid FROM ax31001_gebaeude b WHERE EXISTS (SELECT 1 FROM ") + kMit + " m WHERE " +
      contains("b.zeigtauf", "m.gmlid") + ") OR EXISTS (SELECT 1 FROM " + kPseudo + " p, " + kMit + " m WHERE " +
      "p._lage = m._lage AND p.pnr_pseudo_nr = m.hnr_hausnummer AND trim(b.hat) = p.gmlid);";
  const qorArray<qorString> found2 = lage.searchGebaeude(L"*", 2, L"*", 2, L"*", 2);
  // Keeps the comparison below from passing with two empty lists.
  ASSERT_GT(found2.GetCount(), 0);
  EXPECT_EQ(sorted(found2), sorted(query(buildings)));
}

}  // namespace

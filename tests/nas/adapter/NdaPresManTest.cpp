// The presentation manager on copies of the imported municipality, with the
// rows its rules are about added here (buildings and boundaries of listed
// codes, empty text objects of every label kind, a soil estimation, a boundary
// point at fractional coordinates): the signature columns, the presented
// tables, the labels and the window queries against the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include <filesystem>
#include <fstream>

#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "nas/adapter/AdapterFixture.h"
#include "support/TempFolder.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaPresMan.h"
#include "nas/db/DatabaseFixture.h"
#include "platform/acad/Alert.h"
#include "platform/win/CodePage.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::sortedLines;
using adaptertest::sqlText;
using adaptertest::utf8;
using writertest::Db;


// "{1304}", "{1304,2505}" and "{1304, 2505}" alike: the digits and signs, "," between.
std::string flat(std::string text) {
  // Besides braces, blanks and quotes this drops the line end of a one-row query result, so a
  // scalar can be compared without "\n". Blanks inside a value vanish too, so it suits ids, codes
  // and lists rather than label texts.
  std::string out;
  for (char c : text)
    if (c != '{' && c != '}' && c != ' ' && c != '"' && c != '\n') out += c;
  return out;
}

// Checks the code-to-signature rules with no database: the manager is built on a null adapter, so
// the methods called here may depend on nothing but their arguments. One sig is reused through all
// calls; a rule therefore has to overwrite it, or the 1304 of code 9998 would still stand when
// 4000 expects -1.
TEST(NdaPresManRules, SignatureNumbers) {
  NAS::NdaPresMan rules(nullptr);
  NAS::DtNdaSig sig;
  // The expected signatures for one code, with -1 where the rule gives none.
  struct Case {
    int code, area, line, point;
  };
  // 1000 and 1999 share one area signature while 2999 and 3500 have others. A code without a rule
  // (4000) and a negative code both give -1 three times, rather than an error.
  for (const Case& c : {Case{1000, 1301, 2505, -1}, {1999, 1301, 2505, -1}, {2999, 1304, 2505, -1},
                        {3500, 1309, 2505, -1}, {9998, 1304, 2505, -1}, {4000, -1, -1, -1}, {-1, -1, -1, -1}}) {
    rules.getGebaeudeSig(c.code, sig);
    EXPECT_EQ(sig.areaSignature, c.area) << c.code;
    EXPECT_EQ(sig.lineSignature, c.line) << c.code;
    EXPECT_EQ(sig.pointSignature, c.point) << c.code;
  }
  // Here 0 is a real result: code 9500 yields point signature 0, while a negative code yields -1.
  // Code 0 counts as a valid code and gets 3020 just as 1100 does, so tests for "no code" or "no
  // signature" must not treat zero as absent.
  for (const Case& c : {Case{-5, -1, -1, -1}, {9500, -1, -1, 0}, {9600, -1, -1, 3022}, {9998, -1, -1, 3024},
                        {0, -1, -1, 3020}, {1100, -1, -1, 3020}}) {
    rules.getGrenzPktSig(c.code, sig);
    EXPECT_EQ(sig.pointSignature, c.point) << c.code;
    EXPECT_EQ(sig.areaSignature, -1);
  }
  // Neighbouring codes do not share a result: 7104 gives 2010, 7105 gives no line at all and 7108
  // gives 2026, so these cannot be folded into one range.
  for (const Case& c : {Case{3000, -1, 2012, -1}, {7003, -1, 2014, -1}, {7104, -1, 2010, -1}, {7105, -1, -1, -1},
                        {7108, -1, 2026, -1}}) {
    rules.getBesFlurstGrenzeSig(c.code, sig);
    EXPECT_EQ(sig.lineSignature, c.line) << c.code;
  }
  // The rule is keyed by table name without regard to letter case: "AX43002_WALD" finds 1414. A
  // name with no area signature, such as the roads or the buildings, gives -1.
  const std::pair<const wchar_t*, int> uses[] = {{L"ax41001_wohnbaufl", 1401}, {L"AX43002_WALD", 1414},
                                                 {L"ax42001_strassenverkehr", -1}, {L"ax44007_meer", 1410},
                                                 {L"ax31001_gebaeude", -1}};
  for (const auto& [table, area] : uses) {
    rules.getTatNutzungSig(qorString(table), sig);
    EXPECT_EQ(sig.areaSignature, area) << utf8(qorString(table));
  }
  // Asked again because the loop ended on ax31001_gebaeude and overwrote sig; the forest table has
  // a line signature beside its area signature.
  rules.getTatNutzungSig(qorString(L"ax43002_wald"), sig);
  EXPECT_EQ(sig.lineSignature, 2517);
  // The table an object points at, the kind of the object, and the table that is to be recorded as
  // presented.
  struct Presented {
    const wchar_t *table, *kind, *recorded;
  };
  // A designation stands for the thing it names, and the kind decides which: "hnr" on
  // ax12002_lag_bez_mit_hsnr gives the buildings, "PNR" on the same table gives nothing. Kinds
  // match in either letter case. A table that is not a designation, such as ax11001_flurstueck, is
  // recorded as itself, and an empty table name stays empty whatever the kind.
  for (const Presented& p : {Presented{L"ax12002_lag_bez_mit_hsnr", L"hnr", L"ax31001_gebaeude"},
                             {L"ax12002_lag_bez_mit_hsnr", L"PNR", L""},
                             {L"ax12003_lag_bez_pseudo_hsnr", L"PNR", L"ax31001_gebaeude"},
                             {L"ax12001_lag_bez_ohne_hsnr", L"Gewanne", L"ax43001_landwirtschaft"},
                             {L"ax12001_lag_bez_ohne_hsnr", L"Weg", L"ax42006_weg"},
                             {L"ax12001_lag_bez_ohne_hsnr", L"HNR", L""},
                             {L"ax11001_flurstueck", L"", L"ax11001_flurstueck"},
                             {L"", L"HNR", L""}})
    EXPECT_EQ(NAS::NdaPresMan::presentedTable(qorString(p.table), qorString(p.kind)).GetWideText(), p.recorded)
        << utf8(qorString(p.table)) << " " << utf8(qorString(p.kind));
}

// Runs against a database holding the extra rows that manager() inserts. The expected texts below
// are filled there as well, so a test may read them only after calling manager().
class NdaPresManTest : public AdapterTest {
 protected:
  // Takes SQL literals that are already quoted: 'abc' becomes ARRAY['abc'] in PostgreSQL and the
  // text {abc} in SQLite. The SQLite form concatenates around the argument, so pass a single
  // element.
  std::string array(const std::string& elements) const {
    return postgres() ? "ARRAY[" + elements + "]" : "('{' || " + elements + " || '}')";
  }
  // Returns the least line of the result. The query must yield a row, since the first line is
  // taken without a check.
  std::string first(const std::string& sql) { return sortedLines(query(sql))[0]; }
  // "key|element" of every element of the array column.
  std::vector<std::string> elements(const std::string& table, const std::string& column, const std::string& extra = "") {
    // The extra text is pasted directly behind the column, so it has to begin with "||" to
    // continue that expression. unnest gives one row per element and no row for a null or empty
    // array, which the SQLite branch has to imitate by hand.
    if (postgres()) return sortedLines(query("SELECT gmlid || '|' || unnest(" + column + ")" + extra + " FROM " + table + ";"));
    std::vector<std::string> out;
    for (const std::string& row :
         sortedLines(query("SELECT gmlid, " + column + extra + " FROM " + table + " WHERE " + column + " IS NOT NULL;"))) {
      // A row reads "id|{a, b}|kind" and becomes "id|a|kind" and "id|b|kind". getline yields no
      // last part when the text ends in "|", so with an empty kind there are two parts and the
      // entry carries no trailing "|".
      std::vector<std::string> parts;
      std::stringstream in(row);
      for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
      std::string list = flat(parts[1]);
      std::stringstream items(list);
      for (std::string item; std::getline(items, item, ',');)
        out.push_back(parts[0] + "|" + item + (parts.size() > 2 ? "|" + parts[2] : ""));
    }
    // Splitting puts the elements in stored order within a row; sorting again makes the result
    // comparable with the PostgreSQL branch, whose rows are sorted after unnesting.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Adds the rows, then brings the managers up in order, and returns the presentation manager
  // initialised but not yet prepared. A test can thus add rows of its own before calling
  // prepare(); if these bring new gml ids, it prepares the lookup again first.
  NAS::NdaPresMan& manager() {
    openAdapter(true);
    // The display flag is a boolean in PostgreSQL and a text in SQLite, so the literal differs by
    // dialect.
    const std::string truthy = postgres() ? "true" : "'true'";
    const std::string wkb = postgres() ? "'\\x010100000066666666E638B540666666666666E6BF'::bytea"
                                       : "X'010100000066666666E638B540666666666666E6BF'";
    // The parcel must have a denominator: its label is numerator, "/" and denominator, and a null
    // operand would turn the expected concatenation below into null.
    const std::string parcel = first("SELECT min(gmlid) FROM ax11001_flurstueck WHERE nen_nenner IS NOT NULL;");
    const std::string mit = first("SELECT min(gmlid) FROM ax12002_lag_bez_mit_hsnr;");
    const std::string ohne = first("SELECT min(gmlid) FROM ax12001_lag_bez_ohne_hsnr;");
    const std::string point = first("SELECT min(gmlid) FROM ax11003_grenzpunkt;");
    // Blank, null and empty strings all stand for an empty label here, while 'keep %s $$' is
    // filled and has to survive. The two soil rows differ in one column, '' against '68', to give
    // the short and the long second label line. DENWPTOSTR00002 has a street kind but points at a
    // house number row, so it gets no label. The row with quote, "$$", "%s" and "%n" in both id
    // and value shows that such characters pass through the writing unchanged.
    query("CREATE TABLE ax72001_bodenschaetzung (gmlid varchar, boa_bodenart varchar, "
          "zub_zustandsstufe_bodenstufe varchar, ekw_entstehungsart_klimastufewasser varchar, "
          "bzg_bodenzahl_gruenlandgrundz varchar, azg_ackerzahl_gruenlandzahl varchar);"
          "INSERT INTO ax72001_bodenschaetzung VALUES ('DENWBS0000000001', 'L', '3', 'Al', '70', ''), "
          "('DENWBS0000000002', 'L', '3', 'Al', '70', '68');"
          "INSERT INTO ax31001_gebaeude (gmlid, gfk_gebfunktion) VALUES ('DENWGEB2999', 2999), ('DENWGEB4000', 4000), "
          "('DENWGEBNULL', NULL), ('DENWGEB9998', 9998);"
          "INSERT INTO ax11002_bes_flurst_grenze (gmlid, arf_art_flst_gr) VALUES ('DENWBFG7101', " +
          (postgres() ? std::string("ARRAY[7101, 3000]") : std::string("'{7101, 3000}'")) + "), ('DENWBFG7105', " +
          (postgres() ? std::string("ARRAY[7105]") : std::string("'{7105}'")) + ");"
          "INSERT INTO ax13001_aufnahmepunkt (gmlid, pkn_punktkennung) VALUES ('DENWAP0000000001', '99');"
          "INSERT INTO ax12002_lag_bez_mit_hsnr (gmlid, hnr_hausnummer) VALUES ('DENWHNRAWKWARD1', '1$$''%s%n');"
          "INSERT INTO ax11003_grenzpunkt (gmlid, pkn_punktkennung, abm_abmarkungmarke) VALUES "
          "('DENWGPTRUNC00001', 'P1', 9500);"
          "INSERT INTO ax14002_punktortag (gmlid, geom, crs, kds_kartendarstellung, istteilvon) VALUES "
          "('DENWPOTRUNC00001', " + wkb + ", 'ETRS89_UTM32', " + truthy + ", 'DENWGPTRUNC00001');"
          "INSERT INTO ap02341_appto (gmlid, art_art, sit_schriftinh, dientzurdarstellungvon) VALUES "
          "('DENWPTOZAE00001', 'ZAE_NEN', '   ', " + array("'" + parcel + "'") + "), "
          "('DENWPTOHNR00001', 'hnr', NULL, " + array("'" + mit + "'") + "), "
          "('DENWPTOSTR00001', 'strasse', '', " + array("'" + ohne + "'") + "), "
          "('DENWPTOSTR00002', 'Strasse', '', " + array("'" + mit + "'") + "), "
          "('DENWPTOPKN00001', 'PKN', '', " + array("'" + point + "'") + "), "
          "('DENWPTOPKN00002', 'PKN', '', " + array("'DENWAP0000000001'") + "), "
          "('DENWPTOBSA00001', 'BSA', '', " + array("'DENWBS0000000001'") + "), "
          "('DENWPTOBSA00002', 'BSA', '', " + array("'DENWBS0000000002'") + "), "
          "('DENWPTOKEEP0001', 'ZAE_NEN', 'keep %s $$', " + array("'" + parcel + "'") + "), "
          "('DENWPTO''%s$$%n', 'HNR', '', " + array("'DENWHNRAWKWARD1'") + ");");
    // The expected texts are read from the source rows before the manager has written anything, so
    // they cannot be influenced by the preparation under test.
    expectedParcel = first("SELECT zae_zaehler || '/' || nen_nenner FROM ax11001_flurstueck WHERE gmlid = '" + parcel + "';");
    expectedHnr = first("SELECT hnr_hausnummer FROM ax12002_lag_bez_mit_hsnr WHERE gmlid = '" + mit + "';");
    expectedPkn = first("SELECT pkn_punktkennung FROM ax11003_grenzpunkt WHERE gmlid = '" + point + "';");
    ohneId = ohne;
    // Read after the statements above, because ax72001_bodenschaetzung is created by them and was
    // not there when the adapter was opened.
    adapter->readTableMap();
    initManagers();
    NAS::NdaLookUpMan& lookUp = *adapter->getLookUpMan();
    EXPECT_TRUE(lookUp.init());
    // The lookup maps gml ids to their tables, so it is prepared once the added rows exist;
    // otherwise the references of the new text objects would not resolve.
    EXPECT_TRUE(lookUp.prepare(true, true));
    EXPECT_TRUE(adapter->getKatMan()->init());
    EXPECT_TRUE(adapter->getLageMan()->init());
    EXPECT_TRUE(adapter->getLageMan()->prepare());
    NAS::NdaPresMan& pres = *adapter->getPresMan();
    EXPECT_TRUE(pres.init());
    return pres;
  }
  // The stored extent of all text objects: east min, east max, north min, north max.
  bool textExtent(double& x0, double& x1, double& y0, double& y1) {
    // False unless all four numbers can be read. With no text objects the aggregates are null and
    // so is the whole concatenation, which leaves sscanf nothing to parse.
    const auto bounds = sortedLines(query("SELECT min(_east_min) || '|' || max(_east_max) || '|' || min(_north_min) || "
                                          "'|' || max(_north_max) FROM ap02341_appto;"));
    return !bounds.empty() && std::sscanf(bounds[0].c_str(), "%lf|%lf|%lf|%lf", &x0, &x1, &y0, &y1) == 4;
  }
  // Source values picked by manager(): the label texts of the chosen parcel, house number and
  // boundary point, and the id of the chosen row of ax12001_lag_bez_ohne_hsnr.
  std::string expectedParcel, expectedHnr, expectedPkn, ohneId;
};

// Each TEST_P below runs once per dialect; expectations that differ between the two branch on
// postgres().
INSTANTIATE_TEST_SUITE_P(Dialects, NdaPresManTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(NdaPresManTest, SignaturesLabelsAndPresentedTables) {
  NAS::NdaPresMan& pres = manager();
  ASSERT_TRUE(pres.prepare());
  // Returns area, line and point signature of one row as "1304|2505|-1". A null in one of them
  // would make the whole result null, so the comparisons with "-1|-1|-1" also prove that "no
  // signature" is stored as -1 and not left empty.
  auto triple = [&](const std::string& table, const std::string& id) {
    return flat(query(postgres() ? "SELECT _snr_area::text || '|' || _snr_line::text || '|' || _snr_point::text FROM " +
                                       table + " WHERE gmlid = '" + id + "';"
                                 : "SELECT _snr_area || '|' || _snr_line || '|' || _snr_point FROM " + table +
                                       " WHERE gmlid = '" + id + "';"));
  };
  EXPECT_EQ(triple("ax31001_gebaeude", "DENWGEB2999"), "1304|2505|-1");
  EXPECT_EQ(triple("ax31001_gebaeude", "DENWGEB4000"), "-1|-1|-1");
  // A building without a function is still written, with -1 three times, unlike a boundary without
  // types, whose columns stay null.
  EXPECT_EQ(triple("ax31001_gebaeude", "DENWGEBNULL"), "-1|-1|-1");
  EXPECT_EQ(triple("ax31001_gebaeude", "DENWGEB9998"), "1304|2505|-1");
  // Two codes are stored in this row, 7101 and 3000, yet the result is a single line signature,
  // 2012, the one the rule gives for 3000.
  EXPECT_EQ(triple("ax11002_bes_flurst_grenze", "DENWBFG7101"), "-1|2012|-1");
  EXPECT_EQ(triple("ax11002_bes_flurst_grenze", "DENWBFG7105"), "-1|-1|-1");
  // Code 9500 is stored as signature 0, which must not be confused with the -1 of the other two
  // columns.
  EXPECT_EQ(triple("ax11003_grenzpunkt", "DENWGPTRUNC00001"), "-1|-1|0");
  // The extent columns hold whole numbers although the location has fractional coordinates, and
  // for a point the minimum equals the maximum. The coordinate system comes from the location row
  // too.
  EXPECT_EQ(query("SELECT _east_min || '|' || _east_max || '|' || _north_min || '|' || _north_max || '|' || crs FROM "
                  "ax11003_grenzpunkt WHERE gmlid = 'DENWGPTRUNC00001';"),
            "5432|5432|0|0|ETRS89_UTM32\n");
  // Parcels have one fixed line signature, so it does not matter which parcel is looked at.
  const std::string parcelOne = first("SELECT min(gmlid) FROM ax11001_flurstueck;");
  EXPECT_EQ(triple("ax11001_flurstueck", parcelOne), "-1|2028|-1");
  // The forest table has both area and line signature, the roads have a line alone; any row of the
  // table will do, because the rule depends on the table name.
  EXPECT_EQ(triple("ax43002_wald", first("SELECT min(gmlid) FROM ax43002_wald;")), "1414|2517|-1");
  EXPECT_EQ(triple("ax42001_strassenverkehr", first("SELECT min(gmlid) FROM ax42001_strassenverkehr;")), "-1|2515|-1");
  // Boundary points take the geometry of their shown locations only.
  EXPECT_EQ(query("SELECT count(*) FROM ax11003_grenzpunkt WHERE geom IS NOT NULL;"),
            query(std::string("SELECT count(*) FROM ax11003_grenzpunkt g WHERE EXISTS (SELECT 1 FROM (SELECT istteilvon, "
                              "kds_kartendarstellung k FROM ax14002_punktortag UNION ALL SELECT istteilvon, "
                              "kds_kartendarstellung FROM ax14003_punktortau UNION ALL SELECT istteilvon, "
                              "kds_kartendarstellung FROM ax14004_punktortta) o WHERE o.istteilvon = g.gmlid AND ") +
                  (postgres() ? "o.k)" : "lower(o.k) IN ('1', 'true'))") + ";"));

  // Labels; filled texts stay.
  std::map<std::string, std::string> expected = {
      {"DENWPTOZAE00001", expectedParcel},        {"DENWPTOHNR00001", expectedHnr},
      {"DENWPTOSTR00002", ""},                    {"DENWPTOPKN00001", expectedPkn},
      {"DENWPTOPKN00002", ""},                    {"DENWPTOBSA00001", "L3Al\r\n70"},
      {"DENWPTOKEEP0001", "keep %s $$"},          {"DENWPTO'%s$$%n", "1$$'%s%n"}};
  // Quotes in an id are doubled for the SQL literal, which the awkward id needs. coalesce and trim
  // make null, blank and empty texts compare alike, so "" means the object was left without a
  // label. Each result row ends in "\n", hence the suffix on the expected text.
  for (const auto& [id, text] : expected) {
    std::string escaped;
    for (char c : id) escaped += c == '\'' ? std::string("''") : std::string(1, c);
    EXPECT_EQ(query("SELECT coalesce(trim(sit_schriftinh), '') FROM ap02341_appto WHERE gmlid = '" + escaped + "';"),
              text + "\n")
        << id;
  }
  // With a second number the last line reads "70/68"; DENWPTOBSA00001, where it is empty, has "70"
  // and no slash.
  EXPECT_EQ(query("SELECT sit_schriftinh FROM ap02341_appto WHERE gmlid = 'DENWPTOBSA00002';"), "L3Al\r\n70/68\n");
  // The street label must equal the _lage text of the row it points at. The comparison is made in
  // SQL, where a null on either side prints as an empty line and fails, so two absent texts do not
  // count as equal.
  EXPECT_EQ(query("SELECT sit_schriftinh = (SELECT _lage FROM ax12001_lag_bez_ohne_hsnr WHERE gmlid = '" + ohneId +
                  "') FROM ap02341_appto WHERE gmlid = 'DENWPTOSTR00001';"),
            postgres() ? "t\n" : "1\n");

  // The presented tables of every presentation object, from the client's lookup.
  const std::map<std::string, std::map<std::string, std::string>> designations = {
      {"ax12002_lag_bez_mit_hsnr", {{"hnr", "ax31001_gebaeude"}}},
      {"ax12003_lag_bez_pseudo_hsnr", {{"pnr", "ax31001_gebaeude"}}},
      {"ax12001_lag_bez_ohne_hsnr",
       {{"strasse", "ax42001_strassenverkehr"}, {"platz", "ax42009_platz"}, {"weg", "ax42006_weg"},
        {"fliessgewaesser", "ax44001_fliessgewaesser"}, {"gewanne", "ax43001_landwirtschaft"}}}};
  // Works out the expected entries from the references themselves: each referenced id is looked
  // up, the table found is translated by the kind, and the outcome is compared with what prepare()
  // stored in _dzdv_tblname.
  for (const char* table : {"ap02310_apppo", "ap02320_aplpo", "ap02330_apfpo", "ap02341_appto", "ap02342_aplto"}) {
    std::vector<std::string> wanted;
    for (const std::string& row : elements(table, "dientzurdarstellungvon", " || '|' || lower(coalesce(art_art, ''))")) {
      std::vector<std::string> parts;
      std::stringstream in(row);
      for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
      // An object without a kind leaves two parts after the split; the resize supplies the empty
      // third part that is read below.
      parts.resize(3);
      // A reference to an id the lookup does not know contributes no entry, and the object's other
      // references still count.
      const auto found = sortedLines(query("SELECT trim(tbl_name) FROM _nda_lookup WHERE gmlid = '" + parts[1] + "';"));
      if (found.empty()) continue;
      std::string recorded = found[0];
      // For a designation table the kind selects the entry: ax12002_lag_bez_mit_hsnr with "hnr"
      // becomes ax31001_gebaeude, with "strasse" it becomes nothing. Tables outside the map keep
      // their own name.
      auto rule = designations.find(recorded);
      if (rule != designations.end()) {
        auto kind = rule->second.find(parts[2]);
        recorded = kind == rule->second.end() ? "" : kind->second;
      }
      if (!recorded.empty()) wanted.push_back(parts[0] + "|" + recorded);
    }
    // One entry is expected per resolved reference and duplicates are not merged, so an object
    // naming two parcels is listed twice with the parcel table.
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(elements(table, "_dzdv_tblname"), wanted) << table;
  }
}

// An import without buildings, parcels and actual land use: the first stage's
// steps have nothing to equip and succeed, quietly, and the presentation
// objects still get their presented tables (those of parcels drop out here).
TEST_P(NdaPresManTest, TheFirstStageWithoutTheTablesItEquips) {
  openAdapter(true);
  // The managers are set up before the tables go, because the list of land use tables is taken
  // from the configuration manager.
  initManagers();
  std::string drops = "DROP TABLE ax31001_gebaeude; DROP TABLE ax11001_flurstueck;";
  const qorArray<qorString>& landUse = adapter->getCfgMan()->landUseTables;
  // Guards the loop below: with an empty list no land use table would be dropped and the test
  // would pass without testing anything.
  ASSERT_EQ(landUse.GetCount(), 26);
  // An import need not contain each of the land use tables, so these drops tolerate absence; the
  // buildings and parcels above must exist.
  for (int i = 0; i < landUse.GetCount(); ++i) drops += "DROP TABLE IF EXISTS " + utf8(landUse[i]) + ";";
  // A street name stands for the road, whether or not the import has roads.
  drops += "INSERT INTO ap02341_appto (gmlid, art_art, dientzurdarstellungvon) VALUES ('DENWPTOSTRX00001', 'Strasse', " +
           array("'" + first("SELECT min(gmlid) FROM ax12001_lag_bez_ohne_hsnr;") + "'") + ");";
  query(drops);
  // Both the table map and the lookup are read after the drops, so that the steps see the reduced
  // set of tables and the parcels' ids no longer resolve.
  adapter->readTableMap();
  NAS::NdaLookUpMan& lookUp = *adapter->getLookUpMan();
  ASSERT_TRUE(lookUp.init());
  ASSERT_TRUE(lookUp.prepare(true, true));
  NAS::NdaPresMan& pres = *adapter->getPresMan();
  ASSERT_TRUE(pres.init());
  // Created just before the steps, so that messages from the setup do not count against them.
  qortest::MessageLog log;
  // The steps are called one by one instead of through prepare(), so a failure points at the step
  // that caused it.
  EXPECT_TRUE(pres.prepDbAxGebaeude());
  EXPECT_TRUE(pres.prepDbAxFlurstueck());
  EXPECT_TRUE(pres.prepDbAxTatNutzung());
  EXPECT_TRUE(pres.prepDbApPo());
  std::wstring messages;
  // Joined merely to show the texts if the expectation fails.
  for (const auto& message : log.messages) messages += message + L"\n";
  EXPECT_TRUE(log.messages.empty()) << utf8(qorString(messages.c_str()));
  // The comparison covers the whole table: the added street object is the sole one with an entry,
  // and all others, which refer to dropped or unknown rows, have none.
  EXPECT_EQ(elements("ap02341_appto", "_dzdv_tblname"), std::vector<std::string>{"DENWPTOSTRX00001|ax42001_strassenverkehr"});
}

// A label made of catalogue texts keeps every character of them: the short
// forms of the soil estimation come from an ".acl" file, whose text may reach
// beyond the ANSI code page.
// The point locations are read a chunk at a time: boundary points far beyond
// the first chunk get theirs too, and of two shown locations of one point in
// one table the one read later (the greater gml id) is the one it keeps.
TEST_P(NdaPresManTest, BoundaryPointsBeyondTheFirstChunkOfLocations) {
  NAS::NdaPresMan& pres = manager();
  const std::string wkb = postgres() ? "'\\x010100000066666666E638B540666666666666E6BF'::bytea"
                                     : "X'010100000066666666E638B540666666666666E6BF'";
  // A second geometry, so that the two locations of one point can be told apart by the values they
  // leave.
  const std::string wkbLater = postgres() ? "'\\x0101000000000000000000F03F0000000000000040'::bytea"
                                          : "X'0101000000000000000000F03F0000000000000040'";
  const std::string numbers = postgres() ? "generate_series(0, 2499) AS n(i)" : "n";
  // Padding to five digits makes text order equal number order: 00999 sorts before 01000, and any
  // digit before the "Z" of the late location.
  const std::string id = postgres() ? "lpad(i::text, 5, '0')" : "printf('%05d', i)";
  // SQLite gets its 2500 numbers from a recursive query. A WITH clause belongs to a single
  // statement, so it is repeated in front of both inserts; PostgreSQL uses generate_series in its
  // place.
  const std::string with = postgres() ? "" : "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2499) ";
  // Every one of the 2500 points gets one shown location, and point 02499 gets a second one,
  // DENWPOMANYZZZZZ, whose id is the greatest and whose coordinate system differs.
  query(with + "INSERT INTO ax11003_grenzpunkt (gmlid, abm_abmarkungmarke) SELECT 'DENWGPMANY' || " + id +
        ", 9600 FROM " + numbers + ";" + with +
        "INSERT INTO ax14003_punktortau (gmlid, geom, crs, kds_kartendarstellung, istteilvon) SELECT 'DENWPOMANY' || " +
        id + ", " + wkb + ", 'ETRS89_UTM32', " + (postgres() ? "true" : "'true'") + ", 'DENWGPMANY' || " + id +
        " FROM " + numbers + ";"
        "INSERT INTO ax14003_punktortau (gmlid, geom, crs, kds_kartendarstellung, istteilvon) VALUES ('DENWPOMANYZZZZZ', " +
        wkbLater + ", 'DHDN_GK3', " + (postgres() ? "true" : "'true'") + ", 'DENWGPMANY02499');");
  // The points were added after manager() had prepared the lookup, so it is prepared anew before
  // the presentation manager runs.
  ASSERT_TRUE(adapter->getLookUpMan()->prepare(true, true));
  ASSERT_TRUE(pres.prepare());
  // The numbers run from 0 to 2499, so 2500 rows must have received both geometry and coordinate
  // system.
  EXPECT_EQ(query("SELECT count(*) FROM ax11003_grenzpunkt WHERE gmlid LIKE 'DENWGPMANY%' AND geom IS NOT NULL AND "
                  "crs IS NOT NULL;"),
            "2500\n");
  // Signature 3022 is what the rule gives for code 9600, here checked on a point far down the
  // sequence.
  EXPECT_EQ(flat(query("SELECT _snr_point FROM ax11003_grenzpunkt WHERE gmlid = 'DENWGPMANY01999';")), "3022");
  // Sorted by id, point 00000 comes first with its one location's values, then 02499 with those of
  // the later location: another system, 1 east and 2 north. Had the first location won, both lines
  // would be equal.
  EXPECT_EQ(query("SELECT crs || '|' || _east_min || '|' || _north_max FROM ax11003_grenzpunkt WHERE gmlid IN "
                  "('DENWGPMANY00000', 'DENWGPMANY02499') ORDER BY gmlid;"),
            "ETRS89_UTM32|5432|0\nDHDN_GK3|1|2\n");
}

// The derived columns are kept from one preparation to the next and written
// only where they change: a preparation after changes leaves what one from
// empty columns leaves, also where a row loses its values (a point whose
// location is no longer shown, a boundary without types, a presentation
// object that names nothing known any more).
TEST_P(NdaPresManTest, APreparationAfterChangesEqualsOneFromEmptyColumns) {
  NAS::NdaPresMan& pres = manager();
  // This first run fills the derived columns; the changes below are then made to rows that already
  // hold values.
  ASSERT_TRUE(pres.prepare());
  const std::string wkbLater = postgres() ? "'\\x0101000000000000000000F03F0000000000000040'::bytea"
                                          : "X'0101000000000000000000F03F0000000000000040'";
  // A shown location that gave its point values.
  const std::string moved = first("SELECT min(o.gmlid) FROM ax14003_punktortau o JOIN ax11003_grenzpunkt g ON "
                                  "g.gmlid = o.istteilvon WHERE g.geom IS NOT NULL;");
  // An empty id would let the update below match no row, and the checks on the moved location
  // would lose their meaning.
  ASSERT_FALSE(moved.empty());
  // Each update touches a different way a derived value can change: a location hidden, a location
  // moved to another system, a building code that gains signatures, a boundary that loses its
  // types, and a reference that resolves to nothing. No gml id is added, so the lookup is not
  // prepared again.
  query("UPDATE ax14002_punktortag SET kds_kartendarstellung = " + std::string(postgres() ? "false" : "'false'") +
        " WHERE gmlid = 'DENWPOTRUNC00001';"
        "UPDATE ax14003_punktortau SET geom = " + wkbLater + ", crs = 'DHDN_GK3' WHERE gmlid = '" + moved + "';"
        "UPDATE ax31001_gebaeude SET gfk_gebfunktion = 1000 WHERE gmlid = 'DENWGEB4000';"
        "UPDATE ax11002_bes_flurst_grenze SET arf_art_flst_gr = NULL WHERE gmlid = 'DENWBFG7101';"
        "UPDATE ap02341_appto SET dientzurdarstellungvon = " + array("'DENWNOTHING00001'") +
        " WHERE gmlid = 'DENWPTOSTR00001';");
  const std::string text = postgres() ? "::text" : "";
  // A snapshot of the derived columns of all rows, ordered by gml id so that two snapshots compare
  // as plain text. The casts turn PostgreSQL's values into text before they are read.
  auto derived = [&] {
    std::string all;
    for (const char* table : {"ax11003_grenzpunkt", "ax31001_gebaeude", "ax11002_bes_flurst_grenze"})
      all += query(std::string("SELECT gmlid, _snr_area") + text + ", _snr_line" + text + ", _snr_point" + text +
                   (table == std::string("ax11003_grenzpunkt")
                        ? std::string(", geom") + text + ", crs, _east_min, _east_max, _north_min, _north_max"
                        : std::string()) +
                   " FROM " + table + " ORDER BY gmlid;");
    for (const char* table : {"ap02310_apppo", "ap02320_aplpo", "ap02330_apfpo", "ap02341_appto", "ap02342_aplto"})
      all += query(std::string("SELECT gmlid, _dzdv_tblname") + text + " FROM " + table + " ORDER BY gmlid;");
    return all;
  };
  // This run meets columns that still hold the old values, so it has to clear as well as write.
  ASSERT_TRUE(pres.prepare());
  const std::string again = derived();
  // Once its location is hidden the point loses the signature too, although its own code 9500 has
  // not changed: without a shown location nothing derived remains.
  EXPECT_EQ(query("SELECT count(*) FROM ax11003_grenzpunkt WHERE gmlid = 'DENWGPTRUNC00001' AND geom IS NULL AND "
                  "crs IS NULL AND _snr_point IS NULL AND _east_min IS NULL;"),
            "1\n");
  EXPECT_EQ(query("SELECT crs || '|' || _east_min || '|' || _north_max FROM ax11003_grenzpunkt WHERE gmlid = "
                  "(SELECT istteilvon FROM ax14003_punktortau WHERE gmlid = '" + moved + "');"),
            "DHDN_GK3|1|2\n");
  // A boundary whose types are null ends with a null signature, whereas one with a code that has
  // no rule (7105) is written as -1.
  EXPECT_EQ(query("SELECT count(*) FROM ax11002_bes_flurst_grenze WHERE gmlid = 'DENWBFG7101' AND _snr_line IS NULL;"),
            "1\n");
  // With no resolvable reference the column is null again; the street table recorded by the first
  // run must not linger.
  EXPECT_EQ(query("SELECT count(*) FROM ap02341_appto WHERE gmlid = 'DENWPTOSTR00001' AND _dzdv_tblname IS NULL;"),
            "1\n");
  // Empties the same columns the snapshot reads. A derived column added to one of the two lists
  // belongs in the other as well, or the comparison no longer starts from empty.
  query("UPDATE ax11003_grenzpunkt SET _snr_area = NULL, _snr_line = NULL, _snr_point = NULL, geom = NULL, crs = NULL, "
        "_east_min = NULL, _east_max = NULL, _north_min = NULL, _north_max = NULL;"
        "UPDATE ax31001_gebaeude SET _snr_area = NULL, _snr_line = NULL, _snr_point = NULL;"
        "UPDATE ax11002_bes_flurst_grenze SET _snr_area = NULL, _snr_line = NULL, _snr_point = NULL;"
        "UPDATE ap02310_apppo SET _dzdv_tblname = NULL; UPDATE ap02320_aplpo SET _dzdv_tblname = NULL;"
        "UPDATE ap02330_apfpo SET _dzdv_tblname = NULL; UPDATE ap02341_appto SET _dzdv_tblname = NULL;"
        "UPDATE ap02342_aplto SET _dzdv_tblname = NULL;");
  ASSERT_TRUE(pres.prepare());
  // The incremental result was saved before the emptying; equality means that no stale value
  // survived in it and that no change was overlooked.
  EXPECT_EQ(again, derived());
}

// A location's display flag reads true in the words the walk reads it in,
// and the emptying after the walk reads it alike: a point shown by one of
// them keeps its values through a second preparation, the others get none.
TEST_P(NdaPresManTest, TheDisplayFlagReadsAsTheWalkReadsIt) {
  // PostgreSQL keeps the flag as a boolean; SQLite keeps the text as written.
  if (postgres()) GTEST_SKIP() << "the flag is a boolean there";
  NAS::NdaPresMan& pres = manager();
  // A flag as written in the database and whether the location then counts as shown.
  struct Flag {
    const char* text;
    bool shown;
  };
  // Letter case does not matter, as "TRUE", "Ja" and "T" show, but the text must match as a whole:
  // " true" with a leading blank is not shown, nor are "2", "wahr" and the empty text.
  const Flag flags[] = {{"TRUE", true}, {"Ja", true}, {"1", true}, {"y", true},  {"T", true},
                        {"yes", true},  {"j", true},  {"false", false}, {"nein", false}, {"wahr", false},
                        {"2", false},   {" true", false}, {"", false}};
  std::string sql;
  for (std::size_t f = 0; f < std::size(flags); ++f) {
    // Counting from 100 keeps the suffix at three digits: the first flag gets 100, the thirteenth
    // 112. Each flag has a point and a location of its own, so the results cannot mix.
    const std::string n = std::to_string(100 + f);
    sql += "INSERT INTO ax11003_grenzpunkt (gmlid, abm_abmarkungmarke) VALUES ('DENWGPFLAG00" + n + "', 9600);"
           "INSERT INTO ax14004_punktortta (gmlid, geom, crs, kds_kartendarstellung, istteilvon) VALUES ('DENWPOFLAG00" +
           n + "', X'0101000000000000000000F03F0000000000000040', 'ETRS89_UTM32', '" + flags[f].text +
           "', 'DENWGPFLAG00" + n + "');";
  }
  query(sql);
  ASSERT_TRUE(adapter->getLookUpMan()->prepare(true, true));
  // The first pass fills empty columns, the second runs over values already present. If the
  // emptying read a word such as "Ja" differently from the walk, the point would have values after
  // pass 0 and lose them in pass 1.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(pres.prepare());
    for (std::size_t f = 0; f < std::size(flags); ++f)
      EXPECT_EQ(query("SELECT count(*) FROM ax11003_grenzpunkt WHERE gmlid = 'DENWGPFLAG00" + std::to_string(100 + f) +
                      "' AND geom IS NOT NULL AND _snr_point IS NOT NULL;"),
                flags[f].shown ? "1\n" : "0\n")
          << "'" << flags[f].text << "', pass " << pass;
  }
}

// A shown point location whose geometry cannot be read ends the boundary
// points' step with a report naming the location table: what the tables read
// before had written is rolled back, its statements are let go, and the
// preparation stops there.
TEST_P(NdaPresManTest, AnUnreadableLocationRollsTheBoundaryPointsBack) {
  NAS::NdaPresMan& pres = manager();
  const std::string shown = postgres() ? "true" : "'true'";
  const std::string point = postgres() ? "'\\x0101000000000000000000F03F0000000000000040'::bytea"
                                       : "X'0101000000000000000000F03F0000000000000040'";
  const std::string garbage = postgres() ? "'\\x0107000000ffffffff'::bytea" : "X'0107000000FFFFFFFF'";
  // The readable location lies in ax14002_punktortag and the unreadable one in ax14003_punktortau,
  // so the step has good values in hand from one table before it fails on the next.
  query("INSERT INTO ax11003_grenzpunkt (gmlid, abm_abmarkungmarke) VALUES ('DENWGPREAD00001', 9600), "
        "('DENWGPREAD00002', 9600);"
        "INSERT INTO ax14002_punktortag (gmlid, geom, crs, kds_kartendarstellung, istteilvon) VALUES "
        "('DENWPOREAD00001', " + point + ", 'ETRS89_UTM32', " + shown + ", 'DENWGPREAD00001');"
        "INSERT INTO ax14003_punktortau (gmlid, geom, crs, kds_kartendarstellung, istteilvon) VALUES "
        "('DENWPOREAD00002', " + garbage + ", 'ETRS89_UTM32', " + shown + ", 'DENWGPREAD00002');");
  ASSERT_TRUE(adapter->getLookUpMan()->prepare(true, true));
  // Cleared so that the single alert counted below is the one raised by prepare().
  acad::AlertBox::clear();
  EXPECT_FALSE(pres.prepare());
  // No statement of the step is left current for the next to run on.
  EXPECT_EQ(adapter->getConnection()->currentStatement(), nullptr);
  // Fatal on failure, because the next line takes the first alert without checking.
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  const std::wstring alert = acad::AlertBox::shown()[0];
  // rfind with position 0 tests the beginning of the text: the method and the table are fixed,
  // while the reader's own message after the line break is left open.
  EXPECT_EQ(alert.rfind(L"qor: Exception in (NAS::NdaPresMan::prepDbAxGrenzPkt) ax14003_punktortau: \n", 0), 0u)
      << win::Utf8FromWide(alert);
  // This was the first preparation, so no earlier values exist; a count of zero shows that the
  // points served from ax14002_punktortag were undone as well.
  EXPECT_EQ(query("SELECT count(*) FROM ax11003_grenzpunkt WHERE geom IS NOT NULL OR crs IS NOT NULL;"), "0\n");
}

TEST_P(NdaPresManTest, ALabelKeepsTheCatalogueTextWhole) {
  // The registry replacement comes first, since the configuration path is then stored in it.
  // manager() is called last, when both the setting and the catalogue file are in place for the
  // managers it initialises.
  qortest::TempRegistry registry;
  qortest::TempFolder config;
  qorRegSettings user;
  user.OpenPath(_GetRegistryAppKey(), true);
  user.SetString(L"sConfigPath", win::WideFromUtf8(config.path()).c_str());
  const std::filesystem::path binDir(win::Utf8FromWide(_GetModulBinDir(NAS::NdaDictMan::kModul).GetWide()));
  // The folder has to be created by hand, as opening a stream for writing does not create it.
  std::filesystem::create_directories(binDir);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before a manager reads it. It lists just the entry "L", whose short form is the text in
  // parentheses.
  std::ofstream(binDir / "ax72001_bodenschaetzung_boa.acl") << "\xEF\xBB\xBF[WERTE]\nL=Lehm (\xC5\x81)\n";
  NAS::NdaPresMan& pres = manager();
  ASSERT_TRUE(pres.prepare());
  // "L" is replaced by its short form, while "3" and "Al", which have no entry in this file, stay
  // as codes. The literal is split in two because a hex escape runs on as long as hex digits
  // follow and would otherwise swallow "3A".
  EXPECT_EQ(query("SELECT sit_schriftinh FROM ap02341_appto WHERE gmlid = 'DENWPTOBSA00002';"),
            "\xC5\x81" "3Al\r\n70/68\n");
}

TEST_P(NdaPresManTest, WindowQueriesEqualTheClientsSelect) {
  NAS::NdaPresMan& pres = manager();
  ASSERT_TRUE(pres.prepare());
  double x0, x1, y0, y1;
  // The windows are laid out over this extent, so it has to be readable before they can be built.
  ASSERT_TRUE(textExtent(x0, x1, y0, y1));
  struct Query {
    const char* table;
    const char* drawn;
  };
  // The 20 windows form a grid of five columns and four rows. For w = 7 that is column 2 and row
  // 1, so the window starts at 2/5 of the width plus 0.3 and 1/4 of the height plus 0.7.
  for (int w = 0; w < 20; ++w) {
    // Fractional windows across the data, every fifth one a point-sized touch.
    const double xMin = x0 + (x1 - x0) * (w % 5) / 5.0 + 0.3, yMin = y0 + (y1 - y0) * (w / 5) / 4.0 + 0.7;
    // Windows in the last column have no size. The others are a quarter of the extent wide and a
    // third high, more than the grid step, so neighbours overlap.
    const double xMax = w % 5 == 4 ? xMin : xMin + (x1 - x0) / 4.0, yMax = w % 5 == 4 ? yMin : yMin + (y1 - y0) / 3.0;
    for (const Query& q : {Query{"ap02341_appto", "ax11001_flurstueck"}, {"ap02310_apppo", "ax11001_flurstueck"},
                           {"ap02320_aplpo", "ax11001_flurstueck"}, {"ap02342_aplto", "ax42001_strassenverkehr"}}) {
      // The stored extents are whole numbers, so the window is widened outwards before comparing:
      // from 100.3 to 200.3 becomes _east_min <= 201 and _east_max >= 100. Both ends are
      // inclusive, so touching counts as inside.
      const std::string where = " WHERE _east_min <= " + std::to_string(static_cast<int>(std::ceil(xMax))) +
                                " AND _east_max >= " + std::to_string(static_cast<int>(std::floor(xMin))) +
                                " AND _north_min <= " + std::to_string(static_cast<int>(std::ceil(yMax))) +
                                " AND _north_max >= " + std::to_string(static_cast<int>(std::floor(yMin))) + " AND " +
                                holds("_dzdv_tblname", std::string("'") + q.drawn + "'");
      std::vector<std::string> ours;
      const qorString drawn(q.drawn);
      const std::string table = q.table;
      if (table == "ap02341_appto") {
        // The answers are flattened into the same "id|value|value" lines that the SQL below
        // builds, with the columns that matter for each kind of object.
        const auto list = pres.getPresApPTO(drawn, xMin, xMax, yMin, yMax);
        for (int i = 0; i < list.GetCount(); ++i)
          ours.push_back(utf8(list[i].gmlId) + "|" + utf8(list[i].sit) + "|" + std::string(1, list[i].fha));
      } else if (table == "ap02310_apppo") {
        const auto list = pres.getPresApPPO(drawn, xMin, xMax, yMin, yMax);
        for (int i = 0; i < list.GetCount(); ++i)
          ours.push_back(utf8(list[i].gmlId) + "|" + std::to_string(list[i].snr) + "|" + std::to_string(list[i].ska));
      } else if (table == "ap02320_aplpo") {
        const auto list = pres.getPresApLPO(drawn, xMin, xMax, yMin, yMax);
        for (int i = 0; i < list.GetCount(); ++i)
          ours.push_back(utf8(list[i].gmlId) + "|" + std::to_string(list[i].snr) + "|" + std::to_string(list[i].dpr));
      } else {
        const auto list = pres.getPresApLTO(drawn, xMin, xMax, yMin, yMax);
        for (int i = 0; i < list.GetCount(); ++i)
          ours.push_back(utf8(list[i].gmlId) + "|" + std::to_string(list[i].ska) + "|" + std::to_string(list[i].fsp) +
                         "|" + std::string(1, list[i].fha) + "|" + std::to_string(list[i].getDwi()));
      }
      // The order of the answers is not part of the comparison; both sides are sorted.
      std::sort(ours.begin(), ours.end());
      // These are the defaults a record must show for null columns: empty text, 'z' for the
      // alignment letter, -1 for signature and priority. The constant parts are spelled with six
      // decimals, as std::to_string prints a double.
      std::string columns;
      if (table == "ap02341_appto")
        columns = "gmlid || '|' || coalesce(sit_schriftinh, '') || '|' || coalesce(substr(fha_hor, 1, 1), 'z')";
      else if (table == "ap02310_apppo")
        columns = "gmlid || '|' || coalesce(snr_signr, '-1') || '|' || '1.000000'";
      else if (table == "ap02320_aplpo")
        columns = "gmlid || '|' || coalesce(snr_signr, '-1') || '|' || coalesce(dpr_darstprior, -1)";
      else
        columns = "gmlid || '|-1.000000|-1.000000|' || coalesce(substr(fha_hor, 1, 1), 'z') || '|0.000000'";
      EXPECT_EQ(ours, sortedLines(query("SELECT " + columns + " FROM " + table + where + ";"))) << table << " window " << w;
    }
  }
  // A table nobody presents gives an empty list, even over the whole extent.
  EXPECT_EQ(pres.getPresApPTO(qorString(L"ax99999_none"), x0, x1, y0, y1).GetCount(), 0);
  // A name with quote, wildcard and separator characters is a value, not SQL.
  EXPECT_EQ(pres.getPresApPTO(qorString(L"x' OR '%' = '%"), x0, x1, y0, y1).GetCount(), 0);
  // SQLite keeps the presented tables as one text with ", " between the names, so a mere search
  // for this string could hit inside it; a name has to match a whole element.
  EXPECT_EQ(pres.getPresApPTO(qorString(L"ax11001_flurstueck, "), x0, x1, y0, y1).GetCount(), 0);

  // Each list has the capacity appending its records one by one gives (the
  // parcels' texts are more than the list's growth cap).
  const auto appendedCapacity = [](const auto& list) {
    // Rebuilds the list by appending its records one at a time and reports the capacity that
    // results. The element type follows the argument, so one lambda serves all four kinds.
    std::remove_cvref_t<decltype(list)> appended(0, 8);
    for (const auto& record : list) appended.Add(record);
    return appended.GetCapacity();
  };
  const qorString parcels(L"ax11001_flurstueck");
  const auto texts = pres.getPresApPTO(parcels, x0, x1, y0, y1);
  // Makes sure the text list is long enough for the capacity check to cover growth beyond the cap
  // as well.
  EXPECT_GT(texts.GetCount(), qorArrayGrowthCap<NAS::DtNdaPresApPTO>::value);
  EXPECT_EQ(texts.GetCapacity(), appendedCapacity(texts));
  const auto points = pres.getPresApPPO(parcels, x0, x1, y0, y1);
  EXPECT_EQ(points.GetCapacity(), appendedCapacity(points));
  const auto lineObjects = pres.getPresApLPO(parcels, x0, x1, y0, y1);
  EXPECT_EQ(lineObjects.GetCapacity(), appendedCapacity(lineObjects));
  const auto lineTexts = pres.getPresApLTO(qorString(L"ax42001_strassenverkehr"), x0, x1, y0, y1);
  EXPECT_EQ(lineTexts.GetCapacity(), appendedCapacity(lineTexts));
}

// Every field of every record, in order, and the list's count and capacity.
template <class List>
std::string dump(const List& list) {
  // Count and capacity lead the text, so two answers with equal records but different storage
  // still differ. An empty list without storage reads "0/0".
  std::string out = std::to_string(list.GetCount()) + "/" + std::to_string(list.GetCapacity()) + "\n";
  for (const auto& record : list) {
    out += utf8(record.toString()) + "|" + utf8(record.crs) + "|" + std::to_string(record.dpr) + "|";
    for (const qorString& presented : record.dzdv) out += utf8(presented) + ",";
    // The geometry is written as two hex digits per byte. The bytes are read as unsigned, because
    // a negative char shifted right would index before the digit string; 0xE6 gives "e6".
    const qorMemBuf& wkb = record.getWkb();
    const auto* bytes = reinterpret_cast<const unsigned char*>(wkb.GetData());
    for (std::size_t i = 0; i < wkb.GetSize(); ++i) {
      out += "0123456789abcdef"[bytes[i] >> 4];
      out += "0123456789abcdef"[bytes[i] & 15];
    }
    out += "\n";
  }
  return out;
}

// The four queries' answers for a drawn table in a window.
std::string allKinds(NAS::NdaPresMan& pres, const qorString& drawn, const double (&w)[4]) {
  // Joined in the fixed order symbols, line texts, texts, line objects; four empty lists therefore
  // read as "0/0" on four lines, which the pass test relies on.
  return dump(pres.getPresApPPO(drawn, w[0], w[1], w[2], w[3])) + dump(pres.getPresApLTO(drawn, w[0], w[1], w[2], w[3])) +
         dump(pres.getPresApPTO(drawn, w[0], w[1], w[2], w[3])) + dump(pres.getPresApLPO(drawn, w[0], w[1], w[2], w[3]));
}

// First collects answers without a pass, then asks the same while an NdaPresPass lives and expects
// identical text. After that rows are added between passes, and the next pass has to see them.
TEST_P(NdaPresManTest, APassAnswersAsTheQueriesDoAndSeesEveryChange) {
  NAS::NdaPresMan& pres = manager();
  ASSERT_TRUE(pres.prepare());
  double x0, x1, y0, y1;
  ASSERT_TRUE(textExtent(x0, x1, y0, y1));
  const double dx = x1 - x0, dy = y1 - y0;
  // The whole extent, a fractional part of it, a single point in the middle, and a window
  // south-west of all texts.
  const double windows[][4] = {{x0, x1, y0, y1},
                               {x0 + dx * 0.2 + 0.3, x0 + dx * 0.6, y0 + dy * 0.1, y0 + dy * 0.5 + 0.7},
                               {x0 + dx * 0.5, x0 + dx * 0.5, y0 + dy * 0.5, y0 + dy * 0.5},
                               {x0 - 1000, x0 - 900, y0 - 1000, y0 - 900}};
  // Tables with and without presentation objects, a letter case the queries
  // do not match, and names that are values rather than SQL.
  const wchar_t* const drawnTables[] = {L"ax11001_flurstueck", L"ax42001_strassenverkehr", L"ax31001_gebaeude",
                                        L"ax12001_lag_bez_ohne_hsnr", L"ax99999_none", L"AX11001_FLURSTUECK",
                                        L"x' OR '%' = '%", L"ax11001_flurstueck, ", L""};
  // Filled window by window, so the answer for window w and table t is at w times the number of
  // tables plus t.
  std::vector<std::string> outside;
  for (const auto& window : windows)
    for (const wchar_t* drawn : drawnTables) outside.push_back(allKinds(pres, qorString(drawn), window));
  int withRows = 0;
  // Counts the answers with at least one record; if all were empty, the comparison inside the pass
  // would prove nothing.
  for (const std::string& answer : outside) withRows += answer != "0/0\n0/0\n0/0\n0/0\n";
  ASSERT_GT(withRows, 0);
  {
    // Within one pass, windows and tables interleaved as a pass never does.
    const NAS::NdaPresPass pass(&pres);
    const std::size_t count = std::size(drawnTables);
    for (std::size_t w = 0; w < std::size(windows); ++w)
      for (std::size_t t = 0; t < count; ++t) {
        const qorString drawn(drawnTables[t]);
        // The window changes with the outer loop while the tables change in the inner one, so
        // consecutive questions differ in table, in window or in both.
        EXPECT_EQ(allKinds(pres, drawn, windows[w]), outside[w * count + t]) << utf8(drawn) << " window " << w;
        // Going back to the first window after each question shows that answers for one window do
        // not displace or narrow those for another.
        EXPECT_EQ(allKinds(pres, drawn, windows[0]), outside[t]) << utf8(drawn);
      }
  }

  // A row added between two passes, where no row presented the table before.
  const qorString buildings(L"ax31001_gebaeude");
  // A presented-table text longer than any the adapter has sized its reads
  // for (PostgreSQL: 1024 characters an element), naming the buildings last.
  const int longest = std::stoi(first(postgres() ? "SELECT coalesce(max(cardinality(_dzdv_tblname)), 1) FROM ap02310_apppo;"
                                                 : "SELECT coalesce(max(length(_dzdv_tblname)), 2) FROM ap02310_apppo;"));
  std::vector<std::string> filler;
  // PostgreSQL gets more elements than any stored row has, each over 1024 characters. SQLite gets
  // enough names to exceed the longest stored text: for 2500 characters that is 2500 / 1100 + 2 =
  // 4 names, or 4400 characters before separators.
  for (int k = 0, n = postgres() ? longest + 1 : longest / 1100 + 2; k < n; ++k)
    filler.push_back(std::string(1100, static_cast<char>('a' + k % 26)));
  // Put last, so that a read cut off anywhere in the long text would lose exactly the name being
  // searched for.
  filler.push_back("ax31001_gebaeude");
  struct Case {
    const char* id;
    std::vector<std::string> presented;
  };
  // The building table as sole entry, behind another one, and at the end of the overlong list.
  const Case cases[] = {{"DENWPPOPASS00001", {"ax31001_gebaeude"}},
                        {"DENWPPOPASS00002", {"ax11001_flurstueck", "ax31001_gebaeude"}},
                        {"DENWPPOPASS00003", filler}};
  // The ids of the symbols found in a window reaching 5.5 to each side of the place.
  const auto idsIn = [&](double x, double y) {
    std::vector<std::string> ids;
    for (const auto& record : pres.getPresApPPO(buildings, x - 5.5, x + 5.5, y - 5.5, y + 5.5))
      ids.push_back(utf8(record.gmlId));
    return ids;
  };
  // Each case at a place of its own east of every symbol, the only row there.
  int x = std::stoi(first("SELECT max(_east_max) + 1000 FROM ap02310_apppo;"));
  const int y = 5700000;
  for (const Case& c : cases) {
    // The steps of 1000 keep the places apart: a window of 5.5 to each side never reaches the
    // symbol of an earlier case.
    x += 1000;
    {
      // This pass ends with the block, before the row is inserted. Its empty answer matters: if it
      // outlived the pass, the question after the insert would be answered with it.
      const NAS::NdaPresPass pass(&pres);
      EXPECT_EQ(idsIn(x, y), std::vector<std::string>()) << c.id;
    }
    // Between two passes: a symbol of a building at the place.
    std::string presented;
    // In PostgreSQL each name is quoted as an element of its own; in SQLite the names are joined
    // plainly and the finished "{a, b}" is quoted once as a single text.
    for (const std::string& name : c.presented)
      presented += (presented.empty() ? "" : postgres() ? "," : ", ") + (postgres() ? sqlText(name) : name);
    presented = postgres() ? "ARRAY[" + presented + "]" : sqlText("{" + presented + "}");
    // Minimum and maximum are equal in both directions, so the symbol occupies one point. Columns
    // not named here stay null, and the query must still return the row.
    query(std::string("INSERT INTO ap02310_apppo (gmlid, crs, _east_min, _east_max, _north_min, _north_max, "
                      "_dzdv_tblname) VALUES ('") + c.id + "', 'ETRS89_UTM32', " + std::to_string(x) + ", " +
          std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(y) + ", " + presented + ");");
    // A new pass, begun after the insert, which therefore has to find the row.
    const NAS::NdaPresPass pass(&pres);
    // Another window first: its answer is its own.
    EXPECT_EQ(idsIn(x + 100, y), std::vector<std::string>()) << c.id;
    // Asked after the window 100 further east came back empty, so an answer remembered for that
    // window must not be given here.
    EXPECT_EQ(idsIn(x, y), std::vector<std::string>{c.id}) << c.id;
  }
}

}  // namespace

// The parcel and owner catalogues, read back by Python's csv module as a
// spreadsheet reads them, beside the database's own join of the same rows.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "NasLookupFixture.h"
#include "nas/controller/NasCatalogueFields.h"
#include "nas/controller/NasQueries.h"
#include "platform/acad/StatusBar.h"

namespace nastest {
namespace {

// A field is put in quotes and its inner quotes are doubled. An apostrophe goes in front where a
// spreadsheet would calculate: after a leading "=" or "@", and after a leading sign unless the
// rest reads as a number or telephone number. So "+A1" is guarded while "-12,5" and "+49 30
// 1234567" stay as they are, and the "=" inside "a=b" does no harm.
TEST(NasCatalogueFields, InnerQuotesAreDoubledAndFormulasGuarded) {
  struct Case {
    const wchar_t* value;
    const wchar_t* field;
  } cases[] = {
      {L"Musterstadt", L"\"Musterstadt\""},
      {L"", L"\"\""},
      {L"a;b", L"\"a;b\""},
      {L"Dr. \"Q\"", L"\"Dr. \"\"Q\"\"\""},
      {L"=SUMME(A1)", L"\"'=SUMME(A1)\""},
      {L"@x", L"\"'@x\""},
      {L"-2+3+cmd|' /C x'!A0", L"\"'-2+3+cmd|' /C x'!A0\""},
      {L"+A1", L"\"'+A1\""},
      {L"-5", L"\"-5\""},
      {L"-12,5", L"\"-12,5\""},
      {L"+49 30 1234567", L"\"+49 30 1234567\""},
      {L"12/3", L"\"12/3\""},
      {L"a=b", L"\"a=b\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(_NasCatalogueQuoted(c.value).GetWideText(), c.field) << qorString(c.value).GetNarrowText();
}

class NasCatalogue : public NasLookup {
 protected:
  // The file's rows as Python's csv module reads them (";", Windows-1252),
  // fields joined by "|", one row a line.
  std::wstring readBack(const std::string& file) {
    // newline='' leaves the line ends to the csv module. The rows go out as UTF-8 bytes through
    // the buffer, so the console's own encoding has no say. A "|" within a field is not marked, so
    // such a field looks like two in the joined line.
    const std::string script =
        "import csv,sys\n"
        "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
        "    for row in csv.reader(f, delimiter=';'):\n"
        "        sys.stdout.buffer.write(('|'.join(row) + '\\n').encode('utf-8'))\n";
    const std::string reader = output.file("read.py");
    std::ofstream(reader, std::ios::binary) << script;
    const auto result = qortest::runProgram("/usr/bin/python3 '" + reader + "' '" + file + "'");
    // An EXPECT and not an ASSERT, because an ASSERT returns without a value and this method has
    // to return one.
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return win::WideFromUtf8(result.output);
  }
  // The file's bytes as written. The csv module strips quotes and line ends, so how a field was
  // quoted can only be checked here.
  static std::string raw(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The catalogue of the kind through its export.
  void write(int kind, const std::string& file, const std::vector<std::wstring>& ids) {
    // The exports take a count and a pointer to consecutive fixed-size strings, so the ids are
    // converted into one vector that outlives the call. An empty selection passes a count of 0.
    std::vector<shortstring> records(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) qorString::ToShortString(records[i], ids[i].c_str());
    (kind == 0 ? NasCreateSelectedParcelCatalogue : NasCreateSelectedOwnerCatalogue)(
        model, file.c_str(), static_cast<int>(records.size()), records.data());
  }
  // The area as the catalogue shows it: 893.0 as 893.
  std::string area() const {
    // PostgreSQL gives the area as the catalogue does. SQLite would print a whole number with
    // ".0", so there it is cast to an integer first when that loses nothing.
    return postgres() ? "f.afl_amtliche_fl"
                      : "CASE WHEN f.afl_amtliche_fl = CAST(f.afl_amtliche_fl AS INTEGER) THEN "
                        "CAST(CAST(f.afl_amtliche_fl AS INTEGER) AS TEXT) ELSE f.afl_amtliche_fl END";
  }
  std::string flurKey() const {
    // Land, Gemarkung and the Flur number filled to three digits: 05, 5123 and 1 give 055123001.
    return postgres() ? "f.lnd_gmdland || f.gmn_gemarkungsnr || lpad(f.fln_flurnummer::text, 3, '0')"
                      : "f.lnd_gmdland || f.gmn_gemarkungsnr || printf('%03d', f.fln_flurnummer)";
  }
  // Land, town, street, house number, Gemarkung, Flur, parcel number, area of
  // every parcel's one location, in the adapter's order, and with owners the
  // owner's address after it.
  std::wstring joined(bool owners) const {
    // Must match the order in which the ids are handed out, with the denominator before the
    // numerator, because the comparison is by whole text, row order included.
    const std::string order = " ORDER BY f.lnd_gmdland, f.krs_kreis, f.gmn_gemarkungsnr, f.nen_nenner, f.zae_zaehler";
    // The land column belongs to the parcel catalogue alone. Joining with NULL yields NULL in SQL
    // and would lose the whole line, hence the coalesce for the house number and the CASE for a
    // missing denominator.
    std::string parcel = std::string(owners ? "" : "b.bez_bezeichnung || '|' || ") +
                         "l._gem || '|' || l._lage || '|' || coalesce(l.nummer, '') || '|' || g.bez_bezeichnung || "
                         "'|' || " +
                         flurKey() +
                         " || '|' || f.zae_zaehler || CASE WHEN f.nen_nenner IS NULL OR "
                         "f.nen_nenner = '' THEN '' ELSE '/' || f.nen_nenner END || "
                         "'|' || " +
                         area();
    if (owners)
      parcel +=
          " || '|' || p.nof_name_oder_firma || '|' || p.vna_vorname || '|' || a.plz_postzustellung || '|' || "
          "a.orp_ort_post || '|' || a.str_strasse || '|' || a.hsn_hausnummer";
    // Locations with and without a house number are merged into one set, so a single join serves
    // both; those without carry NULL as the number.
    const std::string locations =
        "(SELECT gmlid, _gem, _lage, hnr_hausnummer AS nummer FROM ax12002_lag_bez_mit_hsnr UNION ALL "
        "SELECT gmlid, _gem, _lage, NULL FROM ax12001_lag_bez_ohne_hsnr) l";
    // A parcel refers to its location through one of two columns, so both are tried. These are
    // inner joins: a parcel without a location, or with owners asked for but none present, yields
    // no row, and several would yield several rows.
    return win::WideFromUtf8(
        sql("SELECT " + parcel + " FROM ax11001_flurstueck f, " + locations +
            ", ax73002_bundes_land b, ax73007_gemarkung g" + (owners ? ", ax21001_person p, ax21003_anschrift a" : "") +
            " WHERE (" + holds("f.weistauf", "l.gmlid") + " OR " + holds("f.zeigtauf", "l.gmlid") +
            ") AND b.sch_schluessel_ges = f.lnd_gmdland AND g.sch_schluessel_ges = f.lnd_gmdland || "
            "f.gmn_gemarkungsnr" +
            (owners ? " AND " + holds("f._person", "p.gmlid") + " AND " + holds("p.hat", "a.gmlid") : "") + order));
  }

  qortest::TempFolder output;
};

const wchar_t* const kParcelHeader =
    L"Grundstück Land|Grundstück Stadt|Grundstück Straße|Grundstück Hausnummer|Grundstück Gemarkung|"
    L"Grundstück Flur|Grundstück Flurstück|Grundstück Fläche\n";
const wchar_t* const kOwnerHeader =
    L"Grundstück Stadt|Grundstück Straße|Grundstück Hausnummer|Grundstück Gemarkung|Grundstück Flur|"
    L"Grundstück Flurstück|Grundstück Fläche|Eigentümer Name|Eigentümer Vorname|Eigentümer Postleitzahl|"
    L"Eigentümer Stadt|Eigentümer Straße|Eigentümer Hausnummer\n";

TEST_P(NasCatalogue, TheCataloguesOfAllParcelsHoldTheDatabasesRows) {
  qorArray<qorString> all;
  _NasGetAllParcelIds(document, all);
  ASSERT_EQ(all.GetCount(), 140);
  std::string ordered;
  for (const qorString& id : all) ordered += id.GetNarrowText() + "\n";
  // The ids were joined with a line break after each, the form in which sql returns its rows, so
  // order and completeness are checked in one comparison.
  EXPECT_EQ(ordered, sql("SELECT gmlid FROM ax11001_flurstueck ORDER BY lnd_gmdland, krs_kreis, gmn_gemarkungsnr, "
                         "nen_nenner, zae_zaehler"));
  std::vector<std::wstring> ids;
  for (const qorString& id : all) ids.push_back(id.GetWideText());

  // The meter's record is shared, so events from before would otherwise stand in front of the
  // start expected below.
  acad::ProgressMeter::clear();
  write(0, output.file("parcels.csv"), ids);
  EXPECT_EQ(readBack(output.file("parcels.csv")), kParcelHeader + joined(false));
  const auto& events = acad::ProgressMeter::events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().kind, acad::ProgressEvent::kStart);
  EXPECT_EQ(events.front().second, 140);
  int positions = 0;
  // The comparison counts as 1 or 0, so the sum is the number of position events. One fewer than
  // the 140 parcels is accepted.
  for (const acad::ProgressEvent& event : events) positions += event.kind == acad::ProgressEvent::kPosition;
  EXPECT_GE(positions, 139) << "the meter moves per parcel";

  write(1, output.file("owners.csv"), ids);
  const std::wstring owners = readBack(output.file("owners.csv"));
  EXPECT_EQ(owners, kOwnerHeader + joined(true));
  // The header and 140 rows: in the unchanged data each parcel has one location, one owner and one
  // address.
  EXPECT_EQ(std::count(owners.begin(), owners.end(), L'\n'), 141);
}

// Parcel 2 at Lindenallee 3 and 1, area 1234, with two owners, the first at
// two addresses; the address both share holds texts with separators, quotes
// and formulas, as does the second owner's name.
TEST_P(NasCatalogue, SelectionsWithSeveralLocationsOwnersAndOutsideTexts) {
  bindCopy();
  severalLocationsAndOwners();
  // In SQL the doubled apostrophes stand for single ones. The address changed is the one both
  // owners share, so its texts must turn up in the rows of either owner.
  change(
      "UPDATE ax21001_person SET nof_name_oder_firma = '=SUMME(A1)', vna_vorname = 'Anna; \"Dr.\"' WHERE gmlid = "
      "'DENW230000000004';"
      "UPDATE ax21003_anschrift SET plz_postzustellung = '+49 30 1234567', str_strasse = "
      "'-2+3+cmd|'' /C x''!A0', hsn_hausnummer = '-5' WHERE gmlid = 'DENW240000000004';");
  const std::string parcels = output.file("p.csv"), owners = output.file("o.csv");
  write(0, parcels, {L"DENW110000000002"});
  // One row per location, sorted by house number, so 1 comes before 3.
  EXPECT_EQ(readBack(parcels), std::wstring(kParcelHeader) +
                                   L"Nordrhein-Westfalen|Musterstadt|Lindenallee|1|Musterstadt|055123001|3|1234\n"
                                   L"Nordrhein-Westfalen|Musterstadt|Lindenallee|3|Musterstadt|055123001|3|1234\n");
  // Checked on the raw bytes because quoted and unquoted areas look the same once read back. The
  // search text also fixes "\r\n" as the line end.
  EXPECT_NE(raw(parcels).find("\"3\";1234\r\n\"Nordrhein"), std::string::npos) << "the area unquoted";

  write(1, owners, {L"DENW110000000002"});
  const std::wstring lines = readBack(owners);
  std::wstring expected = kOwnerHeader;
  // Two locations times three pairs of owner and address make six rows: Weber with both addresses,
  // then the second owner with the shared one. The guarding apostrophe remains after reading back
  // because it is part of the field's text.
  for (const wchar_t* number : {L"1", L"3"})
    expected += std::wstring(L"Musterstadt|Lindenallee|") + number +
                L"|Musterstadt|055123001|3|1234|Weber|Dieter|51234|Musterstadt|Hauptstraße|1\n"
                L"Musterstadt|Lindenallee|" +
                number +
                L"|Musterstadt|055123001|3|1234|Weber|Dieter|+49 30 1234567|Musterstadt|'-2+3+cmd|' /C x'!A0|-5\n"
                L"Musterstadt|Lindenallee|" +
                number +
                L"|Musterstadt|055123001|3|1234|'=SUMME(A1)|Anna; \"Dr.\"|+49 30 1234567|Musterstadt|"
                L"'-2+3+cmd|' /C x'!A0|-5\n";
  EXPECT_EQ(lines, expected);
  // The doubled inner quotes, the guarded name and the telephone number without a guard, as they
  // stand in the file.
  EXPECT_NE(raw(owners).find("\"'=SUMME(A1)\";\"Anna; \"\"Dr.\"\"\";\"+49 30 1234567\""), std::string::npos);

  // An empty list and an id no row has: the header alone.
  for (const std::vector<std::wstring>& ids : {std::vector<std::wstring>{}, {L"DENW11NOSUCHID"}}) {
    // The files already hold rows from the exports above, so a header alone also shows that an
    // export replaces the former content.
    write(0, parcels, ids);
    EXPECT_EQ(readBack(parcels), kParcelHeader);
    write(1, owners, ids);
    EXPECT_EQ(readBack(owners), kOwnerHeader);
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, NasCatalogue, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
}  // namespace nastest

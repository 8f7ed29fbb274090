// The parcel information text of the municipality's parcels, to the
// character against fixture texts, with its values beside the database's.
#include <fstream>
#include <sstream>

#include "NasLookupFixture.h"

namespace nastest {
namespace {

// The fixture text of the name, as modules receive it (Windows-1252, CR LF).
std::string fixture(const std::string& name) {
  std::ifstream file(QOR_TEST_DATA_DIR "/../nas/controller/fixtures/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

class NasParcelInfo : public NasLookup {};

std::string info(ModelHandle model, const wchar_t* gmlId) {
  shortstring id{};
  qorString::ToShortString(id, gmlId);
  const int size = NasGetParcelInfo(model, id, nullptr);
  if (size <= 0) return "<" + std::to_string(size) + ">";
  std::string text(static_cast<std::size_t>(size), '\0');
  NasGetParcelInfo(model, id, text.data());
  text.resize(static_cast<std::size_t>(size) - 1);
  return text;
}

// The value lines of a text, "attrValueN=" cut off, in order.
std::vector<std::string> values(const std::string& text) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("attrValue", 0) == 0)
      found.push_back(line.substr(line.find('=') + 1, line.size() - line.find('=') - 2));
  return found;
}

TEST_P(NasParcelInfo, AParcelsInformationNamesItsDesignationAndOwner) {
  // The process keeps the last answer per gml id: each dialect asks afresh.
  info(model, L"");
  const std::string text = info(model, L"DENW110000000000");
  EXPECT_EQ(text, fixture("ParcelInfo_DENW110000000000.txt"));
  // The values as the database's client reads them.
  const std::vector<std::string> shown = values(text);
  ASSERT_EQ(shown.size(), 15u);
  const std::string parcel =
      sql("SELECT f.zae_zaehler || '/' || f.nen_nenner, l._gem, l._lage, l.hnr_hausnummer, b.bez_bezeichnung, "
          "g.bez_bezeichnung FROM ax11001_flurstueck f, ax12002_lag_bez_mit_hsnr l, ax73002_bundes_land b, "
          "ax73007_gemarkung g WHERE f.gmlid = 'DENW110000000000' AND " +
          holds("f.weistauf", "l.gmlid") +
          " AND b.sch_schluessel_ges = f.lnd_gmdland AND g.sch_schluessel_ges = f.lnd_gmdland || f.gmn_gemarkungsnr");
  EXPECT_EQ(qorString(win::WideFromUtf8(parcel).c_str()).GetNarrowText(),
            shown[7] + "|" + shown[1] + "|" + shown[2] + "|" + shown[3] + "|" + shown[4] + "|" + shown[5] + "\n");
  const std::string owner =
      sql("SELECT p.nof_name_oder_firma, p.vna_vorname, a.plz_postzustellung, a.orp_ort_post, a.str_strasse, "
          "a.hsn_hausnummer FROM ax11001_flurstueck f, ax21001_person p, ax21003_anschrift a WHERE f.gmlid = "
          "'DENW110000000000' AND " +
          holds("f._person", "p.gmlid") + " AND " + holds("p.hat", "a.gmlid"));
  EXPECT_EQ(qorString(win::WideFromUtf8(owner).c_str()).GetNarrowText(),
            shown[9] + "|" + shown[10] + "|" + shown[11] + "|" + shown[12] + "|" + shown[13] + "|" + shown[14] + "\n");
  // No Flur row for the three-digit key: the key stands for the name.
  EXPECT_EQ(shown[6], "055123001");
  EXPECT_EQ(sql("SELECT count(*) FROM ax73008_gemarkungsteil_flur WHERE sch_schluessel_ges = '055123001'"), "0\n");
}

// Parcel 2 at Lindenallee 3 and 1 with two owners, the first at two
// addresses; parcel 1 without location; parcel 4's second owner and its
// first owner's second address have no rows; a text presenting parcels 0 and 4.
TEST_P(NasParcelInfo, ParcelsWithSeveralLocationsOwnersOrNoneAndPickedTexts) {
  bindCopy();
  severalLocationsAndOwners();
  change(
      "UPDATE ax11001_flurstueck SET zeigtauf = NULL WHERE gmlid = 'DENW110000000001';"
      "UPDATE ax11001_flurstueck SET _person = '{DENW230000000008,DENW23MISSING000}' WHERE gmlid = "
      "'DENW110000000004';"
      "UPDATE ax21001_person SET hat = '{DENW240000000008,DENW24MISSING000}' WHERE gmlid = 'DENW230000000008';"
      "UPDATE ap02341_appto SET dientzurdarstellungvon = '{DENW110000000000,DENW110000000004}' WHERE gmlid = "
      "'DENW260000000000';");
  info(model, L"");
  EXPECT_EQ(info(model, L"DENW110000000002"), fixture("ParcelInfo_TwoOwners.txt"));
  EXPECT_EQ(info(model, L"DENW110000000004"), fixture("ParcelInfo_UnreadableRows.txt"));
  // No location, a building, an id nobody knows: the empty text.
  for (const wchar_t* id : {L"DENW110000000001", L"DENW310000000000", L"DENW11NOSUCHID"})
    EXPECT_EQ(info(model, id), "") << qorString(id).GetNarrowText();
  EXPECT_EQ(info(model, L"DENW260000000000"), info(model, L"DENW110000000000") + info(model, L"DENW110000000004"));
  // A text whose parcel is listed already leaves nothing to report at its place.
  qorArray<qorString> ids;
  ids.Add(L"DENW110000000004");
  ids.Add(L"DENW260000000004");
  qorString text;
  nas()->BuildParcelInfo(ids, text);
  EXPECT_EQ(text.GetNarrowText(), info(model, L"DENW110000000004"));
  EXPECT_EQ(ids.GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Dialects, NasParcelInfo, testing::Values(Db::SQLite, Db::PostgreSQL), dialectName);

}  // namespace
}  // namespace nastest

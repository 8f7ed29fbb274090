// AdV reference-system codes: the parts and EPSG codes of each pattern, and
// every AdV code of the coordinate catalogue turned into systems that PROJ's
// database (projinfo) confirms to lie on the ellipsoid, the method and the
// zone conversion the code names.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "crs/catalogue/CrsDef.h"
#include "nas/adapter/AdvCrsInfo.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"

namespace {

// UTF-8 text compares directly with the char literals of the tables and stays readable when an
// expectation fails.
std::string utf8(const qorString& text) { return win::Utf8FromWide(text.GetWideText()); }

// The comma goes before each element but the first, so an empty list gives "" and two states give
// "BB,MV" with no trailing separator.
std::string joined(const qorArray<qorString>& list) {
  std::string all;
  for (int i = 0; i < list.GetCount(); ++i) all += (i ? "," : "") + utf8(list[i]);
  return all;
}
std::string joined(const qorArray<int>& list) {
  std::string all;
  for (int i = 0; i < list.GetCount(); ++i) all += (i ? "," : "") + std::to_string(list[i]);
  return all;
}

TEST(AdvCrsInfo, BreaksCodesIntoTheirParts) {
  // A 0 or "" means that the code names no such part or that no number belongs to it. In the rows
  // with a conversion it is 16260 plus the strip or 16000 plus the zone: strip 3 gives 16263, zone
  // 32 gives 16032. Strip 6 and zone 34 are valid codes without one.
  const struct {
    const wchar_t* code;
    bool recognized;
    const char* land;
    const char* datum;
    int strip, zone, ellipsoid, method, conversion, status;
    const char* states;
    const char* numbers;
  } cases[] = {
      {L"DE_DHDN_3GK3_BW100", true, "DE", "DHDN", 3, 0, 7004, 9807, 16263, 100, "BW", "3"},
      {L"de_dhdn_3gk2_ni", true, "DE", "DHDN", 2, 0, 7004, 9807, 16262, 0, "", ""},
      {L"DE_DHDN_3GK6_BY120", true, "DE", "DHDN", 6, 0, 7004, 9807, 0, 120, "BY", "4"},
      {L"DE_DHDN_3GK4_XX120", true, "DE", "DHDN", 4, 0, 7004, 9807, 16264, 120, "", ""},
      {L"DE_DHDN_3GKX_BY120", false, "", "", 0, 0, 0, 0, 0, 0, "", ""},
      {L"DE_42-83_3GK4", true, "DE", "42-83", 4, 0, 7024, 9807, 16264, 0, "BB,MV,SN,ST,TH", "1,8,14,15,16"},
      {L"DE_RD-83_3GK5", true, "DE", "RD-83", 5, 0, 7004, 9807, 16265, 0, "BB,MV,SN,ST", "1,8,14,15"},
      {L"DE_PD-83_3GK4", true, "DE", "PD-83", 4, 0, 7004, 9807, 16264, 0, "TH", "16"},
      {L"DE_42-83_UTM33", false, "", "", 0, 0, 0, 0, 0, 0, "", ""},
      {L"ETRS89_UTM32", true, "EUROPA", "", 0, 32, 7019, 9807, 16032, 0, "", ""},
      {L"ETRS89_UTM34", true, "EUROPA", "", 0, 34, 7019, 9807, 0, 0, "", ""},
      // ETRS89 lies on GRS 1980 also in Gauss-Krüger strips.
      {L"ETRS89_3GK3", true, "EUROPA", "", 3, 0, 7019, 9807, 16263, 0, "", ""},
      {L"ETRS89_3GKX", true, "EUROPA", "", 0, 0, 7019, 9807, 0, 0, "", ""},
      {L"ETRS89 _UTM 32", true, "EUROPA", "", 0, 32, 7019, 9807, 16032, 0, "", ""},
      {L"DE__DHDN_3GK3_BW100", true, "DE", "DHDN", 3, 0, 7004, 9807, 16263, 100, "BW", "3"},
      {L"ETRS89_LCC", false, "", "", 0, 0, 0, 0, 0, 0, "", ""},
      {L"", false, "", "", 0, 0, 0, 0, 0, 0, "", ""},
  };
  // One object parses the whole table, so a rejected code must also clear what the row before
  // left: DE_DHDN_3GKX_BY120 follows a row with ellipsoid 7004 and status 120 and expects 0 for
  // both.
  NAS::AdvCrsInfo info;
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(qorString(c.code)));
    EXPECT_EQ(info.parse(qorString(c.code)), c.recognized);
    EXPECT_EQ(info.isRecognized, c.recognized);
    EXPECT_EQ(utf8(info.land), c.land);
    EXPECT_EQ(utf8(info.geodDatum), c.datum);
    EXPECT_EQ(info.gkStreifen, c.strip);
    EXPECT_EQ(info.utmZone, c.zone);
    // The strip number cannot decide this, because ETRS89_3GKX is a recognized Gauss-Krüger code
    // with strip 0.
    EXPECT_EQ(info.is3Gk, c.recognized && c.zone == 0);
    EXPECT_EQ(info.isUTM, c.zone != 0);
    EXPECT_EQ(info.epsgElli, c.ellipsoid);
    EXPECT_EQ(info.epsgProj, c.method);
    EXPECT_EQ(info.mapProj, c.conversion);
    EXPECT_EQ(info.Lagestatus, c.status);
    EXPECT_EQ(joined(info.buLaNameList), c.states);
    EXPECT_EQ(joined(info.buLaNumberList), c.numbers);
    // The list of 16 entries does not depend on the code; it must be whole after a rejected one
    // too.
    EXPECT_EQ(info.buLaCodes.GetCount(), 16);
  }
  // Outer blanks and the tab are cut and the letters raised before the code is stored.
  info.parse(qorString(L" etrs89_utm32\t"));
  EXPECT_EQ(utf8(info.AdvCrs), "ETRS89_UTM32");
}

// Strip 4 has conversion 16264 under both ETRS89 and DE_42-83, so only the ellipsoid, 7019 against
// 7024, keeps ETRS89_3GK4 from finding 2398.
TEST(AdvCrsInfo, Etrs89StripsFindTheirOwnSystems) {
  const CRS::CrsDefs catalogue;
  const struct {
    const wchar_t* code;
    const char* systems;
  } cases[] = {{L"ETRS89_3GK3", "9000000"}, {L"ETRS89_3GK4", ""}, {L"ETRS89_3GK5", ""}, {L"DE_42-83_3GK4", "2398"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(utf8(qorString(c.code)));
    NAS::AdvCrsInfo info;
    ASSERT_TRUE(info.parse(qorString(c.code)));
    const CRS::IntArray found = catalogue.getEquivalentToCrs(info.epsgProj, info.epsgElli, info.mapProj);
    qorArray<int> codes;
    for (int i = 0; i < found.GetCount(); ++i) codes.Add(found[i]);
    EXPECT_EQ(joined(codes), c.systems);
  }
}

TEST(AdvCrsInfo, CatalogueCodesGiveSystemsProjConfirms) {
  const CRS::CrsDefs catalogue;
  std::string input;
  int recognized = 0;
  for (const auto& [code, def] : catalogue.getMap()) {
    const qorString adv = def->toAdvString();
    NAS::AdvCrsInfo info;
    // Entries without an AdV text, or with one the parser rejects, are passed over; the count
    // checked below keeps the test from passing on nothing.
    if (adv.IsEmpty() || !info.parse(adv)) continue;
    ++recognized;
    const CRS::IntArray found = catalogue.getEquivalentToCrs(info.epsgProj, info.epsgElli, info.mapProj);
    EXPECT_GT(found.GetCount(), 0) << utf8(adv);
    for (int i = 0; i < found.GetCount(); ++i) {
      if (found[i] == 9000000) continue;  // the catalogue's own, unknown to EPSG
      // One question per line, system, ellipsoid and conversion, such as "2398 7024 16264". All of
      // them go to a single run of the script.
      input += std::to_string(found[i]) + " " + std::to_string(info.epsgElli) + " " + std::to_string(info.mapProj) + "\n";
    }
  }
  EXPECT_GT(recognized, 5);
  const auto result = qortest::runProgram("/usr/bin/python3 " QOR_SOURCE_DIR "/tests/nas/adapter/projinfo_crs.py", input);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  std::istringstream lines(result.output);
  int checked = 0;
  // The text after the first blank must be OK. Without a blank, find gives npos, which plus 1
  // wraps to 0, so the whole line is compared.
  for (std::string line; std::getline(lines, line); ++checked) EXPECT_EQ(line.substr(line.find(' ') + 1), "OK") << line;
  // As many answers as questions: a script that stops early would otherwise pass, since the loop
  // above checks only the lines that came.
  EXPECT_EQ(checked, static_cast<int>(std::count(input.begin(), input.end(), '\n')));
}

}  // namespace

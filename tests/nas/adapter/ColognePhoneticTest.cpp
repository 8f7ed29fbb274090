// Phonetic keys: the stated cases, and a set of generated names compared with
// a second encoder written here from the published Cologne rules plus this
// system's four differences (no leading 0, initial C until something is
// written, no word breaks, umlauts as base vowels and ß as SS).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nas/adapter/ColognePhonetic.h"

namespace {

struct KeyCase {
  const wchar_t* name;
  const char* key;
};

TEST(ColognePhoneticTest, StatedKeys) {
  const KeyCase cases[] = {
      {L"Mühlweg", "6534"},       {L"Muehlweg", "6534"},     {L"Hauptstraße", "18278"},
      {L"Hauptstrasse", "18278"}, {L"Stadt", "822"},         {L"Statt", "822"},
      {L"Ahornweg", "7634"},      {L"Acla", "45"},           {L"Celle", "85"},
      {L"Cham", "46"},            {L"Phase", "38"},          {L"Pfad", "132"},
      {L"Taxi", "248"},           {L"Lax", "548"},           {L"Lachs", "548"},
      {L"Große Straße", "4788278"}, {L"BAB", "11"},          {L"BHB", "11"},
      {L"BB", "1"},               {L"", ""},                 {L"12 - 34, .", ""},
      {L"Am Markt 12", "6742"},   {L"mühlweg", "6534"},      {L"ÄÖÜ", ""},
  };
  NAS::ColognePhonetic encoder;
  for (const KeyCase& c : cases) EXPECT_STREQ(encoder.getKey(c.name).GetNarrow(), c.key) << qorString(c.name).GetNarrow();
}

TEST(ColognePhoneticTest, EachKeyStartsAfresh) {
  NAS::ColognePhonetic encoder;
  EXPECT_STREQ(encoder.getKey(L"Langweg").GetNarrow(), "56434");
  EXPECT_STREQ(encoder.getKey(L"Kurzweg").GetNarrow(), "47834");
}

TEST(ColognePhoneticTest, NormalizeMapsUmlautsAndSharpS) {
  NAS::ColognePhonetic encoder;
  EXPECT_EQ(encoder.normalize(L"Große Äcker-Öde Über").GetWideText(), L"GROSSE ACKER-ODE UBER");
}

// The published procedure in its usual three steps: a code per letter, then
// runs of equal codes collapsed, then the codes 0 (here also the leading one)
// and the H marker dropped.
std::string referenceKey(const std::wstring& name) {
  std::wstring text;
  for (wchar_t c : name) {
    wchar_t u = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    if (u == L'Ä' || u == L'ä') u = L'A';
    if (u == L'Ö' || u == L'ö') u = L'O';
    if (u == L'Ü' || u == L'ü') u = L'U';
    if (u == L'ß') {
      text += L"SS";
      continue;
    }
    text += u;
  }
  auto in = [](wchar_t c, const std::wstring& set) { return c != 0 && set.find(c) != std::wstring::npos; };
  std::string raw;
  wchar_t before = 0;  // the last letter A to Z
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c < L'A' || c > L'Z') continue;
    const wchar_t after = i + 1 < text.size() ? text[i + 1] : 0;
    const bool nothingWritten = raw.find_first_not_of("0-") == std::string::npos;
    std::string code;
    if (in(c, L"AEIJOUY")) code = "0";
    else if (c == L'H') code = "-";
    else if (c == L'B') code = "1";
    else if (c == L'P') code = after == L'H' ? "3" : "1";
    else if (in(c, L"DT")) code = in(after, L"CSZ") ? "8" : "2";
    else if (in(c, L"FVW")) code = "3";
    else if (in(c, L"GKQ")) code = "4";
    else if (c == L'X') code = in(before, L"CKQ") ? "8" : "48";
    else if (c == L'L') code = "5";
    else if (in(c, L"MN")) code = "6";
    else if (c == L'R') code = "7";
    else if (in(c, L"SZ")) code = "8";
    else if (c == L'C' && nothingWritten) code = in(after, L"AHKLOQRUX") ? "4" : "8";
    else if (c == L'C') code = in(before, L"SZ") ? "8" : in(after, L"AHKOQUX") ? "4" : "8";
    raw += code;
    before = c;
  }
  std::string collapsed;
  for (std::size_t i = 0; i < raw.size(); ++i)
    if (i == 0 || raw[i] != raw[i - 1]) collapsed += raw[i];
  std::string key;
  for (char c : collapsed)
    if (c != '0' && c != '-') key += c;
  return key;
}

TEST(ColognePhoneticTest, GeneratedNamesAgreeWithThePublishedRules) {
  const std::vector<std::wstring> stems = {
      L"Acker", L"Bach",  L"Chemnitz", L"Dachs",  L"Eich",  L"Fuchs", L"Goethe", L"Hexen", L"Ixheim", L"Jäger",
      L"Kirch", L"Lachs", L"Mühl",     L"Nixdorf", L"Öl",   L"Pfaff", L"Quast",  L"Rhein", L"Schütz", L"Xaver"};
  const std::vector<std::wstring> endings = {L"weg",     L"straße", L" Allee", L"platz",   L"-Gasse",
                                             L"ecke 12", L"hof",    L"tzsch",  L"cia",     L"x"};
  NAS::ColognePhonetic encoder;
  int compared = 0;
  for (const std::wstring& stem : stems)
    for (const std::wstring& ending : endings) {
      const std::wstring name = stem + ending;
      EXPECT_EQ(encoder.getKey(name.c_str()).GetNarrowText(), referenceKey(name)) << qorString(name.c_str()).GetNarrow();
      ++compared;
    }
  EXPECT_EQ(compared, 200);
}

}  // namespace

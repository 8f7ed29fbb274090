#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using win::CP_ACP;
using win::CP_UTF8;

TEST(CodePage, AnsiRoundTripsEveryByte) {
  std::string all;
  for (int c = 1; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::wstring wide = win::WideFromAnsi(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(wide[0x80 - 1], L'\u20AC');  // euro sign
  EXPECT_EQ(wide[0xE4 - 1], L'\u00E4');  // a umlaut
  EXPECT_EQ(wide[0x9F - 1], L'\u0178');
  EXPECT_EQ(wide[0x81 - 1], L'\u0081');  // unassigned byte keeps its value
  EXPECT_EQ(win::AnsiFromWide(wide), all);
}

TEST(CodePage, WideOutsideTheCodePageBecomesTheDefaultCharacter) {
  struct Case {
    std::wstring wide;
    const char* defaultChar;
    std::string narrow;
    int usedDefault;
  } cases[] = {
      {L"Stra\u00DFe \u20AC", nullptr,
       "Stra\xDF"
       "e \x80",
       0},
      {L"\u0100x", nullptr, "?x", 1},       // no best fit: A with macron is not "A"
      {L"\u4E2D\U0001F600", "#", "##", 1},  // a character beyond the BMP is one unit
      {L"\u2026\u201C", nullptr, "\x85\x93", 0},
  };
  for (const Case& c : cases) {
    const int length = static_cast<int>(c.wide.size());
    int used = -1;
    const int size = win::WideCharToMultiByte(CP_ACP, 0, c.wide.data(), length, nullptr, 0, c.defaultChar, &used);
    ASSERT_EQ(size, length);
    EXPECT_EQ(used, c.usedDefault) << "measuring";
    std::string out(size, '\0');
    used = -1;
    EXPECT_EQ(win::WideCharToMultiByte(CP_ACP, 0, c.wide.data(), length, out.data(), size, c.defaultChar, &used), size);
    EXPECT_EQ(out, c.narrow);
    EXPECT_EQ(used, c.usedDefault);
  }
}

TEST(CodePage, Win32CallConventions) {
  wchar_t wide[8];
  // -1: zero-terminated, the terminator counts.
  EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8), 4);
  EXPECT_EQ(std::wstring(wide), L"abc");
  // Too small a buffer fails; a length of 0 fails.
  EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 2), 0);
  EXPECT_EQ(win::MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 8), 0);
  char narrow[8];
  EXPECT_EQ(win::WideCharToMultiByte(CP_ACP, 0, L"ab", -1, narrow, 8, nullptr, nullptr), 3);
  EXPECT_STREQ(narrow, "ab");
  EXPECT_EQ(win::WideCharToMultiByte(CP_ACP, 0, L"abc", 3, narrow, 2, nullptr, nullptr), 0);
  // UTF-8 takes no default character.
  int used = 0;
  EXPECT_EQ(win::WideCharToMultiByte(CP_UTF8, 0, L"a", 1, narrow, 8, nullptr, &used), 0);
  EXPECT_EQ(win::MultiByteToWideChar(4711, 0, "a", 1, wide, 8), 0);
}

TEST(CodePage, Utf8) {
  struct Case {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"Brennik f\xC3\xBCr", L"Brennik f\u00FCr"},
      {"\xE2\x82\xAC", L"\u20AC"},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},
      {"a\xFF"
       "b",
       L"a\uFFFD"
       L"b"},                                   // stray byte
      {"\xE2\x82", L"\uFFFD"},                  // cut sequence
      {"\xC0\xAF", L"\uFFFD\uFFFD"},            // overlong form
      {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win::WideFromUtf8(c.utf8), c.wide) << c.utf8;
    if (c.wide.find(L'\uFFFD') == std::wstring::npos) {
      EXPECT_EQ(win::Utf8FromWide(c.wide), c.utf8);
    }
  }
  EXPECT_EQ(win::Utf8FromWide(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}

}  // namespace

#include "platform/win/CrtFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

TEST(CrtFormat, WideFormatTakesWindowsConventions) {
  const long linuxLong = 0x100000005L;  // 64 bits here; %ld prints the 32 a Windows long holds
  EXPECT_EQ(win::FormatWide(L"%s|%hs|%S|%ls", L"w\u00E4", "n\xE4", "S", L"l"), L"w\u00E4|n\u00E4|S|l");
  EXPECT_EQ(win::FormatWide(L"%c%hc%C%lc", L'\u20AC', 'a', '\x80', L'z'), L"\u20ACa\u20ACz");
  EXPECT_EQ(win::FormatWide(L"%ld %lu %ld", linuxLong, 0xFFFFFFFFUL, -7L), L"5 4294967295 -7");
  EXPECT_EQ(win::FormatWide(L"%I64d %I64u %lld", INT64_MIN, UINT64_MAX, 42LL),
            L"-9223372036854775808 18446744073709551615 42");
  EXPECT_EQ(win::FormatWide(L"%I32d %Iu %zu", -3, std::size_t{7}, std::size_t{8}), L"-3 7 8");
  EXPECT_EQ(win::FormatWide(L"%hd %hhu %x %X %o %#x", 70000, 258, 255u, 255u, 8u, 16u), L"4464 2 ff FF 10 0x10");
  EXPECT_EQ(win::FormatWide(L"%.2d:%.2d:%.2d - ", 7, 5, 12), L"07:05:12 - ");
  EXPECT_EQ(win::FormatWide(L"%s%d", L"qorCmd", 250), L"qorCmd250");
}

TEST(CrtFormat, NarrowFormatTakesWindowsConventions) {
  EXPECT_EQ(win::FormatNarrow("%s|%ls|%S|%hs", "n", L"\u00FC\u4E2D", L"S", "h"), "n|\xFC?|S|h");
  EXPECT_EQ(win::FormatNarrow("%c%lc%C", 'a', L'\u00E4', L'\u20AC'), "a\xE4\x80");
  EXPECT_EQ(win::FormatNarrow("%5.1f|%-6d|%06.2f|%+d", 3.14159, 42, -1.5, 3), "  3.1|42    |-01.50|+3");
}

TEST(CrtFormat, WidthPrecisionAndSpecialConversions) {
  EXPECT_EQ(win::FormatWide(L"[%5s][%-5s][%.2s][%05s]", L"ab", L"ab", L"abcdef", L"ab"), L"[   ab][ab   ][ab][000ab]");
  EXPECT_EQ(win::FormatWide(L"[%*d][%-*d][%.*f]", 4, 1, 3, 2, 2, 2.5), L"[   1][2  ][2.50]");
  EXPECT_EQ(win::FormatWide(L"[%*d]", -4, 1), L"[1   ]");
  EXPECT_EQ(win::FormatWide(L"%s", static_cast<const wchar_t*>(nullptr)), L"(null)");
  EXPECT_EQ(win::FormatWide(L"%p", reinterpret_cast<void*>(0xABCDEFull)), L"0000000000ABCDEF");
  EXPECT_EQ(win::FormatWide(L"100%% %g %e", 0.5, 1234.5), L"100% 0.5 1.234500e+03");
  int written = 0;
  EXPECT_EQ(win::FormatWide(L"a%nb%d", &written, 1), L"ab1");
  EXPECT_EQ(written, 0);
  EXPECT_EQ(win::FormatWide(L"%q|%", 1), L"%q|%");
  EXPECT_EQ(win::FormatWide(L"%s", std::wstring(300, L'x').c_str()).size(), 300u);
  EXPECT_EQ(win::FormatWide(L"%300d", 1).size(), 300u);
  EXPECT_EQ(win::FormatWide(nullptr), L"");
}

}  // namespace

#include "foundation/qorString.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(qorString, NarrowAndWideStayInStep) {
  qorString s("abc");
  s.Append(L"d");
  EXPECT_STREQ(s.GetNarrow(), "abcd");
  EXPECT_STREQ(s.GetWide(), L"abcd");
  s += "e";
  s += L'f';
  s += 'g';
  EXPECT_STREQ(s.GetWide(), L"abcdefg");
  EXPECT_STREQ(static_cast<const char*>(s), "abcdefg");
  EXPECT_EQ(s.GetLength(), 7);

  // Umlauts and the euro sign round-trip; text outside Windows-1252 does not.
  qorString umlauts(L"\u00C4\u00D6\u00DC\u00E4\u00F6\u00FC\u00DF \u20AC");
  EXPECT_EQ(umlauts.GetNarrowText(), "\xC4\xD6\xDC\xE4\xF6\xFC\xDF \x80");
  EXPECT_EQ(qorString("\xC4\xD6\xDC\xE4\xF6\xFC\xDF \x80").GetWideText(), umlauts.GetWideText());
  EXPECT_STREQ(qorString(L"\u4E2D\u0100").GetNarrow(), "??");

  // After a narrow assignment, the wide operations see the new text.
  qorString r(L"old");
  r = "xaax";
  EXPECT_EQ(r.Replace(qorString("aa"), qorString(L"b")), 1);
  EXPECT_STREQ(r.GetNarrow(), "xbx");

  qorString copy(r), assigned;
  assigned = r;
  EXPECT_STREQ(copy.GetWide(), L"xbx");
  EXPECT_STREQ(assigned.GetNarrow(), "xbx");
  assigned = assigned;
  EXPECT_STREQ(assigned.GetNarrow(), "xbx");
  EXPECT_STREQ(qorString(static_cast<const char*>(nullptr)).GetWide(), L"");
  EXPECT_STREQ(qorString(static_cast<const wchar_t*>(nullptr)).GetNarrow(), "");
  EXPECT_EQ(qorString(L"\u20AC").GetAcString(), acad::AcString(L"\u20AC"));

  // A counted assignment replaces a narrow text too and keeps what it was given.
  qorString counted("narrow");
  counted.Assign(L"ab\0c\u20AC!", 5);
  EXPECT_EQ(counted.GetWideText(), std::wstring(L"ab\0c\u20AC", 5));
  EXPECT_EQ(counted.GetNarrowText(), std::string("ab\0c\x80", 5));
}

TEST(qorString, Searches) {
  const qorString abcd("abcd"), abcab(L"abcab"), abc("abc");
  struct Case {
    int got, expected;
  } cases[] = {
      {abcd.Find(L"", 2), 2},
      {abcd.Find("b", 5), -1},
      {abcd.Find(L"b", -1), -1},
      {abcd.Find("cd"), 2},
      {abcd.Find(qorString("d"), 1), 3},
      {abcd.Find(L"", 4), 4},
      {abcd.Find(static_cast<const char*>(nullptr)), -1},
      {abcab.ReverseFind(L"ab"), 3},
      {abcab.ReverseFind("ab"), 3},
      {abc.ReverseFind(L""), 3},
      {abc.ReverseFind("x"), -1},
      {qorString("ab").FindOneOf(" \t"), -1},
      {abc.FindOneOf(L""), -1},
      {abc.FindOneOf("xc"), 2},
      {abc.FindOneOf(qorString(L"cb")), 1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(qorString, Comparisons) {
  const qorString abc("abc");
  EXPECT_FALSE(abc == "ABC");
  EXPECT_FALSE(abc == L"ABC");
  EXPECT_TRUE(abc.IsEqual("ABC", false));
  EXPECT_TRUE(abc.IsEqual(qorString(L"ABC"), false));
  EXPECT_FALSE(abc.IsEqual(L"ABC", true));
  EXPECT_TRUE(abc == qorString(L"abc"));
  EXPECT_TRUE(L"abc" == abc);
  EXPECT_TRUE(abc != "abd");
  EXPECT_TRUE(abc < "abd" && abc <= L"abc" && abc > qorString("ab") && abc >= acad::AcString(L"abc"));
  EXPECT_LT(qorString(L"B").Compare(L"a"), 0);  // ordinal: upper case first
  EXPECT_GT(qorString(L"B").CompareNoCase(L"a"), 0);
  EXPECT_LT(qorString("\x7F").Compare("\x80"), 0);  // bytes compare unsigned
  // The classic locale folds A to Z only.
  EXPECT_NE(qorString(L"\u00C4").CompareNoCase(L"\u00E4"), 0);

  EXPECT_TRUE(abc.EndsWith(L"", true));
  EXPECT_TRUE(abc.StartsWith("", false));
  EXPECT_FALSE(qorString("bcd").EndsWith("abcd", true));
  EXPECT_TRUE(abc.StartsWith(L"AB", false));
  EXPECT_FALSE(abc.StartsWith("AB", true));
  EXPECT_TRUE(abc.EndsWith(qorString("BC"), false));

  std::map<qorString, int> ordered{{"b", 2}, {L"a", 1}, {"B", 0}};
  EXPECT_EQ(ordered.begin()->second, 0);
  EXPECT_EQ(ordered.at(qorString(L"a")), 1);
}

TEST(qorString, Replace) {
  struct Case {
    const wchar_t* text;
    const wchar_t* from;
    const wchar_t* to;
    int count;
    const wchar_t* result;
  } cases[] = {
      {L"abc", L"", L"x", 0, L"abc"},    {L"aaaa", L"aa", L"b", 2, L"bb"}, {L"a;b;", L";", nullptr, 2, L"ab"},
      {L"a;b", L";", L";;", 1, L"a;;b"}, {L"abc", L"x", L"y", 0, L"abc"},
  };
  for (const Case& c : cases) {
    qorString wide(c.text), narrow(qorString(c.text).GetNarrow());
    EXPECT_EQ(wide.Replace(c.from, c.to), c.count) << c.text;
    EXPECT_STREQ(wide.GetWide(), c.result);
    const std::string from = qorString(c.from).GetNarrowText();
    const std::string to = qorString(c.to).GetNarrowText();
    EXPECT_EQ(narrow.Replace(from.c_str(), c.to ? to.c_str() : nullptr), c.count) << c.text;
    EXPECT_STREQ(narrow.GetWide(), c.result);
  }
  qorString chars("a.b.c");
  EXPECT_EQ(chars.Replace('.', '.'), 0);
  EXPECT_EQ(chars.Replace('.', ','), 2);
  EXPECT_EQ(chars.Replace(L',', L';'), 2);
  EXPECT_STREQ(chars.GetNarrow(), "a;b;c");
  // The search text may be the string's own text.
  qorString self(L"xy");
  EXPECT_EQ(self.Replace(self.GetWide(), L"z"), 1);
  EXPECT_STREQ(self.GetWide(), L"z");
}

TEST(qorString, MidTrimAndCase) {
  const qorString abcdef("abcdef");
  EXPECT_STREQ(abcdef.Mid(2).GetWide(), L"cdef");
  EXPECT_STREQ(abcdef.Mid(2, -5).GetWide(), L"cdef");
  EXPECT_STREQ(abcdef.Mid(4, 10).GetWide(), L"ef");
  EXPECT_TRUE(abcdef.Mid(7, 1).IsEmpty());
  EXPECT_STREQ(abcdef.Mid(-3, 2).GetWide(), L"ab");

  const qorString padded("  a b \t\r\n");
  EXPECT_STREQ(padded.Trim().GetWide(), L"a b");
  EXPECT_STREQ(padded.TrimLeft().GetWide(), L"a b \t\r\n");
  EXPECT_STREQ(padded.TrimRight().GetWide(), L"  a b");
  EXPECT_STREQ(padded.GetNarrow(), "  a b \t\r\n");

  qorString mixed(L"AbC\u00C4");
  EXPECT_STREQ(mixed.ToLowerCopy().GetWide(), L"abc\u00C4");
  mixed.MakeUpper();
  EXPECT_STREQ(mixed.GetWide(), L"ABC\u00C4");
  mixed.Delete(1, 2);
  EXPECT_STREQ(mixed.GetNarrow(), "A\xC4");
  mixed.Delete(5, 1);
  EXPECT_STREQ(mixed.GetNarrow(), "A\xC4");
  mixed.Empty();
  EXPECT_TRUE(mixed.IsEmpty());
  EXPECT_STREQ(mixed.GetNarrow(), "");
}

TEST(qorString, Format) {
  qorString s("kept");
  s.Format(nullptr);
  s.Format(L"");
  EXPECT_STREQ(s.GetWide(), L"kept");
  s.Format(s.GetWide());
  EXPECT_STREQ(s.GetWide(), L"kept");
  s.Format(L"%s: unable to open <%hs> (%d, %I64d, %ld)", L"_Func", "\xE4", 3, 1LL << 40, 7L);
  EXPECT_STREQ(s.GetWide(), L"_Func: unable to open <\u00E4> (3, 1099511627776, 7)");
  EXPECT_STREQ(s.GetNarrow(), "_Func: unable to open <\xE4> (3, 1099511627776, 7)");
  s.Format(L"%.3f %g", 2.5, 0.25);
  EXPECT_STREQ(s.GetWide(), L"2.500 0.25");
}

TEST(qorString, Concatenation) {
  const qorString a("a"), b(L"b");
  EXPECT_STREQ((a + b).GetNarrow(), "ab");
  EXPECT_STREQ((a + L"\u20AC").GetNarrow(), "a\x80");
  EXPECT_STREQ((L"x" + a).GetWide(), L"xa");
  EXPECT_STREQ((b + "\xE4").GetWide(), L"b\u00E4");
  EXPECT_STREQ(("\xE4" + b).GetWide(), L"\u00E4b");
  qorString twice("ab");
  twice.Append(twice);
  EXPECT_STREQ(twice.GetWide(), L"abab");
}

}  // namespace

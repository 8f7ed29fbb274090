// The system's wide text as the UTF-16 of unixODBC's wide calls: one unit for
// a character of the basic plane, a surrogate pair for one beyond it,
// appended after what the buffer already holds.
#include <gtest/gtest.h>

#include <string>

#include "nas/db/OdbcText.h"

namespace {

TEST(OdbcText, AppendsUtf16AfterWhatIsThere) {
  struct Case {
    const wchar_t* text;
    std::u16string expected;
  } cases[] = {
      {L"", u""},
      {L"INSERT INTO \"ax_a\" VALUES ('x');", u"INSERT INTO \"ax_a\" VALUES ('x');"},
      {L"Müller € ÄÖÜ ß", u"Müller € ÄÖÜ ß"},
      {L"\U0001D11E Schlüssel", u"\U0001D11E Schlüssel"},
      {L"a\U0001F600", u"a\U0001F600"},
      {L"ß\U0001F600x\uFFFF\U00010000", u"ß\U0001F600x\uFFFF\U00010000"},
  };
  for (const Case& c : cases) {
    std::u16string out = u"vorher;";
    NAS::appendOdbcText(out, c.text);
    EXPECT_EQ(out, u"vorher;" + c.expected) << static_cast<int>(&c - cases);
    EXPECT_EQ(NAS::fromOdbcText(reinterpret_cast<const SQLWCHAR*>(out.c_str())).GetWideText(),
              std::wstring(L"vorher;") + c.text);
  }
}

}  // namespace

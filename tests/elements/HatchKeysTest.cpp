// Hatch-pattern keys and their look-up in the kernel's pattern list, which is
// process-wide: every test here uses names of its own.
#include "elements/HatchKeys.h"

#include <gtest/gtest.h>

#include "elements/HatchPatterns.h"
#include "platform/acad/CommandLine.h"

namespace {

// The rows run in order: the second ANSI31 row comes after the kernel's list
// has taken ANSI31 under "System".
TEST(HatchKeys, MakeAndSplit) {
  const struct {
    const wchar_t *category, *name, *key;
    bool registerAsSystem;
    const wchar_t *keyCategory, *keyName;
  } cases[] = {
      {L"Beton", L"Kreuz", L"Beton--Kreuz", false, L"Beton", L"Kreuz"},
      {L"A--B", L"C", L"A--B--C", false, L"A--B", L"C"},  // split at the last separator
      {L"", L"--X", L"--X", false, L"benutzerdefiniert", L"--X"},  // one at the start is no category part
      {L"Gr\u00FCn", L"", L"Gr\u00FCn--", false, L"Gr\u00FCn", L""},
      {L"", L"ANSI31", L"ANSI31", false, L"benutzerdefiniert", L"ANSI31"},
      {L"", L"ANSI31", L"ANSI31", true, L"System", L"ANSI31"},
      {L"", L"ansi31", L"ansi31", false, L"System", L"ansi31"},  // the list compares without case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(acad::toUtf8(c.key));
    const int count = _HatchGetHatchDefCount();
    if (c.registerAsSystem) EXPECT_EQ(_HatchFindPattern(L"System", c.name, true), count + 1);
    EXPECT_EQ(_HatchMakeKey(c.category, c.name), c.key);
    EXPECT_EQ(_HatchKeyGetKategorie(c.key), c.keyCategory);
    EXPECT_EQ(_HatchKeyGetName(c.key), c.keyName);
    EXPECT_EQ(_HatchGetHatchDefCount(), count + (c.registerAsSystem ? 1 : 0)) << "looking up adds nothing";
  }
}

TEST(HatchKeys, PatternListKeepsFileNameForms) {
  EXPECT_EQ(_HatchKeyToFileName(L"Ma\u00DF, 1/2 50%"), L"Ma\u00DF_ 1-2 50Proz");

  const int index = _HatchFindPattern(L"Beton", L"Kies 50%", true);
  EXPECT_GT(index, 0);
  const struct {
    const wchar_t *category, *name;
    bool add;
    int expected;
  } cases[] = {
      {L"Beton", L"Kies 50%", false, index},
      {L"BETON", L"kies 50proz", false, index},  // found in file-name form, without case
      {L"Beton", L"Kies 50%", true, index},      // present: not appended again
      {L"", L"Beton--Kies 50Proz", false, index},
      {L"Beton", L"Kies", false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(_HatchFindPattern(c.category, c.name, c.add), c.expected);

  const int count = _HatchGetHatchDefCount();
  EXPECT_EQ(_HatchFindPattern(L"Beton", L"Kies", true), count + 1);
  EXPECT_EQ(_HatchGetHatchDefCount(), count + 1);
}

}  // namespace

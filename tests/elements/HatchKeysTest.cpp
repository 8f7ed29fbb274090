// Hatch-pattern keys and their look-up in the kernel's pattern list, which is
// process-wide: every test here uses names of its own.
#include "elements/HatchKeys.h"

#include <gtest/gtest.h>

#include "elements/HatchPatterns.h"

namespace {

TEST(HatchKeys, MakeAndSplit) {
  const struct {
    const wchar_t *category, *name, *key;
  } made[] = {
      {L"Beton", L"Kreuz", L"Beton--Kreuz"},
      {L"", L"ANSI31", L"ANSI31"},
      {L"A--B", L"C", L"A--B--C"},
  };
  for (const auto& c : made) EXPECT_EQ(_HatchMakeKey(c.category, c.name), c.key);

  const struct {
    const wchar_t *key, *category, *name;
  } split[] = {
      {L"Beton--Kreuz", L"Beton", L"Kreuz"},
      {L"A--B--C", L"A--B", L"C"},  // at the last separator
      {L"--X", L"benutzerdefiniert", L"--X"},
      {L"Gr\u00FCn--", L"Gr\u00FCn", L""},
      {L"Schraffur-1", L"benutzerdefiniert", L"Schraffur-1"},
  };
  for (const auto& c : split) {
    EXPECT_EQ(_HatchKeyGetKategorie(c.key), c.category);
    EXPECT_EQ(_HatchKeyGetName(c.key), c.name);
  }
}

TEST(HatchKeys, CategoryOfAKeyWithoutSeparatorFromThePatternList) {
  EXPECT_EQ(_HatchKeyGetKategorie(L"ANSI31"), L"benutzerdefiniert");
  const int count = _HatchGetHatchDefCount();
  EXPECT_EQ(_HatchKeyGetKategorie(L"ANSI31"), L"benutzerdefiniert");
  EXPECT_EQ(_HatchGetHatchDefCount(), count);  // looking does not add

  const int index = _HatchFindPattern(L"System", L"ANSI31", true);
  EXPECT_EQ(index, count + 1);
  EXPECT_EQ(_HatchKeyGetKategorie(L"ANSI31"), L"System");
  EXPECT_EQ(_HatchKeyGetKategorie(L"ansi31"), L"System");  // without regard to case
  EXPECT_EQ(_HatchKeyGetKategorie(L"--ANSI31"), L"benutzerdefiniert");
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

// Category-qualified names: splitting record names and composing them again.
#include "elements/CategoryNames.h"

#include <gtest/gtest.h>

namespace {

TEST(CategoryNames, SplitAndCompose) {
  const struct {
    const char *recordName, *kategorie, *name;
    bool composesBack;  // composing the parts gives the record name again
  } cases[] = {
      {"[Kanal]Schacht", "Kanal", "Schacht", true},
      {"Schacht", "System", "Schacht", false},  // composing "System" brackets it
      {"[]Schacht", "", "Schacht", false},      // an empty category composes the bare name
      {"[A]B]C", "A]B", "C", true},             // the name starts after the last "]"
      {"[Kanal", "System", "[Kanal", false},    // no closing bracket
      {"x[Kanal]Schacht", "System", "x[Kanal]Schacht", false},
      {"]Kanal[Schacht", "System", "]Kanal[Schacht", false},
      {"[Kanal]", "Kanal", "", true},
      {"", "System", "", false},
      {"[Stra\xDF" "e]Gr\xFCn", "Stra\xDF" "e", "Gr\xFCn", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recordName);
    EXPECT_EQ(_KategorieNameGetKategorie(c.recordName), c.kategorie);
    EXPECT_EQ(_KategorieNameGetName(c.recordName), c.name);
    EXPECT_EQ(_ComposeKategorieName(c.kategorie, c.name) == c.recordName, c.composesBack);
  }
}

TEST(CategoryNames, ComposingSystemBracketsItAndSplitsBack) {
  EXPECT_EQ(_ComposeKategorieName(L"", L"Schacht"), L"Schacht");
  const qorString system = _ComposeKategorieName(cSystemKategorie, L"gestrichelt");
  EXPECT_EQ(system, L"[System]gestrichelt");
  EXPECT_EQ(_KategorieNameGetKategorie(system), L"System");
  EXPECT_EQ(_KategorieNameGetName(system), L"gestrichelt");
}

}  // namespace

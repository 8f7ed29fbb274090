/*
 * Checks how numbers become text with English or German punctuation, once through a formatting
 * function and once through locale facets set on streams. The function must give the same text
 * whatever the global locale is.
 */
#include "foundation/qorFormat.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(FormatDouble, Texts) {
  // A negative number of decimals drops trailing zeros but keeps one decimal, so 100 gives 100.0.
  // A width of 20 adds no blanks. Grouping leaves the decimals alone and puts no separator behind
  // a minus sign.
  struct Case {
    double value;
    int width, decimals;
    bool local, grouping;
    const char* text;
  } cases[] = {
      {1.5, -1, -1, false, false, "1.5"},
      {2.0, -1, -1, false, false, "2.0"},
      {100, -1, -1, false, false, "100.0"},
      {1.25, -1, -1, false, false, "1.25"},
      {0.1, -1, -1, false, false, "0.1"},
      {1.0 / 3.0, -1, -1, false, false, "0.3333333333333"},
      {1234.5, -1, 2, false, false, "1234.50"},
      {1234.5, -1, 2, false, true, "1,234.50"},
      {1234.5, -1, 2, true, true, "1.234,50"},
      {1234.5, -1, 2, true, false, "1234,50"},
      {-1234567.25, -1, 2, true, true, "-1.234.567,25"},
      {0.0174532925199433, -1, 16, false, false, "0.0174532925199433"},
      {0.0174532925199433, -1, 16, false, true, "0.0174532925199433"},
      {1234.5, 20, 1, false, false, "1234.5"},
      {123456, -1, 0, false, true, "123,456"},
      {-123.0, -1, -1, true, true, "-123,0"},
      {5e15, -1, 12, false, false, "5000000000000000.000000000000"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(_FormatDouble(c.value, c.width, c.decimals, c.local, c.grouping).GetNarrow(), c.text) << c.text;
}

TEST(FormatDouble, IndependentOfTheProcessLocale) {
  const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new fmtLoc(true)));
  EXPECT_STREQ(_FormatDouble(1234.5, -1, 2, false, false).GetNarrow(), "1234.50");
  // Put back for the tests that follow, since the global locale belongs to the whole process.
  std::locale::global(saved);
}

TEST(FormatDouble, FacetsPunctuateStreams) {
  std::ostringstream out;
  out.imbue(std::locale(std::locale::classic(), new fmtLoc(true)));
  // Fixed notation with one decimal prevents rounding to 1.2e+04.
  out.setf(std::ios::fixed);
  out.precision(1);
  out << 12345.5;
  EXPECT_EQ(out.str(), "12.345,5");
  std::ostringstream plain;
  plain.imbue(std::locale(std::locale::classic(), new fmtDef(false)));
  plain << 12345;
  EXPECT_EQ(plain.str(), "12345");
}

}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "foundation/qorNumberText.h"
#include "foundation/qorString.h"

namespace {

constexpr double kDefault = -999.0;

TEST(qorStringNumbers, ToDouble) {
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {" 1.234,5 ", 1234.5}, {"1,234.5", 1234.5}, {"1,5", 1.5},        {"1.234", 1.234}, {"+7", 7},
      {"-0,5", -0.5},        {"2,5E-3", 0.0025},  {"1e+2", 100},       {"e5", kDefault}, {"1e", kDefault},
      {"12a", kDefault},     {"abc", kDefault},   {"", kDefault},      {"1.2.3", 1.2},   {"-", kDefault},
      {"5-", kDefault},      {".5", 0.5},         {"1 000", kDefault}, {"+.5", 0.5},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(qorString(c.text).ToDouble(kDefault), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(qorString(qorString(c.text).GetWide()).ToDouble(kDefault), c.expected) << c.text << " (wide)";
  }
}

// A piece of text read in place gives the very double that the string gives,
// the shortcut for plain decimals included.
TEST(qorStringNumbers, TextToDoubleReadsAsToDouble) {
  const char* texts[] = {" 1.234,5 ",
                         "1,5",
                         "+7",
                         "-0,5",
                         "2,5E-3",
                         "e5",
                         "12a",
                         "",
                         "1.2.3",
                         "-",
                         "5-",
                         ".5",
                         "5.",
                         "+.5",
                         "-0",
                         "-0.0",
                         "007.250",
                         "1-2",
                         "+-1",
                         "--1",
                         "350123.456",
                         "5600000.125",
                         "9007199254740991",
                         "9007199254740993",
                         "0.1234567890123456789",
                         "1e400",
                         "1e-400",
                         "0.00000000000000000000001",
                         "123456789012345678901234567890",
                         "nan",
                         "inf",
                         "1\v"};
  for (const char* text : texts) {
    const double expected = qorString(text).ToDouble(kDefault);
    const double read = _TextToDouble(text, kDefault);
    EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << " " << read << " " << expected;
  }
  std::mt19937_64 random(7);
  std::uniform_int_distribution<long long> whole(-99999999999, 99999999999);
  std::uniform_int_distribution<int> decimals(0, 9);
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::to_string(whole(random));
    const int places = decimals(random);
    if (places > 0) text.insert(text.size() - std::min<std::size_t>(places, text.size() - 1), ".");
    const double expected = qorString(text.c_str()).ToDouble(kDefault);
    const double read = _TextToDouble(text, kDefault);
    ASSERT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text;
  }
}

TEST(qorStringNumbers, ToIntegers) {
  struct Case {
    const char* text;
    int asInt;
    unsigned asUInt;
  } cases[] = {
      {" +42 ", 42, 42}, {"-42", -42, 7},       {"4.2", 7, 7},
      {"-", 7, 7},       {"-1", -1, 7},         {"17", 17, 17},
      {"", 7, 7},        {"99999999999", 7, 7}, {"4294967295", 7, 4294967295u},
  };
  for (const Case& c : cases) {
    const qorString text(c.text);
    EXPECT_EQ(text.ToInt(7), c.asInt) << c.text;
    EXPECT_EQ(text.ToLong(7), c.asInt) << c.text;
    EXPECT_EQ(text.ToUInt(7), c.asUInt) << c.text;
    EXPECT_EQ(text.ToULong(7), c.asUInt) << c.text;
  }
  EXPECT_EQ(qorString("-2147483648").ToInt(), INT_MIN);
}

TEST(qorStringNumbers, ToBool) {
  struct Case {
    const wchar_t* text;
    int expected;  // 1 true, 0 false, -1 the default
  } cases[] = {
      {L"Ja", 1}, {L"YES", 1},    {L"1", 1},      {L"t", 1}, {L"TRUE", 1},     {L"y", 1},
      {L"j", 1},  {L"Nein", 0},   {L"f", 0},      {L"0", 0}, {L"FALSE", 0},    {L"no", 0},
      {L"N", 0},  {L" true", -1}, {L"maybe", -1}, {L"", -1}, {L"j\u00E4", -1},
  };
  for (const Case& c : cases) {
    const qorString text(c.text);
    EXPECT_EQ(text.ToBool(false), c.expected == 1) << text.GetNarrow();
    EXPECT_EQ(text.ToBool(true), c.expected != 0) << text.GetNarrow();
    EXPECT_EQ(qorString(text.GetNarrow()).ToBool(true), c.expected != 0) << text.GetNarrow();
  }
}

TEST(qorStringNumbers, Classification) {
  EXPECT_TRUE(qorString("+").IsInteger());
  EXPECT_FALSE(qorString("").IsInteger());
  EXPECT_TRUE(qorString(" 12 ").IsInteger());
  EXPECT_FALSE(qorString("1a").IsInteger());
  EXPECT_FALSE(qorString("1-").IsInteger());
  EXPECT_TRUE(qorString("").IsAlpha());
  EXPECT_TRUE(qorString(" abcXYZ ").IsAlpha());
  EXPECT_FALSE(qorString("ab1").IsAlpha());
  EXPECT_FALSE(qorString(L"\u00E4").IsAlpha());  // the classic locale knows A to Z only
}

TEST(qorStringNumbers, FromNumbers) {
  EXPECT_STREQ(qorString::FromBool(false).GetNarrow(), "false");
  EXPECT_STREQ(qorString::FromBool(true).GetNarrow(), "true");
  EXPECT_STREQ(qorString::FromInt(-5).GetNarrow(), "-5");
  EXPECT_STREQ(qorString::FromLong(INT32_MIN).GetNarrow(), "-2147483648");
  EXPECT_STREQ(qorString::FromInt64(INT64_MIN).GetNarrow(), "-9223372036854775808");
  EXPECT_STREQ(qorString::FromUInt(4000000000u).GetNarrow(), "4000000000");
  EXPECT_STREQ(qorString::FromULong(UINT32_MAX).GetNarrow(), "4294967295");
  EXPECT_STREQ(qorString::FromUInt64(UINT64_MAX).GetNarrow(), "18446744073709551615");
}

TEST(qorStringNumbers, Normalize) {
  struct Case {
    const char* text;
    bool decimalOk;
    const char* decimal;
    bool integerOk;
    const char* integer;
    bool numberOk;
    const char* number;
  } cases[] = {
      {"x1", false, "", false, "", false, "x1"},
      {"1ex", false, "", false, "", false, "1ex"},
      {"a.bbb,cc", false, "", false, "", false, "a.bbb,cc"},
      {"1.234,56", true, "1234.56", false, "", true, "1234.56"},
      {"1,234.56", true, "1234.56", false, "", true, "1234.56"},
      {" +12 ", true, "+12", true, "12", true, "+12"},
      {"-3", true, "-3", true, "-3", true, "-3"},
      {"2,5E-3", false, "", false, "", true, "2.5e-3"},
      {"", false, "", false, "", false, ""},
  };
  for (const Case& c : cases) {
    qorString decimal(c.text), integer(c.text), number(c.text);
    EXPECT_EQ(decimal.NormalizeDecimal(), c.decimalOk) << c.text;
    EXPECT_STREQ(decimal.GetNarrow(), c.decimal) << c.text;
    EXPECT_EQ(integer.NormalizeInteger(), c.integerOk) << c.text;
    EXPECT_STREQ(integer.GetNarrow(), c.integer) << c.text;
    EXPECT_EQ(number.NormalizeNumber(), c.numberOk) << c.text;
    EXPECT_STREQ(number.GetNarrow(), c.number) << c.text;
  }
}

}  // namespace

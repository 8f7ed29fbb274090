/*
 * Checks the conversions between angles in radians and degree-minute-second texts in both
 * directions, mostly through tables of inputs and expected results. Texts are built by folding the
 * angle into its range and rounding the seconds with a carry. They are read back by a parser that
 * accepts even 60 seconds, while separate checks judge the range and the hemisphere letter.
 * Failure shows as an empty text, the text 0, the number 0.0 or a false result, depending on the
 * function.
 */
#include "crs/math/CrsMath.h"

#include <gtest/gtest.h>

#include "crs/math/MapMath.h"

namespace {

// Expected texts are written with \u00B0 for the degree sign; the narrow copy holds 0xB0.
qorString text(const wchar_t* s) { return qorString(s); }

TEST(CrsMathTest, RadiansToDmshText) {
  // Folding, worked through: latitude 100° becomes 180 - 100 = 80° north and 200° becomes 180 -
  // 200 = -20°, so 20° south; longitude 190° becomes 190 - 360 = -170°, so 170° west. The seconds
  // 59.9996 round to 60.000 at three decimals and carry to 10°30', but stay as they are at four.
  // Decimals -1 and 6 lie outside the accepted range and give an empty text.
  struct Case {
    bool latitude;
    double degrees;
    int decimals;
    const wchar_t* expected;
  } cases[] = {
      {true, 52.5, 3, L"52\u00B030'0.000\"N"},
      {true, 52.5, 0, L"52\u00B030'0\"N"},
      {false, -7.4395833333, 3, L"7\u00B026'22.500\"W"},
      {true, -33.25, 1, L"33\u00B015'0.0\"S"},
      // Beyond the pole a latitude folds back over it.
      {true, 100, 3, L"80\u00B00'0.000\"N"},
      {true, 200, 0, L"20\u00B00'0\"S"},
      // A longitude past 180 degrees east is west.
      {false, 190, 3, L"170\u00B00'0.000\"W"},
      {false, 180, 0, L"180\u00B00'0\"E"},
      {false, -350, 0, L"10\u00B00'0\"E"},
      // Seconds that round up carry into minutes and degrees, never read 60.
      {true, 52.99999999, 3, L"53\u00B00'0.000\"N"},
      {true, 10 + 29.0 / 60 + 59.9996 / 3600, 3, L"10\u00B030'0.000\"N"},
      {true, 10 + 29.0 / 60 + 59.9996 / 3600, 4, L"10\u00B029'59.9996\"N"},
      {true, 52.5, -1, L""},
      {false, 52.5, 6, L""},
  };
  for (const Case& c : cases) {
    const double rad = MapMath::degToRad(c.degrees);
    const qorString result = c.latitude ? CrsMath::conv_LatRad_To_DmshStr(rad, c.decimals)
                                        : CrsMath::conv_LonRad_To_DmshStr(rad, c.decimals);
    EXPECT_EQ(result, text(c.expected)) << c.degrees << " / " << c.decimals;
  }
  EXPECT_EQ(CrsMath::conv_Rad_To_DmsStr(MapMath::degToRad(-12.5), 2), text(L"12\u00B030'0.00\""));
  EXPECT_EQ(CrsMath::conv_Rad_To_DmsStr(1.0, 6), text(L""));
}

TEST(CrsMathTest, FormattingParts) {
  EXPECT_EQ(CrsMath::conv_DMSH_To_DmshStr(12, 3, 4.5, L"s", 1), text(L"12\u00B03'4.5\"S"));
  EXPECT_EQ(CrsMath::conv_DMSH_To_DmshStr(12, 3, 4.5, L"x", 1), text(L"12\u00B03'4.5\"?"));
  EXPECT_EQ(CrsMath::conv_DMSH_To_DmshStr(12, 3, 4.5, L"", 1), text(L"12\u00B03'4.5\"?"));
  // Decimals are clamped by the formatters.
  EXPECT_EQ(CrsMath::format_DmsStr(1, 2, 3.25, L"", -1), text(L"1\u00B02'3\""));
  EXPECT_EQ(CrsMath::format_DmsStr(1, 2, 3.25, L"E", 6), text(L"1\u00B02'3.25000\"E"));
  // 59.96 rounds to 60.0 at one decimal, which fills minute 59 and in turn the degree: 1°59'
  // becomes 2°0'.
  EXPECT_EQ(CrsMath::format_DmsStr(1, 59, 59.96, L"", 1), text(L"2\u00B00'0.0\""));
  // The narrow text carries the degree sign as the ANSI byte 0xB0.
  const qorString narrow = CrsMath::format_DmsStr(1, 2, 3, L"", 0);
  // Index 1 follows the single digit 1. Where char is signed the byte 0xB0 is negative, so it has
  // to be cast before comparing.
  EXPECT_EQ(static_cast<unsigned char>(static_cast<const char*>(narrow)[1]), 0xB0);
}

TEST(CrsMathTest, ParseDmshText) {
  // The parser judges form more than range: 60 seconds pass and a missing letter gives 0, whereas
  // minutes or seconds without their closing mark are refused. Blank input counts as an angle of
  // zero.
  struct Case {
    const wchar_t* input;
    bool ok;
    int deg, min;
    double sec;
    char hemisphere;
  } cases[] = {
      {L"12\u00B0N", true, 12, 0, 0, 'N'},
      {L"12\u00B030N", false, 0, 0, 0, 0},
      {L"-12\u00B0N", false, 0, 0, 0, 0},
      {L"52 \u00B0 30 ' 15,5 \" n", true, 52, 30, 15.5, 'N'},
      {L"45\u00B00'0\"", true, 45, 0, 0, 0},
      {L"", true, 0, 0, 0, 0},
      {L"   ", true, 0, 0, 0, 0},
      {L"1234\u00B00'0\"N", false, 0, 0, 0, 0},
      {L"12\u00B0123'0\"N", false, 0, 0, 0, 0},
      {L"12\u00B0N x", false, 0, 0, 0, 0},
      {L"12\u00B030'15.", false, 0, 0, 0, 0},
      {L"12\u00B030'15.5", false, 0, 0, 0, 0},
      {L"12\u00B030'60\"N", true, 12, 30, 60, 'N'},
      {L"7\u00B026'22.5\"w", true, 7, 26, 22.5, 'W'},
      {L"30'E", true, 0, 30, 0, 'E'},
      {L"12\u00B0X", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CrsMath::ParsedAngle a;
    EXPECT_EQ(CrsMath::parse_DmshStr(c.input, a), c.ok) << qorString(c.input).operator const char*();
    if (!c.ok) continue;
    EXPECT_EQ(a.degrees, c.deg);
    EXPECT_EQ(a.minutes, c.min);
    EXPECT_DOUBLE_EQ(a.seconds, c.sec);
    EXPECT_EQ(a.hemisphere, c.hemisphere);
  }
}

TEST(CrsMathTest, TextToRadiansAndChecks) {
  EXPECT_DOUBLE_EQ(CrsMath::conv_LatDMSH_To_Rad(L"52\u00B030'0\"S"), -MapMath::degToRad(52.5));
  EXPECT_DOUBLE_EQ(CrsMath::conv_LonDMSH_To_Rad(L"7\u00B026'22.5\"W"), -MapMath::degToRad(7.4395833333333333));
  // Here 0.0 answers an unfit letter, yet it is also the true value of 0°. To tell a wrong text
  // from a real zero, use the isValid checks.
  EXPECT_DOUBLE_EQ(CrsMath::conv_LatDMSH_To_Rad(L"52\u00B030'0\"E"), 0.0);
  EXPECT_DOUBLE_EQ(CrsMath::conv_LatDMSH_To_Rad(L""), 0.0);
  EXPECT_DOUBLE_EQ(CrsMath::conv_DmsStr_To_Rad(L"90\u00B00'0\""), M_PI / 2);
  EXPECT_DOUBLE_EQ(CrsMath::conv_DmsStr_To_Rad(L"90\u00B00'0\"N"), 0.0);

  // 12°30'60" parses yet fails all three checks. A letter is refused for a plain angle; without
  // one, 0°0'12" still passes as latitude and longitude but 1°0'0" does not.
  struct Check {
    const wchar_t* input;
    bool lat, lon, angle;
  } checks[] = {
      {L"", true, true, true},
      {L"52\u00B030'0\"N", true, false, false},
      {L"12\u00B030'60\"N", false, false, false},
      {L"90\u00B00'0\"N", false, false, false},
      {L"90\u00B00'0\"W", false, true, false},
      {L"179\u00B059'59.9\"E", false, true, false},
      {L"0\u00B00'12\"", true, true, true},
      {L"1\u00B00'0\"", false, false, true},
  };
  for (const Check& c : checks) {
    EXPECT_EQ(CrsMath::isValid_LatDmshStr(c.input), c.lat) << qorString(c.input).operator const char*();
    EXPECT_EQ(CrsMath::isValid_LonDmshStr(c.input), c.lon) << qorString(c.input).operator const char*();
    EXPECT_EQ(CrsMath::isValid_AngleDmsStr(c.input), c.angle) << qorString(c.input).operator const char*();
  }
}

TEST(CrsMathTest, TextToParts) {
  const qorString angle = L"52\u00B030'15,25\"N";
  EXPECT_EQ(CrsMath::conv_DmshStr_To_DegStr(angle), text(L"52"));
  EXPECT_EQ(CrsMath::conv_DmshStr_To_MinStr(angle), text(L"30"));
  // 15.25 at one decimal gives 15.2, not 15.3; the nine decimals asked for next are limited to
  // five.
  EXPECT_EQ(CrsMath::conv_DmshStr_To_SecStr(angle, 1), text(L"15.2"));
  EXPECT_EQ(CrsMath::conv_DmshStr_To_SecStr(angle, 9), text(L"15.25000"));
  EXPECT_EQ(CrsMath::conv_DmshStr_To_HemStr(angle), text(L"N"));
  EXPECT_EQ(CrsMath::conv_DmshStr_To_HemStr(L"45\u00B0"), text(L""));
  EXPECT_EQ(CrsMath::conv_DmshStr_To_DegStr(L"bad"), text(L"0"));
  EXPECT_EQ(CrsMath::conv_DmshStr_To_SecStr(L"bad", 2), text(L"0"));
}

TEST(CrsMathTest, NumericPartsUseTheFoldingFormulas) {
  const double lat = MapMath::degToRad(52.5);
  EXPECT_NEAR(CrsMath::conv_Rad_To_LatDegDbl(lat), 52.5, 1e-6);
  EXPECT_NEAR(CrsMath::conv_Rad_To_LatMinDbl(lat), 30.0, 1e-3);
  // -190° folds to -190 + 360 = 170°.
  EXPECT_NEAR(CrsMath::conv_Rad_To_LonDegDbl(MapMath::degToRad(-190)), 170.0, 1e-9);
  // The sign is dropped here: the 0.25 of a degree is 0.25 * 60 = 15 minutes.
  EXPECT_NEAR(CrsMath::conv_Rad_To_MinDbl(MapMath::degToRad(-1.25)), 15.0, 1e-9);
  EXPECT_NEAR(CrsMath::conv_Rad_To_SecDbl(MapMath::degToRad(1.0 + 1.0 / 60 + 30.0 / 3600)), 30.0, 1e-7);
}

}  // namespace

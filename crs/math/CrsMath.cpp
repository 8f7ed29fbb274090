/*
 * Converts angles in radians to degree-minute-second texts and back, and checks or takes apart
 * such texts. On the way out a latitude or longitude is folded into range, counted in whole units
 * of the last decimal and passed to format_DmsStr, which also serves fields supplied ready-made.
 * On the way in every text goes through parse_DmshStr, which checks only grammar and digit counts;
 * ranges and the fitting hemisphere letter are left to its callers. Failures show in the returned
 * value alone: an empty text, "0", 0.0 or false.
 */
#include "crs/math/CrsMath.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "crs/math/MapMath.h"

namespace CrsMath {

namespace {

constexpr int MAX_DECIMALS = 5;
constexpr unsigned char DEGREE_SIGN = 0xB0;

int clampDecimals(int decimals) { return decimals < 0 ? 0 : decimals > MAX_DECIMALS ? MAX_DECIMALS : decimals; }

// The cast turns a negative count into a huge unsigned one, so a single comparison refuses both
// ends.
bool decimalsInRange(int decimals) { return static_cast<unsigned>(decimals) <= MAX_DECIMALS; }

// Degree parts of an angle. The offset (1e-8 radians for latitudes, 1e-11 for
// longitudes) keeps floor from dropping a unit that the value holds to rounding.
struct Parts {
  // Degrees and minutes keep their fractions: 10.51 degrees gives about 10.51, 30.6 and 36. A
  // caller that wants whole fields has to cut them itself.
  double degrees, minutes, seconds;
};

Parts splitDegrees(double folded, double offset) {
  // The offset points away from zero, so that it enlarges the magnitude on either side; the sign
  // is dropped afterwards.
  const double s = folded < 0.0 ? -1.0 : 1.0;
  const double d = std::fabs(MapMath::radToDeg(folded + s * offset));
  const double m = (d - std::floor(d)) * 60.0;
  return {d, m, (m - std::floor(m)) * 60.0};
}

Parts latitudeParts(double rad) { return splitDegrees(MapMath::asinClamped(std::sin(rad)), 1e-8); }
// The arc cosine yields 0 to pi, so east and west give the same parts, and 190 degrees counts as
// 170.
Parts longitudeParts(double rad) { return splitDegrees(MapMath::acosClamped(std::cos(rad)), 1e-11); }

// An unsigned angle in degrees as a text, rounded once at the requested precision,
// so that the seconds never read 60 and no offset shows in the last digits.
qorString formatUnsignedDegrees(double degrees, const wchar_t* suffix, int decimals) {
  if (!std::isfinite(degrees)) return qorString();
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  // Counting in units of the last decimal makes every carry plain integer division: 29.9999999
  // degrees at 2 decimals is 10799999.964 units, rounds to 10800000 and splits into 30, 0 and
  // 0.00.
  const int64_t units = std::llround(std::fabs(degrees) * 3600.0 * static_cast<double>(scale));
  const int64_t perMinute = 60 * scale, perDegree = 3600 * scale;
  const int deg = static_cast<int>(units / perDegree);
  const int min = static_cast<int>((units % perDegree) / perMinute);
  const double sec = static_cast<double>(units % perMinute) / static_cast<double>(scale);
  return format_DmsStr(deg, min, sec, suffix, decimals);
}

}  // namespace

double conv_Rad_To_LatDegDbl(double rad) { return latitudeParts(rad).degrees; }
double conv_Rad_To_LatMinDbl(double rad) { return latitudeParts(rad).minutes; }
double conv_Rad_To_LatSecDbl(double rad) { return latitudeParts(rad).seconds; }
double conv_Rad_To_LonDegDbl(double rad) { return longitudeParts(rad).degrees; }
double conv_Rad_To_LonMinDbl(double rad) { return longitudeParts(rad).minutes; }
double conv_Rad_To_LonSecDbl(double rad) { return longitudeParts(rad).seconds; }

// Neither folds nor adds an offset, unlike the latitude and longitude versions.
double conv_Rad_To_MinDbl(double rad) {
  const double d = std::fabs(MapMath::radToDeg(rad));
  return (d - std::floor(d)) * 60.0;
}

double conv_Rad_To_SecDbl(double rad) {
  const double m = conv_Rad_To_MinDbl(rad);
  return (m - std::floor(m)) * 60.0;
}

// A latitude beyond a pole is folded back over it (100 degrees is 80 N); the letter
// follows the folded value.
qorString conv_LatRad_To_DmshStr(double rad, int decimals) {
  if (!decimalsInRange(decimals)) return qorString();
  const double folded = MapMath::asinClamped(std::sin(rad));
  return formatUnsignedDegrees(MapMath::radToDeg(folded), folded < 0.0 ? L"S" : L"N", decimals);
}

// A longitude is taken into -180..180 degrees first, so that 190 degrees reads 170 W.
qorString conv_LonRad_To_DmshStr(double rad, int decimals) {
  if (!decimalsInRange(decimals)) return qorString();
  // The nearest whole number of turns is taken off, which leaves a signed value whose sign picks
  // the letter; fmod would leave 190 degrees positive.
  const double folded = std::remainder(rad, MapMath::TWO_PI);
  return formatUnsignedDegrees(MapMath::radToDeg(folded), folded < 0.0 ? L"W" : L"E", decimals);
}

// The angle is not folded, so 370 degrees reads 370, and the text shows the magnitude only.
qorString conv_Rad_To_DmsStr(double rad, int decimals) {
  if (!decimalsInRange(decimals)) return qorString();
  return formatUnsignedDegrees(MapMath::radToDeg(rad), L"", decimals);
}

qorString conv_DMSH_To_DmshStr(int deg, int min, double sec, qorString hemisphere, int decimals) {
  static const wchar_t* const letters[] = {L"N", L"S", L"E", L"W"};
  // Stays when the hemisphere matches none of the four letters; parse_DmshStr refuses a text that
  // ends in it.
  const wchar_t* letter = L"?";
  for (const wchar_t* l : letters)
    if (hemisphere.IsEqual(l, false)) letter = l;
  return format_DmsStr(deg, min, sec, letter, decimals);
}

// Seconds that round up to 60 at the chosen precision carry into the minutes, and
// 60 minutes into the degrees.
qorString format_DmsStr(int deg, int min, double sec, qorString suffix, int decimals) {
  const int n = clampDecimals(decimals);
  const double scale = std::pow(10.0, n);
  // With 2 decimals, 10 degrees 59' 59.996" becomes 11 degrees 0' 0.00". Seconds passed in as 60
  // or more are not carried.
  if (sec < 60.0 && std::round(sec * scale) >= 60.0 * scale) {
    sec = 0.0;
    if (++min == 60) {
      min = 0;
      ++deg;
    }
  }
  wchar_t format[] = L"%d\u00B0%d'%.nf\"%s";
  // Index 8 is the n of the precision; the clamp to 0..5 keeps it a single digit.
  format[8] = static_cast<wchar_t>(L'0' + n);
  qorString text;
  text.Format(format, deg, min, sec, static_cast<const wchar_t*>(suffix));
  // The formatting may write the locale's decimal comma; the texts carry a point.
  text.Replace(L",", L".");
  return text;
}

// Expects unsigned fields, with the sign applied to the result: -10 degrees and 30 minutes would
// add up to -9.5.
double conv_DMS_To_Rad(int deg, int min, double sec) { return MapMath::degToRad(min / 60.0 + deg + sec / 3600.0); }

// Grammar: degrees and the degree sign, minutes and an apostrophe, seconds (a point
// or comma as decimal separator) and a double quote, then a hemisphere letter; each
// field may be left out, blanks may stand before any mark, and a letter may follow
// only a closed field.
bool parse_DmshStr(qorString text, ParsedAngle& parsed) {
  // Reset first, so that a refused text leaves zeros and no letter. An empty text is accepted with
  // the same values.
  parsed = ParsedAngle();
  const qorString trimmed = text.Trim();
  if (trimmed.IsEmpty()) return true;
  const char* p = trimmed;
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto skipBlanks = [&p]() {
    while (*p == ' ' || *p == '\t') ++p;
  };
  // Digits wait in the buffer until a mark claims them, which is how a field can be left out: in
  // 5' the first loop reads the 5, no degree sign follows, and the apostrophe takes it as minutes.
  std::string buffer, degText, minText, secText;
  while (isDigit(*p)) buffer += *p++;
  skipBlanks();
  // Where char is signed this byte is negative and would never equal 0xB0 without the cast.
  if (static_cast<unsigned char>(*p) == DEGREE_SIGN) {
    ++p;
    degText.swap(buffer);
  }
  skipBlanks();
  while (isDigit(*p)) buffer += *p++;
  skipBlanks();
  if (*p == '\'') {
    ++p;
    minText.swap(buffer);
  }
  skipBlanks();
  while (isDigit(*p)) buffer += *p++;
  if (*p == '.' || *p == ',') {
    ++p;
    buffer += '.';
    if (*p == 0) return false;
    while (isDigit(*p)) buffer += *p++;
  }
  skipBlanks();
  if (*p == '"') {
    ++p;
    secText.swap(buffer);
  }
  skipBlanks();
  char letter = 0;
  if (*p != 0) {
    const char upper = (*p >= 'a' && *p <= 'z') ? static_cast<char>(*p - 'a' + 'A') : *p;
    // Digits still in the buffer belong to a field without its mark, and nothing may follow the
    // letter.
    if (!buffer.empty() || (upper != 'N' && upper != 'S' && upper != 'E' && upper != 'W') || p[1] != 0) return false;
    letter = upper;
  } else if (!buffer.empty()) {
    return false;
  }
  // The limits also keep std::stoi from overflowing. Values such as 999 degrees or 99 minutes
  // still pass here.
  if (degText.size() > 3 || minText.size() > 2) return false;
  parsed.degrees = degText.empty() ? 0 : std::stoi(degText);
  parsed.minutes = minText.empty() ? 0 : std::stoi(minText);
  // A lone point before the quote counts as zero, since std::stod would throw on it.
  parsed.seconds = secText.empty() || secText == "." ? 0.0 : std::stod(secText);
  parsed.hemisphere = letter;
  return true;
}

bool parse_DmshStr(qorString text) {
  ParsedAngle parsed;
  return parse_DmshStr(text, parsed);
}

namespace {

double signedRadians(const qorString& text, char positive, char negative) {
  ParsedAngle a;
  // A missing or foreign letter gives 0.0 just as an unreadable text does, so the result alone
  // cannot tell a failure from a true zero.
  if (!parse_DmshStr(text, a) || (a.hemisphere != positive && a.hemisphere != negative)) return 0.0;
  const double rad = conv_DMS_To_Rad(a.degrees, a.minutes, a.seconds);
  return a.hemisphere == negative ? -rad : rad;
}

bool isValidDmsh(const qorString& text, int maxDegrees, char positive, char negative) {
  ParsedAngle a;
  if (!parse_DmshStr(text, a)) return false;
  if (a.degrees < 0 || a.degrees > maxDegrees || a.minutes < 0 || a.minutes > 59) return false;
  if (!(a.seconds >= 0.0 && a.seconds < 60.0)) return false;
  // With zero degrees and minutes the letter is not looked at, so an empty text is valid.
  return (a.degrees == 0 && a.minutes == 0) || a.hemisphere == positive || a.hemisphere == negative;
}

}  // namespace

double conv_LatDMSH_To_Rad(qorString text) { return signedRadians(text, 'N', 'S'); }
double conv_LonDMSH_To_Rad(qorString text) { return signedRadians(text, 'E', 'W'); }

double conv_DmsStr_To_Rad(qorString text) {
  ParsedAngle a;
  if (!parse_DmshStr(text, a) || a.hemisphere != 0) return 0.0;
  return conv_DMS_To_Rad(a.degrees, a.minutes, a.seconds);
}

// The degree limit is inclusive and minutes and seconds stay below 60, so 89 degrees 59' 59.9"
// passes and 90 degrees does not; longitudes likewise end short of 180.
bool isValid_LatDmshStr(qorString text) { return isValidDmsh(text, 89, 'N', 'S'); }
bool isValid_LonDmshStr(qorString text) { return isValidDmsh(text, 179, 'E', 'W'); }

bool isValid_AngleDmsStr(qorString text) {
  ParsedAngle a;
  return parse_DmshStr(text, a) && a.hemisphere == 0;
}

qorString conv_DmshStr_To_DegStr(qorString text) {
  ParsedAngle a;
  return parse_DmshStr(text, a) ? qorString::FromInt(a.degrees) : qorString(L"0");
}

qorString conv_DmshStr_To_MinStr(qorString text) {
  ParsedAngle a;
  return parse_DmshStr(text, a) ? qorString::FromInt(a.minutes) : qorString(L"0");
}

qorString conv_DmshStr_To_SecStr(qorString text, int decimals) {
  ParsedAngle a;
  if (!parse_DmshStr(text, a)) return qorString(L"0");
  wchar_t format[] = L"%.nf";
  format[2] = static_cast<wchar_t>(L'0' + clampDecimals(decimals));
  qorString result;
  result.Format(format, a.seconds);
  result.Replace(L",", L".");
  return result;
}

qorString conv_DmshStr_To_HemStr(qorString text) {
  ParsedAngle a;
  // An empty result means either an unreadable text or one without a letter.
  if (!parse_DmshStr(text, a) || a.hemisphere == 0) return qorString();
  const wchar_t letter[] = {static_cast<wchar_t>(a.hemisphere), 0};
  return qorString(letter);
}

}  // namespace CrsMath

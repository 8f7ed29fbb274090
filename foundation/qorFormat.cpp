#include "foundation/qorFormat.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// The fewest decimals p + 1 at which rounding to p places first loses the value.
int AutomaticDecimals(double value) {
  static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  for (int p = 12; p >= 1; --p)
    if (std::round(value * kPowers[p]) / kPowers[p] != value) return p + 1;
  return 1;
}

}  // namespace

// Writes the digits with std::to_chars, which rounds as a fixed-notation stream
// does but never looks at a locale, then lays the facet's punctuation over them.
qorString _FormatDouble(double value, int /*width*/, int decimals, bool localStyle, bool grouping) {
  static const fmtDef technicalGrouped(true, 1), technicalPlain(false, 1);
  static const fmtLoc localGrouped(true, 1), localPlain(false, 1);
  const std::numpunct<char>& punctuation =
      localStyle ? static_cast<const std::numpunct<char>&>(grouping ? localGrouped : localPlain)
                 : static_cast<const std::numpunct<char>&>(grouping ? technicalGrouped : technicalPlain);

  if (decimals < 0) decimals = AutomaticDecimals(value);
  std::string digits(330 + decimals, '\0');
  const auto written =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, decimals);
  digits.resize(written.ptr - digits.data());

  const std::size_t begin = digits[0] == '-' ? 1 : 0;
  if (begin < digits.size() && (digits[begin] < '0' || digits[begin] > '9'))
    return qorString(digits.c_str());  // inf, nan
  const std::size_t point = digits.find('.');
  const std::size_t integerEnd = point == std::string::npos ? digits.size() : point;
  const bool groups = !punctuation.grouping().empty();

  std::string text;
  text.reserve(digits.size() + digits.size() / 3);
  text.append(digits, 0, begin);
  for (std::size_t i = begin; i < integerEnd; ++i) {
    if (groups && i > begin && (integerEnd - i) % 3 == 0) text.push_back(punctuation.thousands_sep());
    text.push_back(digits[i]);
  }
  if (point != std::string::npos) {
    text.push_back(punctuation.decimal_point());
    text.append(digits, point + 1, std::string::npos);
  }
  return qorString(text.c_str());
}

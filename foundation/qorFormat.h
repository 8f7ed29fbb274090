// The one double-to-text routine of the system, with a technical and a German
// local punctuation independent of the locale the process runs in.
#pragma once

#include <cstddef>
#include <locale>
#include <string>

#include "foundation/qorString.h"

// Number punctuation with a fixed decimal point and thousands separator; the
// integer digits are grouped in threes when grouping is on. Created with a
// reference count of 0, a locale that receives one owns it.
template <char DecimalPoint, char ThousandsSeparator>
class qorNumberPunctuation : public std::numpunct<char> {
 public:
  explicit qorNumberPunctuation(bool grouping, std::size_t references = 0)
      : std::numpunct<char>(references), grouping_(grouping) {}

 protected:
  char do_decimal_point() const override { return DecimalPoint; }
  char do_thousands_sep() const override { return ThousandsSeparator; }
  std::string do_grouping() const override { return grouping_ ? "\3" : ""; }

 private:
  bool grouping_;
};

// Technical punctuation: "1,234.5".
class fmtDef : public qorNumberPunctuation<'.', ','> {
 public:
  using qorNumberPunctuation::qorNumberPunctuation;
};

// German local punctuation: "1.234,5".
class fmtLoc : public qorNumberPunctuation<',', '.'> {
 public:
  using qorNumberPunctuation::qorNumberPunctuation;
};

// The value in fixed notation with the given number of decimals; a negative
// count takes the fewest decimals (1 to 13) that still reproduce the value to
// twelve places. The text never carries blanks, whatever the width.
qorString _FormatDouble(double value, int width, int decimals, bool localStyle, bool grouping);

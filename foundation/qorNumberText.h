// The number rules of qorString::ToDouble for a piece of text that is no string
// of its own, such as one of many numbers in a coordinate list, read in place.
#pragma once

#include <string_view>

// The trimmed text read as qorString::ToDouble reads it (the last "," or "." is
// the decimal separator, other separators group thousands, an "e" starts an
// exponent); the default when it is no number or out of range.
double _TextToDouble(std::string_view text, double defaultValue);

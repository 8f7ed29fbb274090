// Numbers and booleans to and from the text of a qorString.
//
// Readers work on whichever copy is authoritative: everything they accept is
// ASCII, which both copies hold alike, so a string built from narrow text is read
// without converting it.
#include <charconv>
#include <climits>
#include <cstdint>
#include <cwctype>
#include <string>
#include <string_view>

#include "foundation/qorNumberText.h"
#include "foundation/qorString.h"
#include "platform/win/CodePage.h"

namespace {

inline wchar_t WideOf(char c) {
  const auto code = static_cast<unsigned char>(c);
  if (code < 0x80) return static_cast<wchar_t>(code);
  wchar_t wide = 0;
  win::MultiByteToWideChar(win::CP_ACP, 0, &c, 1, &wide, 1);
  return wide;
}
inline wchar_t WideOf(wchar_t c) { return c; }

template <class C>
bool IsWhite(C c) {
  return std::iswspace(static_cast<wint_t>(WideOf(c))) != 0;
}

template <class C>
bool IsDigit(C c) {
  return c >= '0' && c <= '9';
}

template <class C>
std::basic_string_view<C> Trimmed(std::basic_string_view<C> text) {
  while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
  return text;
}

template <class C>
void AppendAscii(std::string& out, std::basic_string_view<C> text) {
  for (C c : text) out.push_back(static_cast<char>(c));
}

// The position of the last sign (and, with decimal, the last "," or ".") in a text
// of digits and those characters; npos when there is none. False for an empty text
// or any other character.
template <class C>
bool LastSeparator(std::basic_string_view<C> text, bool decimal, std::size_t& last) {
  last = std::basic_string_view<C>::npos;
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const C c = text[i];
    if (IsDigit(c)) continue;
    if (c != '+' && c != '-' && !(decimal && (c == ',' || c == '.'))) return false;
    last = i;
  }
  return true;
}

// Canonical decimal number of the trimmed text: the last "," or "." is the
// decimal separator (written "."), the other separators and "+" go.
template <class C>
bool DecimalText(std::basic_string_view<C> text, std::string& out) {
  text = Trimmed(text);
  std::size_t last;
  if (!LastSeparator(text, true, last)) return false;
  if (last == std::basic_string_view<C>::npos) {
    AppendAscii(out, text);
    return true;
  }
  switch (text[last]) {
    case '+':
    case '-':
      AppendAscii(out, text.substr(last));
      break;
    case ',':
      for (C c : text) {
        if (c == ',')
          out.push_back('.');
        else if (c != '.' && c != '+')
          out.push_back(static_cast<char>(c));
      }
      break;
    default:  // '.'
      for (C c : text)
        if (c != ',' && c != '+') out.push_back(static_cast<char>(c));
      break;
  }
  return true;
}

// Canonical integer of the trimmed text: digits after the last sign, a minus kept.
template <class C>
bool IntegerText(std::basic_string_view<C> text, std::string& out) {
  text = Trimmed(text);
  std::size_t last;
  if (!LastSeparator(text, false, last)) return false;
  if (last == std::basic_string_view<C>::npos)
    AppendAscii(out, text);
  else if (text[last] == '+')
    AppendAscii(out, text.substr(last + 1));
  else
    AppendAscii(out, text.substr(last));
  return true;
}

// Decimal mantissa, then "e" and an integer exponent when the text has an e.
template <class C>
bool NumberText(std::basic_string_view<C> text, std::string& out) {
  std::size_t e = 0;
  while (e < text.size() && text[e] != 'e' && text[e] != 'E') ++e;
  if (e == text.size()) return DecimalText(text, out);
  if (!DecimalText(text.substr(0, e), out)) return false;
  out.push_back('e');
  return IntegerText(text.substr(e + 1), out);
}

// Reads the longest leading part of a canonical text that forms a number, as
// the C library's "%lf" would, independent of the locale's decimal point.
bool ReadDouble(const std::string& text, double& value) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+' && first + 1 != last && first[1] != '-' && first[1] != '+') ++first;
  return std::from_chars(first, last, value, std::chars_format::general).ec == std::errc();
}

template <class T>
bool ReadInteger(const std::string& text, T& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc();
}

template <class C>
bool IsIntegerText(std::basic_string_view<C> text) {
  text = Trimmed(text);
  if (text.empty()) return false;
  if (!IsDigit(text[0]) && text[0] != '+' && text[0] != '-') return false;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (!IsDigit(text[i])) return false;
  return true;
}

template <class C>
bool IsAlphaText(std::basic_string_view<C> text) {
  for (C c : Trimmed(text))
    if (!std::iswalpha(static_cast<wint_t>(WideOf(c)))) return false;
  return true;
}

struct BoolWord {
  const char* word;
  bool value;
};
constexpr BoolWord kBoolWords[] = {
    {"t", true},  {"true", true},   {"1", true},  {"y", true},  {"yes", true}, {"j", true},     {"ja", true},
    {"f", false}, {"false", false}, {"0", false}, {"n", false}, {"no", false}, {"nein", false},
};

template <class C>
bool ReadBool(std::basic_string_view<C> text, bool defaultValue) {
  constexpr std::size_t kLongestWord = 5;
  if (text.empty() || text.size() > kLongestWord) return defaultValue;
  char lower[kLongestWord + 1] = {};
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<wint_t>(std::towlower(static_cast<wint_t>(WideOf(text[i]))));
    if (c >= 0x80) return defaultValue;
    lower[i] = static_cast<char>(c);
  }
  const std::string_view word(lower, text.size());
  for (const BoolWord& candidate : kBoolWords)
    if (word == candidate.word) return candidate.value;
  return defaultValue;
}

template <class V>
qorString Formatted(const wchar_t* format, V value) {
  qorString text;
  text.Format(format, value);
  return text;
}

}  // namespace

template <class F>
auto qorString::WithText(F&& f) const {
  if (narrowNewer_ || !wideNewer_) return f(std::string_view(narrow_));
  return f(std::wstring_view(wide_));
}

qorString qorString::FromInt(int value) { return Formatted(L"%d", value); }
qorString qorString::FromLong(std::int32_t value) { return Formatted(L"%ld", value); }
qorString qorString::FromInt64(std::int64_t value) { return Formatted(L"%I64d", value); }
qorString qorString::FromUInt(unsigned value) { return Formatted(L"%u", value); }
qorString qorString::FromULong(std::uint32_t value) { return Formatted(L"%lu", value); }
qorString qorString::FromUInt64(std::uint64_t value) { return Formatted(L"%I64u", value); }
qorString qorString::FromBool(bool value) { return qorString(value ? L"true" : L"false"); }

bool qorString::NormalizeDecimal() {
  std::string canonical;
  const bool valid = WithText([&](auto text) { return DecimalText(text, canonical); });
  *this = valid ? canonical.c_str() : "";
  return valid;
}

bool qorString::NormalizeInteger() {
  std::string canonical;
  const bool valid = WithText([&](auto text) { return IntegerText(text, canonical); });
  *this = valid ? canonical.c_str() : "";
  return valid;
}

bool qorString::NormalizeNumber() {
  std::string canonical;
  const bool valid = WithText([&](auto text) { return NumberText(text, canonical); });
  if (valid) *this = canonical.c_str();
  return valid;
}

double qorString::ToDouble(double defaultValue) const {
  std::string canonical;
  if (!WithText([&](auto text) { return NumberText(Trimmed(text), canonical); })) return defaultValue;
  double value;
  return ReadDouble(canonical, value) ? value : defaultValue;
}

int qorString::ToInt(int defaultValue) const {
  std::string canonical;
  long long value;
  if (!WithText([&](auto text) { return IntegerText(text, canonical); }) || !ReadInteger(canonical, value) ||
      value < INT_MIN || value > INT_MAX)
    return defaultValue;
  return static_cast<int>(value);
}

std::int32_t qorString::ToLong(std::int32_t defaultValue) const { return ToInt(defaultValue); }

unsigned qorString::ToUInt(unsigned defaultValue) const {
  std::string canonical;
  unsigned long long value;
  if (!WithText([&](auto text) { return IntegerText(text, canonical); }) || canonical[0] == '-' ||
      !ReadInteger(canonical, value) || value > UINT_MAX)
    return defaultValue;
  return static_cast<unsigned>(value);
}

std::uint32_t qorString::ToULong(std::uint32_t defaultValue) const { return ToUInt(defaultValue); }

bool qorString::ToBool(bool defaultValue) const {
  return WithText([&](auto text) { return ReadBool(text, defaultValue); });
}

bool qorString::IsInteger() const {
  return WithText([](auto text) { return IsIntegerText(text); });
}

bool qorString::IsAlpha() const {
  return WithText([](auto text) { return IsAlphaText(text); });
}

namespace {

// The common form of a coordinate, an optional sign, digits and at most one
// point, read without building the canonical text: a whole number below 2^53
// divided by an exact power of ten is rounded once, so it is the value the
// general reading gives. False for every other text.
bool ReadPlainDecimal(std::string_view text, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr std::uint64_t kExact = std::uint64_t(1) << 53;
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (mantissa >= kExact / 10) return false;
      mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (digits == 0 || decimals > 22) return false;
  value = static_cast<double>(mantissa) / kPowers[decimals];
  if (negative) value = -value;
  return true;
}

}  // namespace

double _TextToDouble(std::string_view text, double defaultValue) {
  double plain;
  if (ReadPlainDecimal(text, plain)) return plain;
  std::string canonical;
  if (!NumberText(Trimmed(text), canonical)) return defaultValue;
  double value;
  return ReadDouble(canonical, value) ? value : defaultValue;
}

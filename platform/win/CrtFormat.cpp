#include "platform/win/CrtFormat.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "platform/win/CodePage.h"

namespace win {
namespace {

enum class Size { None, Char, Short, Long32, Int32, Int64, LongDouble, Wide };

struct Spec {
  char flags[8] = {};
  int flagCount = 0;
  bool leftAlign = false;
  bool zeroPad = false;
  int width = -1;
  int precision = -1;
  Size size = Size::None;
  bool narrowHint = false;  // 'h' in front of a character or text conversion
};

template <class C>
void AppendAscii(std::basic_string<C>& out, const char* text, std::size_t length) {
  if constexpr (sizeof(C) == 1) {
    out.append(text, length);
  } else {
    for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<unsigned char>(text[i]));
  }
}

// Runs snprintf with the conversion rebuilt for glibc (flags, width, precision,
// the length that matches the value read) and appends the ASCII result.
template <class C, class V>
void AppendPrintf(std::basic_string<C>& out, const Spec& spec, const char* length, char conversion, V value) {
  char format[32];
  char* f = format;
  *f++ = '%';
  for (int i = 0; i < spec.flagCount; ++i) *f++ = spec.flags[i];
  *f++ = '*';
  *f++ = '.';
  *f++ = '*';
  while (*length) *f++ = *length++;
  *f++ = conversion;
  *f = 0;
  const int width = spec.width < 0 ? 0 : spec.width;
  char small[128];
  int n = std::snprintf(small, sizeof small, format, width, spec.precision, value);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    AppendAscii(out, small, n);
    return;
  }
  std::string large(n + 1, '\0');
  std::snprintf(large.data(), large.size(), format, width, spec.precision, value);
  AppendAscii(out, large.data(), n);
}

template <class C>
void AppendPadded(std::basic_string<C>& out, const Spec& spec, const C* text, std::size_t length) {
  const std::size_t width = spec.width < 0 ? 0 : static_cast<std::size_t>(spec.width);
  const std::size_t pad = width > length ? width - length : 0;
  if (!spec.leftAlign) out.append(pad, static_cast<C>(spec.zeroPad ? '0' : ' '));
  out.append(text, length);
  if (spec.leftAlign) out.append(pad, static_cast<C>(' '));
}

// Appends a text argument of either kind, converted to the output's kind;
// precision limits the characters taken.
template <class C>
void AppendText(std::basic_string<C>& out, const Spec& spec, bool wideArgument, const void* argument) {
  static const char kNull[] = "(null)";
  std::basic_string<C> converted;
  const C* text;
  std::size_t length;
  if (!argument) {
    AppendAscii(converted, kNull, sizeof kNull - 1);
    text = converted.data(), length = converted.size();
  } else if (wideArgument == (sizeof(C) != 1)) {
    text = static_cast<const C*>(argument);
    length = std::char_traits<C>::length(text);
  } else if constexpr (sizeof(C) == 1) {
    converted = AnsiFromWide(static_cast<const wchar_t*>(argument));
    text = converted.data(), length = converted.size();
  } else {
    converted = WideFromAnsi(static_cast<const char*>(argument));
    text = converted.data(), length = converted.size();
  }
  if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < length) length = spec.precision;
  AppendPadded(out, spec, text, length);
}

template <class C>
void AppendCharacter(std::basic_string<C>& out, const Spec& spec, bool wideArgument, int argument) {
  C c;
  if (wideArgument == (sizeof(C) != 1)) {
    c = static_cast<C>(argument);
  } else if constexpr (sizeof(C) == 1) {
    const wchar_t wide = static_cast<wchar_t>(argument);
    char narrow = '?';
    WideCharToMultiByte(CP_ACP, 0, &wide, 1, &narrow, 1, nullptr, nullptr);
    c = narrow;
  } else {
    const char narrow = static_cast<char>(argument);
    wchar_t wide = 0;
    MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &wide, 1);
    c = wide;
  }
  AppendPadded(out, spec, &c, 1);
}

template <class C>
bool IsDigit(C c) {
  return c >= '0' && c <= '9';
}

template <class C>
int ReadNumber(const C*& p) {
  int n = 0;
  while (IsDigit(*p)) {
    if (n < 100000000) n = n * 10 + (*p - '0');
    ++p;
  }
  return n;
}

// Reads the length modifier; Windows' I, I32, I64 and w next to the C ones.
template <class C>
Size ReadSize(const C*& p, bool& narrowHint) {
  switch (*p) {
    case 'h':
      ++p;
      narrowHint = true;
      if (*p == 'h') return ++p, Size::Char;
      return Size::Short;
    case 'l':
      ++p;
      if (*p == 'l') return ++p, Size::Int64;
      return Size::Long32;
    case 'w':
      return ++p, Size::Wide;
    case 'L':
      return ++p, Size::LongDouble;
    case 'z':
    case 'j':
    case 't':
      return ++p, Size::Int64;
    case 'I':
      if (p[1] == '6' && p[2] == '4') return p += 3, Size::Int64;
      if (p[1] == '3' && p[2] == '2') return p += 3, Size::Int32;
      return ++p, Size::Int64;
    default:
      return Size::None;
  }
}

// An integer argument of the given size, widened to 64 bits. A 32-bit long is
// read as the 64-bit slot the argument occupies and cut to its low 32 bits, so
// that an int and a Linux long both give what a Windows long would.
template <class Wide, class List>
Wide ReadInteger(List& args, Size size) {
  constexpr bool kSigned = std::is_signed_v<Wide>;
  switch (size) {
    case Size::Char:
      return static_cast<std::conditional_t<kSigned, signed char, unsigned char>>(va_arg(args, int));
    case Size::Short:
      return static_cast<std::conditional_t<kSigned, short, unsigned short>>(va_arg(args, int));
    case Size::Long32:
      return static_cast<std::conditional_t<kSigned, std::int32_t, std::uint32_t>>(va_arg(args, long long));
    case Size::Int64:
      return static_cast<Wide>(va_arg(args, long long));
    default:
      return static_cast<std::conditional_t<kSigned, int, unsigned>>(va_arg(args, int));
  }
}

template <class C>
std::basic_string<C> Format(const C* format, va_list args) {
  constexpr bool kWideFormat = sizeof(C) != 1;
  std::basic_string<C> out;
  const C* p = format;
  while (*p) {
    const C* literal = p;
    while (*p && *p != '%') ++p;
    out.append(literal, p - literal);
    if (!*p) break;
    const C* start = p++;
    if (*p == '%') {
      out.push_back('%');
      ++p;
      continue;
    }
    Spec spec;
    for (;; ++p) {
      const C c = *p;
      if (c != '-' && c != '+' && c != ' ' && c != '#' && c != '0') break;
      if (c == '-') spec.leftAlign = true;
      if (c == '0') spec.zeroPad = true;
      if (spec.flagCount < 7) spec.flags[spec.flagCount++] = static_cast<char>(c);
    }
    if (*p == '*') {
      ++p;
      spec.width = va_arg(args, int);
      if (spec.width < 0) {
        spec.width = -spec.width;
        spec.leftAlign = true;
        if (spec.flagCount < 7) spec.flags[spec.flagCount++] = '-';
      }
    } else if (IsDigit(*p)) {
      spec.width = ReadNumber(p);
    }
    if (*p == '.') {
      ++p;
      if (*p == '*') {
        ++p;
        spec.precision = va_arg(args, int);
        if (spec.precision < 0) spec.precision = -1;
      } else {
        spec.precision = ReadNumber(p);
      }
    }
    if (spec.leftAlign) spec.zeroPad = false;
    spec.size = ReadSize(p, spec.narrowHint);
    const C conversion = *p;
    if (!conversion) {
      out.append(start, p - start);
      break;
    }
    ++p;
    switch (conversion) {
      case 'd':
      case 'i':
        AppendPrintf(out, spec, "ll", static_cast<char>(conversion), ReadInteger<long long>(args, spec.size));
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        AppendPrintf(out, spec, "ll", static_cast<char>(conversion), ReadInteger<unsigned long long>(args, spec.size));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (spec.size == Size::LongDouble)
          AppendPrintf(out, spec, "L", static_cast<char>(conversion), va_arg(args, long double));
        else
          AppendPrintf(out, spec, "", static_cast<char>(conversion), va_arg(args, double));
        break;
      case 'c':
      case 'C': {
        // Without a size, %c is the format's own kind and %C the other kind.
        bool wide = (conversion == 'c') == kWideFormat;
        if (spec.narrowHint) wide = false;
        if (spec.size == Size::Long32 || spec.size == Size::Wide) wide = true;
        AppendCharacter(out, spec, wide, va_arg(args, int));
        break;
      }
      case 's':
      case 'S': {
        bool wide = (conversion == 's') == kWideFormat;
        if (spec.narrowHint) wide = false;
        if (spec.size == Size::Long32 || spec.size == Size::Wide) wide = true;
        AppendText(out, spec, wide, va_arg(args, const void*));
        break;
      }
      case 'p': {
        Spec hex;
        hex.width = 16;
        hex.flags[0] = '0';
        hex.flagCount = 1;
        std::basic_string<C> digits;
        AppendPrintf(digits, hex, "ll", 'X', reinterpret_cast<unsigned long long>(va_arg(args, void*)));
        spec.zeroPad = false;
        AppendPadded(out, spec, digits.data(), digits.size());
        break;
      }
      case 'n':
        (void)va_arg(args, void*);
        break;
      default:
        out.append(start, p - start);
        break;
    }
  }
  return out;
}

// Formats from a copy of the list, so that the caller's list stays usable.
template <class C>
std::basic_string<C> FormatCopy(const C* format, va_list args) {
  if (!format) return {};
  va_list copy;
  va_copy(copy, args);
  std::basic_string<C> text = Format(format, copy);
  va_end(copy);
  return text;
}

}  // namespace

std::wstring FormatWideV(const wchar_t* format, va_list args) { return FormatCopy(format, args); }

std::wstring FormatWide(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  std::wstring text = FormatWideV(format, args);
  va_end(args);
  return text;
}

std::string FormatNarrowV(const char* format, va_list args) { return FormatCopy(format, args); }

std::string FormatNarrow(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatNarrowV(format, args);
  va_end(args);
  return text;
}

}  // namespace win

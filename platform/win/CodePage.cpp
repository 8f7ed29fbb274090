#include "platform/win/CodePage.h"

#include <cstring>

namespace win {
namespace {

// Windows-1252 from 0x80 to 0x9F; the rest of the code page equals Latin-1.
// 0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned and map to themselves.
constexpr char16_t kHighHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr wchar_t kReplacement = 0xFFFD;

inline wchar_t WideOfAnsi(unsigned char c) {
  return (c >= 0x80 && c < 0xA0) ? static_cast<wchar_t>(kHighHalf[c - 0x80]) : static_cast<wchar_t>(c);
}

// The byte of a wide character in Windows-1252, or -1 when the code page lacks it.
inline int AnsiOfWide(wchar_t c) {
  if (c >= 0 && (c < 0x80 || (c >= 0xA0 && c <= 0xFF))) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (static_cast<wchar_t>(kHighHalf[i]) == c) return 0x80 + i;
  return -1;
}

// Counts the output and stores it when there is room; a measuring call has no buffer.
template <class T>
struct Sink {
  T* out;
  int capacity;
  int count = 0;
  bool overflow = false;
  void put(T c) {
    if (out) {
      if (count < capacity)
        out[count] = c;
      else
        overflow = true;
    }
    ++count;
  }
  int result() const { return overflow ? 0 : count; }
};

bool KnownCodePage(unsigned codePage) { return codePage == CP_ACP || codePage == CP_1252 || codePage == CP_UTF8; }

// Decodes one UTF-8 sequence at text[i] (n bytes in all) and advances i; a
// malformed sequence yields U+FFFD and skips its maximal valid-looking prefix.
wchar_t DecodeUtf8(const unsigned char* text, int n, int& i) {
  unsigned c = text[i++];
  if (c < 0x80) return static_cast<wchar_t>(c);
  int more;
  unsigned code;
  unsigned low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    more = 1, code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    more = 2, code = c & 0x0F;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    more = 3, code = c & 0x07;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < more; ++k) {
    if (i >= n) return kReplacement;
    unsigned b = text[i];
    if (b < low || b > high) return kReplacement;
    low = 0x80, high = 0xBF;
    code = (code << 6) | (b & 0x3F);
    ++i;
  }
  return static_cast<wchar_t>(code);
}

void EncodeUtf8(wchar_t wc, Sink<char>& sink) {
  auto c = static_cast<char32_t>(wc);
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  if (c < 0x80) {
    sink.put(static_cast<char>(c));
  } else if (c < 0x800) {
    sink.put(static_cast<char>(0xC0 | (c >> 6)));
    sink.put(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    sink.put(static_cast<char>(0xE0 | (c >> 12)));
    sink.put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    sink.put(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    sink.put(static_cast<char>(0xF0 | (c >> 18)));
    sink.put(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    sink.put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    sink.put(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

unsigned GetACP() { return CP_1252; }

int MultiByteToWideChar(unsigned codePage, unsigned /*flags*/, const char* text, int length, wchar_t* out,
                        int outSize) {
  if (!KnownCodePage(codePage) || !text || length == 0 || length < -1 || outSize < 0) return 0;
  const int n = length == -1 ? static_cast<int>(std::strlen(text)) + 1 : length;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  if (codePage != CP_UTF8) {
    // Single-byte code page: one wide character per byte.
    if (!out) return n;
    if (outSize < n) return 0;
    for (int i = 0; i < n; ++i) out[i] = WideOfAnsi(bytes[i]);
    return n;
  }
  Sink<wchar_t> sink{out, outSize};
  for (int i = 0; i < n;) sink.put(DecodeUtf8(bytes, n, i));
  return sink.result();
}

int WideCharToMultiByte(unsigned codePage, unsigned /*flags*/, const wchar_t* text, int length, char* out, int outSize,
                        const char* defaultChar, int* usedDefault) {
  if (!KnownCodePage(codePage) || !text || length == 0 || length < -1 || outSize < 0) return 0;
  const int n = length == -1 ? static_cast<int>(std::wcslen(text)) + 1 : length;
  if (codePage == CP_UTF8) {
    if (defaultChar || usedDefault) return 0;  // Win32 refuses a default character for UTF-8
    Sink<char> sink{out, outSize};
    for (int i = 0; i < n; ++i) EncodeUtf8(text[i], sink);
    return sink.result();
  }
  if (usedDefault) *usedDefault = 0;
  if (!out) {
    // Measuring: one byte per character, but the used-default flag is still answered.
    if (usedDefault)
      for (int i = 0; i < n; ++i)
        if (AnsiOfWide(text[i]) < 0) *usedDefault = 1;
    return n;
  }
  if (outSize < n) return 0;
  const char fallback = defaultChar ? *defaultChar : '?';
  for (int i = 0; i < n; ++i) {
    int byte = AnsiOfWide(text[i]);
    if (byte < 0) {
      byte = static_cast<unsigned char>(fallback);
      if (usedDefault) *usedDefault = 1;
    }
    out[i] = static_cast<char>(byte);
  }
  return n;
}

namespace {

std::wstring WideFrom(unsigned codePage, std::string_view text) {
  std::wstring wide;
  if (text.empty()) return wide;
  const int length = static_cast<int>(text.size());
  wide.resize(MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0));
  MultiByteToWideChar(codePage, 0, text.data(), length, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string NarrowFrom(unsigned codePage, std::wstring_view text) {
  std::string narrow;
  if (text.empty()) return narrow;
  const int length = static_cast<int>(text.size());
  narrow.resize(WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr));
  WideCharToMultiByte(codePage, 0, text.data(), length, narrow.data(), static_cast<int>(narrow.size()), nullptr,
                      nullptr);
  return narrow;
}

}  // namespace

std::wstring WideFromAnsi(std::string_view text) { return WideFrom(CP_ACP, text); }
std::string AnsiFromWide(std::wstring_view text) { return NarrowFrom(CP_ACP, text); }
std::wstring WideFromUtf8(std::string_view text) { return WideFrom(CP_UTF8, text); }
std::string Utf8FromWide(std::wstring_view text) { return NarrowFrom(CP_UTF8, text); }

}  // namespace win

#include "nas/db/OdbcText.h"

#include "platform/win/CodePage.h"

namespace NAS {

std::u16string toOdbcText(const qorString& text) {
  const wchar_t* wide = text;
  std::u16string result;
  for (; *wide; ++wide) {
    auto code = static_cast<char32_t>(*wide);
    if (code >= 0x10000) {
      code -= 0x10000;
      result += static_cast<char16_t>(0xD800 + (code >> 10));
      result += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      result += static_cast<char16_t>(code);
    }
  }
  return result;
}

qorString fromOdbcText(const SQLWCHAR* text, long len) {
  std::wstring wide;
  if (text) {
    for (long i = 0; len < 0 ? text[i] != 0 : i < len; ++i) {
      char32_t code = text[i];
      if (code >= 0xD800 && code < 0xDC00 && (len < 0 ? text[i + 1] != 0 : i + 1 < len)) {
        char32_t low = text[i + 1];
        if (low >= 0xDC00 && low < 0xE000) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          ++i;
        }
      }
      wide += static_cast<wchar_t>(code);
    }
  }
  return qorString(wide.c_str());
}

std::string toUtf8(const qorString& text) { return win::Utf8FromWide(text.GetWideText()); }

namespace {
locale_t utf8Ctype() {
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}
}  // namespace

OdbcCharsetScope::OdbcCharsetScope() {
  if (utf8Ctype()) previous = uselocale(utf8Ctype());
}

OdbcCharsetScope::~OdbcCharsetScope() {
  if (previous) uselocale(previous);
}

}  // namespace NAS

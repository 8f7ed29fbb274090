/*
 * Converts between the system's wide text, one code point a character, and the UTF-16 and UTF-8 of
 * the database drivers. The append functions do the work on the end of a caller's buffer, and the
 * to... functions wrap them for a fresh string. They size the buffer for the longest result, write
 * through a pointer and cut it to what was written.
 */
#include "nas/db/OdbcText.h"

namespace NAS {

void appendOdbcText(std::u16string& out, std::wstring_view text) {
  const std::size_t start = out.size();
  // Nearly every text is of the basic plane, one unit a character: a plain
  // copy the compiler can vectorise, undone where a character needs two.
  out.resize(start + text.size());
  char16_t* units = out.data() + start;
  // Gathers the bits above 16 of all characters, so that one test after the loop replaces a branch
  // in it.
  char32_t above = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<char32_t>(text[i]);
    units[i] = static_cast<char16_t>(code);
    above |= code & ~char32_t(0xFFFF);
  }
  if (above == 0) return;
  out.resize(start + text.size() * 2);
  // Taken anew, as the second resize may have moved the buffer. The pass starts over from `text`
  // and overwrites the first one's units.
  char16_t* next = out.data() + start;
  for (wchar_t c : text) {
    auto code = static_cast<char32_t>(c);
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600 here; its upper bits 0x3D give 0xD83D and its lower ten, 0x200, give
      // 0xDE00.
      code -= 0x10000;
      *next++ = static_cast<char16_t>(0xD800 + (code >> 10));
      *next++ = static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      *next++ = static_cast<char16_t>(code);
    }
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
}

std::u16string toOdbcText(std::wstring_view text) {
  std::u16string result;
  appendOdbcText(result, text);
  return result;
}

std::u16string toOdbcText(const qorString& text) { return toOdbcText(std::wstring_view(static_cast<const wchar_t*>(text))); }

qorString fromOdbcText(const SQLWCHAR* text, long len) {
  std::wstring wide;
  if (text) {
    for (long i = 0; len < 0 ? text[i] != 0 : i < len; ++i) {
      char32_t code = text[i];
      // A high surrogate is joined only with a low one that lies within the text; a lone one is
      // kept as it is.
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

// One pass into a buffer of the largest size, as every statement text to the
// SQLite driver goes through here; code points that UTF-8 cannot carry become
// U+FFFD as in the code-page layer.
void appendUtf8(std::string& result, std::wstring_view text) {
  const std::size_t start = result.size();
  result.resize(start + text.size() * 4);
  char* out = result.data() + start;
  for (wchar_t wc : text) {
    auto c = static_cast<char32_t>(wc);
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
    } else {
      // The euro sign U+20AC takes this branch and becomes E2 82 AC.
      if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
      } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      }
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
}

std::string toUtf8(std::wstring_view text) {
  std::string result;
  appendUtf8(result, text);
  return result;
}

std::string toUtf8(const qorString& text) { return toUtf8(std::wstring_view(text.GetWideText())); }

namespace {
locale_t utf8Ctype() {
  // Made once, at the first call, and kept; null if the system lacks this locale.
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}
}  // namespace

OdbcCharsetScope::OdbcCharsetScope() {
  // Without the locale `previous` stays null, and the destructor changes nothing.
  if (utf8Ctype()) previous = uselocale(utf8Ctype());
}

OdbcCharsetScope::~OdbcCharsetScope() {
  if (previous) uselocale(previous);
}

void appendJoinedStatement(std::u16string& out, std::wstring_view statement) {
  appendOdbcText(out, statement);
  if (!statement.ends_with(L';')) out += u';';
  out += u'\n';
}

}  // namespace NAS

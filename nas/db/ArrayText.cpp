/*
 * Turns single elements into their SQLite form and reads array texts back into a list.
 * parseArrayText empties the caller's list, picks a reader by the shape of the text and passes it
 * the position after the opening bracket, or 0 for a plain list. Both readers move forward through
 * the text and append as they go. Neither reports an error, so a text that breaks off leaves the
 * elements found until then.
 */
#include "nas/db/ArrayText.h"

#include <cwctype>
#include <string>

namespace NAS {

namespace {
// True for what parseBraces would change or drop in a bare element: it trims blanks, skips empty
// pieces and ends at a comma or closing brace.
bool needsQuotes(const std::wstring& element) {
  if (element.empty() || std::iswspace(element.front()) || std::iswspace(element.back())) return true;
  if (element.size() == 4 && qorString(element.c_str()).IsEqual(L"NULL", false)) return true;
  return element.find_first_of(L",\"\\{}") != std::wstring::npos;
}

std::wstring trimmed(const std::wstring& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

void append(qorArray<qorString>& elements, const std::wstring& element) {
  elements.InsertAt(elements.GetCount(), qorString(element.c_str()));
}

// {a, "b, c", d}: quoted elements with backslash escapes, bare ones trimmed,
// empty bare pieces dropped.
void parseBraces(const std::wstring& text, size_t pos, qorArray<qorString>& elements) {
  const size_t end = text.size();
  while (pos < end) {
    while (pos < end && std::iswspace(text[pos])) ++pos;
    if (pos >= end || text[pos] == L'}') return;
    if (text[pos] == L'"') {
      std::wstring element;
      for (++pos; pos < end && text[pos] != L'"'; ++pos) {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // element; a backslash that ends the text is kept.
        if (text[pos] == L'\\' && pos + 1 < end) ++pos;
        element += text[pos];
      }
      // A quoted element counts even when empty, unlike a bare one.
      append(elements, element);
      while (pos < end && text[pos] != L',' && text[pos] != L'}') ++pos;
    } else {
      size_t start = pos;
      while (pos < end && text[pos] != L',' && text[pos] != L'}') ++pos;
      std::wstring element = trimmed(text.substr(start, pos - start));
      if (!element.empty()) append(elements, element);
    }
    if (pos < end && text[pos] == L'}') return;
    ++pos;
  }
}

// ARRAY [$$a$$, $q$b$$q$, 3]::TEXT[]: dollar-quoted or bare elements up to "]".
void parseArrayConstructor(const std::wstring& text, size_t pos, qorArray<qorString>& elements) {
  const size_t end = text.size();
  while (pos < end) {
    while (pos < end && std::iswspace(text[pos])) ++pos;
    if (pos >= end || text[pos] == L']') return;
    if (text[pos] == L'$') {
      size_t tagEnd = text.find(L'$', pos + 1);
      if (tagEnd == std::wstring::npos) return;
      // For $q$b$$q$ the delimiter is $q$, found again at offset 5, so the element is b$ with its
      // dollar sign kept.
      std::wstring delimiter = text.substr(pos, tagEnd - pos + 1);
      size_t close = text.find(delimiter, tagEnd + 1);
      if (close == std::wstring::npos) return;
      append(elements, text.substr(tagEnd + 1, close - tagEnd - 1));
      pos = close + delimiter.size();
      while (pos < end && text[pos] != L',' && text[pos] != L']') ++pos;
    } else {
      size_t start = pos;
      while (pos < end && text[pos] != L',' && text[pos] != L']') ++pos;
      std::wstring element = trimmed(text.substr(start, pos - start));
      if (!element.empty()) append(elements, element);
    }
    if (pos < end && text[pos] == L']') return;
    ++pos;
  }
}
}  // namespace

qorString sqliteArrayElement(const qorString& element) {
  std::wstring text = static_cast<const wchar_t*>(element);
  if (!needsQuotes(text)) return element;
  std::wstring quoted = L"\"";
  for (wchar_t c : text) {
    // The comma is escaped for searches in the stored text, not for the reader: a, b, c becomes
    // "a\, b\, c", in which ", b, " does not occur. Braces need no backslash, as parseBraces
    // ignores them inside quotes.
    if (c == L'"' || c == L'\\' || c == L',') quoted += L'\\';
    quoted += c;
  }
  quoted += L'"';
  return qorString(quoted.c_str());
}

void parseArrayText(const qorString& source, qorArray<qorString>& elements) {
  elements.RemoveAll();
  std::wstring text = trimmed(static_cast<const wchar_t*>(source));
  if (text.empty() || qorString(text.c_str()).IsEqual(L"null", false)) return;
  if (text.front() == L'{') return parseBraces(text, 1, elements);
  size_t bracket = text.find(L'[');
  if (bracket != std::wstring::npos) return parseArrayConstructor(text, bracket + 1, elements);
  parseBraces(text, 0, elements);
}

}  // namespace NAS

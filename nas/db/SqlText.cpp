#include "nas/db/SqlText.h"

#include <cwctype>

namespace NAS {

namespace {
void appendQuotedPart(std::wstring& out, std::wstring_view part, std::wstring_view quote) {
  out += quote;
  if (quote.empty()) {
    out += part;
    return;
  }
  for (std::size_t i = 0; i < part.size();) {
    const std::size_t found = part.find(quote, i);
    out += part.substr(i, found - i);  // up to the quote, or the rest
    if (found == std::wstring_view::npos) break;
    out += quote;
    out += quote;
    i = found + quote.size();
  }
  out += quote;
}

std::wstring_view view(const qorString& text) { return static_cast<const wchar_t*>(text); }
}  // namespace

// Split at every point; a point at the very start gives no piece, every other
// empty piece stays, the text after the last point is always a piece.
void appendQuotedIdentifier(std::wstring& out, std::wstring_view name, std::wstring_view quote) {
  std::size_t start = name.starts_with(L'.') ? 1 : 0;
  for (;;) {
    const std::size_t point = name.find(L'.', start);
    appendQuotedPart(out, name.substr(start, point - start), quote);
    if (point == std::wstring_view::npos) return;
    out += L'.';
    start = point + 1;
  }
}

void appendDollarQuoted(std::wstring& out, std::wstring_view text) {
  // The delimiter may not occur in the text followed by the delimiter itself,
  // which also catches a text that ends in part of it. Without any "$" in the
  // text the bare "$$" is safe.
  std::wstring delimiter = L"$$";
  if (text.find(L'$') != std::wstring_view::npos) {
    std::wstring tag;
    for (;;) {
      delimiter = L"$" + tag + L"$";
      const std::wstring closed = std::wstring(text) + delimiter;
      if (closed.find(delimiter) == text.size()) break;
      tag += L'q';
    }
  }
  out += delimiter;
  out += text;
  out += delimiter;
}

void appendStringLiteral(std::wstring& out, std::wstring_view text) { appendQuotedPart(out, text, L"'"); }

std::wstring_view trimmedText(const qorString& text) {
  std::wstring_view rest = view(text);
  const auto white = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
  while (!rest.empty() && white(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && white(rest.back())) rest.remove_suffix(1);
  return rest;
}

std::wstring lowerTrimmedText(const qorString& name) {
  std::wstring lower(trimmedText(name));
  for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return lower;
}

qorString lowerTrimmed(const qorString& name) { return qorString(lowerTrimmedText(name).c_str()); }

qorString quoteIdentifier(const qorString& name, const qorString& quote) {
  std::wstring result;
  appendQuotedIdentifier(result, view(name), view(quote));
  return qorString(result.c_str());
}

qorString quoteWholeIdentifier(const qorString& name) {
  std::wstring result;
  appendQuotedPart(result, view(name), L"\"");
  return qorString(result.c_str());
}

qorString dollarQuote(const qorString& text) {
  std::wstring result;
  appendDollarQuoted(result, view(text));
  return qorString(result.c_str());
}

qorString stringLiteral(const qorString& text) {
  std::wstring result;
  appendStringLiteral(result, view(text));
  return qorString(result.c_str());
}

}  // namespace NAS

#include "nas/db/SqlText.h"

#include "foundation/qorArray.h"

#include <string>

namespace NAS {

namespace {
std::wstring wide(const qorString& text) { return std::wstring(static_cast<const wchar_t*>(text)); }

std::wstring quotePart(const std::wstring& part, const std::wstring& quote) {
  std::wstring result = quote;
  for (size_t i = 0; i < part.size(); ++i) {
    if (!quote.empty() && part.compare(i, quote.size(), quote) == 0) {
      result += quote + quote;
      i += quote.size() - 1;
    } else {
      result += part[i];
    }
  }
  return result + quote;
}
}  // namespace

qorString quoteIdentifier(const qorString& name, const qorString& quote) {
  // Split at every point; a point at the very start gives no piece, every
  // other empty piece stays, the text after the last point is always a piece.
  std::wstring text = wide(name);
  std::wstring q = wide(quote);
  std::wstring result;
  size_t start = 0;
  bool first = true;
  for (;;) {
    size_t point = text.find(L'.', start);
    std::wstring piece = text.substr(start, point == std::wstring::npos ? std::wstring::npos : point - start);
    if (!(point == 0 && start == 0)) {
      if (!first) result += L'.';
      result += quotePart(piece, q);
      first = false;
    }
    if (point == std::wstring::npos) break;
    start = point + 1;
  }
  return qorString(result.c_str());
}

qorString quoteWholeIdentifier(const qorString& name) { return qorString(quotePart(wide(name), L"\"").c_str()); }

qorString dollarQuote(const qorString& text) {
  std::wstring body = wide(text);
  std::wstring tag;
  for (;;) {
    std::wstring delimiter = L"$" + tag + L"$";
    if ((body + delimiter).find(delimiter) == body.size()) return qorString((delimiter + body + delimiter).c_str());
    tag += L'q';
  }
}

qorString stringLiteral(const qorString& text) {
  std::wstring result = L"'";
  for (wchar_t c : wide(text)) {
    if (c == L'\'') result += L'\'';
    result += c;
  }
  result += L'\'';
  return qorString(result.c_str());
}

}  // namespace NAS

/*
 * Writes a statement as plain text by copying it character by character and putting the next
 * value's literal in place of each "?" outside quotes. The scan runs over the statement and not
 * over the output, so a "?" inside an inserted value stays as it is. Values are used in the order
 * they were added, and a "?" left over once they run out is copied unchanged.
 */
#include "nas/db/BoundValues.h"

#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlText.h"

namespace NAS {

namespace {
// The length of the dollar-quote delimiter ("$$", "$q$", ...) at the start of
// text, 0 when none begins there.
std::size_t dollarDelimiter(std::wstring_view text) {
  // Only tags made of the letter q count: $qq$ gives 4, while $1 and $a$ give 0 and their dollar
  // signs are copied as ordinary characters.
  if (text.empty() || text[0] != L'$') return 0;
  std::size_t end = 1;
  while (end < text.size() && text[end] == L'q') ++end;
  return end < text.size() && text[end] == L'$' ? end + 1 : 0;
}
}  // namespace

qorString BoundValues::literalText(std::wstring_view statement, Dialect dialect) const {
  std::wstring out;
  std::wstring wide;
  std::size_t next = 0;
  wchar_t quote = 0;
  for (std::size_t at = 0; at < statement.size(); ++at) {
    const wchar_t c = statement[at];
    // A PostgreSQL text constant between dollar quotes may hold any "?".
    if (!quote && dialect == PostgreSQLDialect && c == L'$') {
      if (const std::size_t length = dollarDelimiter(statement.substr(at))) {
        const std::size_t close = statement.find(statement.substr(at, length), at + length);
        const std::size_t end = close == std::wstring_view::npos ? statement.size() : close + length;
        out.append(statement.substr(at, end - at));
        // The loop's own step then moves on to end: for $$a?$$ at 10 the closing delimiter is at
        // 14, end is 16 and at becomes 15.
        at = end - 1;
        continue;
      }
    }
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote closes and opens again
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'?' && next < values.size()) {
      const Value& value = values[next++];
      const std::string_view bytes(data(value), value.size);
      switch (value.type) {
        case Type::Null:
          out += L"NULL";
          break;
        case Type::Integer:
          appendIntegerLiteral(out, value.integer);
          break;
        case Type::Number:
          out.append(bytes.begin(), bytes.end());
          break;
        case Type::Text:
        case Type::QuotedText:
          // When widenUtf8 returns false the bytes are widened one by one, so the value still
          // appears in the text.
          if (!widenUtf8(wide, bytes)) wide.assign(bytes.begin(), bytes.end());
          if (value.type == Type::Text && dialect == PostgreSQLDialect)
            appendDollarQuoted(out, wide);
          else
            appendStringLiteral(out, wide);
          break;
        case Type::Blob:
          appendBinaryLiteral(out, dialect, bytes.data(), bytes.size());
          break;
      }
      continue;
    }
    out += c;
  }
  qorString result;
  result.Assign(out.data(), out.size());
  return result;
}

}  // namespace NAS

#include "nas/db/BoundValues.h"

#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlText.h"

namespace NAS {

qorString BoundValues::literalText(std::wstring_view statement) const {
  std::wstring out;
  std::wstring wide;
  std::size_t next = 0;
  wchar_t quote = 0;
  for (wchar_t c : statement) {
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
          if (!widenUtf8(wide, bytes)) wide.assign(bytes.begin(), bytes.end());
          appendStringLiteral(out, wide);
          break;
        case Type::Blob:
          appendBinaryLiteral(out, SQLiteDialect, bytes.data(), bytes.size());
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

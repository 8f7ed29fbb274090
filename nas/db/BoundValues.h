#pragma once
// The values of one statement whose text holds a "?" for each of them, in
// order. A connection prepares such a text once and binds the values of every
// record to it: the database then neither parses nor plans the statement
// again, no value is written into a text and read back, and the PostgreSQL
// driver neither scans a long text nor reads a WKB from its hex digits.
//
// Every value is stored as the literal of the same statement would store it:
// a number of a REAL column goes as its twelve-decimal text, which the column
// turns into the same double the literal gives.

#include "foundation/qorString.h"

#include "nas/db/Connections.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace NAS {

class BoundValues {
 public:
  enum class Type : uint8_t {
    Null,
    Integer,  // 32 bits
    Number,   // a numeric text, written unquoted in the literal form
    Text,     // UTF-8
    Blob,
    QuotedText,  // UTF-8 that the literal form puts between apostrophes in either dialect (WKT, boolean words)
  };
  struct Value {
    Type type;
    int integer;
    std::size_t offset;  // into bytes
    std::size_t size;
  };

  bool empty() const { return values.empty(); }
  std::size_t size() const { return values.size(); }
  const Value& operator[](std::size_t i) const { return values[i]; }
  const char* data(const Value& value) const { return bytes.data() + value.offset; }
  void clear() {
    values.clear();
    bytes.clear();
  }
  void reserve(std::size_t count, std::size_t size) {
    values.reserve(count);
    bytes.reserve(size);
  }
  std::size_t byteCount() const { return bytes.size(); }

  void null() { values.push_back({Type::Null, 0, 0, 0}); }
  void integer(int value) { values.push_back({Type::Integer, value, 0, 0}); }
  void number(std::string_view text) { append(Type::Number, text.data(), text.size()); }
  void text(std::string_view utf8) { append(Type::Text, utf8.data(), utf8.size()); }
  void blob(const void* data, std::size_t size) { append(Type::Blob, static_cast<const char*>(data), size); }
  void quotedText(std::string_view utf8) { append(Type::QuotedText, utf8.data(), utf8.size()); }

  // The statement with the dialect's literals in place of the "?" (outside
  // quotes), as the database reads it: for messages, and for tools that run
  // the statement as text.
  qorString literalText(std::wstring_view statement, Dialect dialect = SQLiteDialect) const;

 private:
  void append(Type type, const char* data, std::size_t size) {
    values.push_back({type, 0, bytes.size(), size});
    bytes.append(data, size);
  }
  std::vector<Value> values;
  std::string bytes;
};

}  // namespace NAS

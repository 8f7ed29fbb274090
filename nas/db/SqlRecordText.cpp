#include "nas/db/SqlRecordText.h"

#include "nas/db/ArrayText.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlText.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <charconv>

namespace NAS {

namespace {
void appendDigits(std::wstring& out, const char* begin, const char* end) {
  for (const char* c = begin; c != end; ++c) out += static_cast<wchar_t>(*c);
}

void appendTextConstant(std::wstring& out, Dialect dialect, std::wstring_view text) {
  if (dialect == PostgreSQLDialect)
    appendDollarQuoted(out, text);
  else
    appendStringLiteral(out, text);
}

// As qorString widens its narrow text: ASCII as it is, the rest through the ANSI code page.
void widen(std::wstring& out, const char* ansi) {
  const std::string_view text = ansi ? ansi : "";
  out.clear();
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.assign(text.begin(), text.end());
    return;
  }
  const int length = static_cast<int>(text.size());
  const int size = win::MultiByteToWideChar(win::CP_ACP, 0, text.data(), length, nullptr, 0);
  out.resize(static_cast<std::size_t>(size));
  win::MultiByteToWideChar(win::CP_ACP, 0, text.data(), length, out.data(), size);
}
}  // namespace

bool widenUtf8(std::wstring& out, std::string_view utf8) {
  out.resize(utf8.size());
  wchar_t* o = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = p + utf8.size();
  while (p != end) {
    unsigned c = *p++;
    if (c < 0x80) {
      *o++ = static_cast<wchar_t>(c);
      continue;
    }
    int more;
    unsigned low = 0x80, high = 0xBF;  // the valid range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
      c &= 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;  // no surrogates
      c &= 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
      c &= 0x07;
    } else {
      return false;
    }
    if (end - p < more) return false;
    for (int i = 0; i < more; ++i) {
      const unsigned next = *p++;
      if (next < (i == 0 ? low : 0x80u) || next > (i == 0 ? high : 0xBFu)) return false;
      c = (c << 6) | (next & 0x3F);
    }
    *o++ = static_cast<wchar_t>(c);
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return true;
}

void appendIntegerLiteral(std::wstring& out, int value) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, value);
  appendDigits(out, text, result.ptr);
}

namespace {
// Twelve decimals; text must hold 400 characters (the longest double written so).
std::string_view doubleLiteral(char* text, std::size_t size, double value) {
  auto [end, error] = std::to_chars(text, text + size, value, std::chars_format::fixed, 12);
  if (error != std::errc()) return "0.000000000000";
  return std::string_view(text, static_cast<std::size_t>(end - text));
}
}  // namespace

void appendDoubleLiteral(std::wstring& out, double value) {
  char text[400];
  const std::string_view literal = doubleLiteral(text, sizeof text - 1, value);
  appendDigits(out, literal.data(), literal.data() + literal.size());
}

void appendBinaryLiteral(std::wstring& out, Dialect dialect, const void* bytes, std::size_t size) {
  static const wchar_t hex[] = L"0123456789ABCDEF";
  out += dialect == PostgreSQLDialect ? L"E'\\\\x" : L"X'";
  const auto* data = static_cast<const unsigned char*>(bytes);
  const std::size_t start = out.size();
  out.resize(start + 2 * (data ? size : 0));
  wchar_t* digit = out.data() + start;
  for (std::size_t i = 0; data && i < size; ++i) {
    *digit++ = hex[data[i] >> 4];
    *digit++ = hex[data[i] & 15];
  }
  out += L'\'';
}

namespace {
// ST_GeomFromText(<argument>[, srid]), the argument written by `argument`.
template <typename Argument>
void appendGeometryCall(std::wstring& out, int srid, Argument argument) {
  out += L"ST_GeomFromText(";
  argument(out);
  if (srid != 0) {
    out += L", ";
    out += std::to_wstring(srid);
  }
  out += L')';
}
}  // namespace

// The WKT comes from exchange files: it is written as a literal, never as SQL.
void appendGeometryLiteral(std::wstring& out, std::wstring_view wkt, int srid) {
  if (wkt.empty()) return;
  appendGeometryCall(out, srid, [&](std::wstring& text) { appendStringLiteral(text, wkt); });
}

void appendValueText(std::wstring& out, Dialect dialect, std::wstring_view text, bool isText, bool insideArray) {
  if (dialect == SQLiteDialect && insideArray) {
    const qorString element = sqliteArrayElement(qorString(std::wstring(text).c_str()));
    for (const wchar_t* c = element; *c; ++c) {  // the apostrophes of a literal, without its delimiters
      if (*c == L'\'') out += L'\'';
      out += *c;
    }
    return;
  }
  if (isText)
    appendTextConstant(out, dialect, text);
  else
    out += text;
}

SqlRecordText::SqlRecordText(Dialect dialect, Kind kind, const qorString& table) { reset(dialect, kind, table); }

// The buffers keep their capacity from record to record.
void SqlRecordText::reset(Dialect newDialect, Kind newKind, const qorString& name, bool bindValues) {
  dialect = newDialect;
  kind = newKind;
  bind = (bindValues && newKind == Kind::Insert) || (bindEvery && newDialect == SQLiteDialect);
  bound.clear();
  hasConditionValue = false;
  // Lower case as the statement classes keep every table name; an import
  // writes the records of one table after another under the same name.
  const std::wstring_view given(static_cast<const wchar_t*>(name));
  if (given != tableName) {
    tableName = given;
    table = lowerTrimmedText(name);
  }
  columns.clear();
  values.clear();
  condition.clear();
  conditionValueAt = 0;
  valueBegins.clear();
  valueEnds.clear();
  hasPending = false;
  columnCount = 0;
  separate = false;
  inArray = false;
  arrayOpened = false;
}

void SqlRecordText::column(std::wstring_view name) {
  pending = name;
  hasPending = true;
}

std::wstring& SqlRecordText::valueStart() {
  std::wstring& out = kind == Kind::Insert ? values : columns;
  if (hasPending) {
    if (columnCount > 0) {
      if (kind == Kind::Update) valueEnds.push_back(columns.size());
      columns += L", ";
    }
    // A table's records name the same columns in the same order.
    const auto at = static_cast<std::size_t>(columnCount);
    if (at >= quotedColumns.size()) quotedColumns.resize(at + 1);
    auto& [name, quoted] = quotedColumns[at];
    if (name != pending) {
      name = pending;
      quoted.clear();
      appendQuotedIdentifier(quoted, pending);
    }
    columns += quoted;
    if (kind == Kind::Update) {
      columns += L" = ";
      separate = false;  // each column has a value list of its own
      valueBegins.push_back(columns.size());
    }
    ++columnCount;
    hasPending = false;
  }
  if (separate) out += L", ";
  return out;
}

void SqlRecordText::plain(std::wstring_view text) {
  if (inArray) return element(text, false);
  valueStart() += text;
  separate = true;
}

void SqlRecordText::placeholder() {
  valueStart() += L'?';
  separate = true;
}

// A bound array is one text value: the brace text that the literal holds
// between its apostrophes.
void SqlRecordText::element(std::wstring_view text, bool isText) {
  if (bindsArray()) {
    arrayText += arrayOpened ? L", " : L"{";
    arrayOpened = true;
    arrayText += static_cast<const wchar_t*>(sqliteArrayElement(qorString(std::wstring(text).c_str())));
    return;
  }
  std::wstring& out = kind == Kind::Insert ? values : columns;
  if (!arrayOpened) {
    out += dialect == PostgreSQLDialect ? L"ARRAY [" : L"'{";
    arrayOpened = true;
  } else {
    out += L", ";
  }
  appendValueText(out, dialect, text, isText, true);
}

void SqlRecordText::textOf(std::wstring_view wide) {
  if (inArray) return element(wide, true);
  if (bind) {
    utf8.clear();
    appendUtf8(utf8, wide);
    placeholder();
    return bound.text(utf8);
  }
  appendTextConstant(valueStart(), dialect, wide);
  separate = true;
}

void SqlRecordText::text(const char* ansi) {
  widen(scratch, ansi);
  textOf(scratch);
}

void SqlRecordText::text(std::wstring_view wide) { textOf(wide); }

bool SqlRecordText::utf8Text(std::string_view text) {
  if (!widenUtf8(scratch, text)) return false;
  if (bindsValue()) {
    placeholder();
    bound.text(text);
  } else {
    textOf(scratch);
  }
  return true;
}

void SqlRecordText::null() {
  if (!bindsValue()) return plain(L"NULL");
  placeholder();
  bound.null();
}

void SqlRecordText::integer(int value) {
  if (bindsValue()) {
    placeholder();
    return bound.integer(value);
  }
  literal.clear();
  appendIntegerLiteral(literal, value);
  plain(literal);
}

void SqlRecordText::real(double value) {
  if (bindsValue()) {
    char text[400];
    placeholder();
    return bound.number(doubleLiteral(text, sizeof text - 1, value));
  }
  literal.clear();
  appendDoubleLiteral(literal, value);
  plain(literal);
}

void SqlRecordText::boolean(bool value) {
  if (!bindsValue()) return plain(value ? L"'TRUE'" : L"'FALSE'");
  placeholder();
  bound.quotedText(value ? "TRUE" : "FALSE");
}

void SqlRecordText::binary(const void* bytes, std::size_t size) {
  if (bindsValue()) {
    placeholder();
    return bound.blob(bytes, bytes ? size : 0);
  }
  if (inArray) {
    literal.clear();
    appendBinaryLiteral(literal, dialect, bytes, size);
    return element(literal, false);
  }
  appendBinaryLiteral(valueStart(), dialect, bytes, size);
  separate = true;
}

void SqlRecordText::geometry(std::wstring_view wkt, int srid) {
  if (bindsValue()) {
    if (wkt.empty()) return null();
    appendGeometryCall(valueStart(), srid, [](std::wstring& text) { text += L'?'; });
    separate = true;
    utf8.clear();
    appendUtf8(utf8, wkt);
    return bound.quotedText(utf8);
  }
  literal.clear();
  appendGeometryLiteral(literal, wkt, srid);
  plain(literal);
}

// The separator before the array is written with its start, the opening with
// its first element: an empty PostgreSQL array cannot be typed as ARRAY [].
void SqlRecordText::beginArray() {
  valueStart();
  inArray = true;
  arrayOpened = false;
  arrayText.clear();
}

void SqlRecordText::endArray() {
  if (bindsArray()) {
    if (!arrayOpened) arrayText = L"{";
    arrayText += L'}';
    utf8.clear();
    appendUtf8(utf8, arrayText);
    inArray = false;
    arrayOpened = false;
    // The separator was written when the array began.
    (kind == Kind::Insert ? values : columns) += L'?';
    separate = true;
    return bound.text(utf8);
  }
  std::wstring& out = kind == Kind::Insert ? values : columns;
  if (!arrayOpened)
    out += L"'{}'";
  else
    out += dialect == PostgreSQLDialect ? L"]" : L"}'";
  inArray = false;
  arrayOpened = false;
  separate = true;
}

void SqlRecordText::whereEquals(std::wstring_view column, const char* ansi) {
  widen(scratch, ansi);
  whereEquals(column, std::wstring_view(scratch));
}

void SqlRecordText::whereEquals(std::wstring_view column, std::wstring_view wide) {
  condition.clear();
  appendQuotedIdentifier(condition, column);
  condition += L" = ";
  if (bind) {
    condition += L'?';
    conditionValue.clear();
    appendUtf8(conditionValue, wide);
    hasConditionValue = true;
    return;
  }
  conditionValueAt = condition.size();
  appendTextConstant(condition, dialect, wide);
}

qorString SqlRecordText::toSql() {
  std::wstring& text = statement;
  text.clear();
  if (kind == Kind::Insert) {
    text += L"INSERT INTO ";
    appendQuotedIdentifier(text, table);
    text += L" (";
    text += columns;
    text += L") VALUES (";
    text += values;
    text += L")";
  } else {
    text += L"UPDATE ";
    appendQuotedIdentifier(text, table);
    text += L" SET ";
    text += columns;
    if (!condition.empty()) {
      text += L" WHERE ";
      text += condition;
    }
  }
  qorString result;
  result.Assign(text.data(), text.size());
  return result;
}

// The next record of the table is about as large: its values get the room
// at once instead of growing into it.
BoundValues SqlRecordText::takeValues() {
  if (hasConditionValue) bound.text(conditionValue);
  hasConditionValue = false;
  BoundValues taken = std::move(bound);
  bound = BoundValues();
  bound.reserve(taken.size(), taken.byteCount() + taken.byteCount() / 4);
  return taken;
}

bool SqlRecordText::updateParts(UpdateParts& parts) const {
  if (kind != Kind::Update || dialect != PostgreSQLDialect || bind || columnCount == 0 || conditionValueAt == 0 ||
      inArray || valueBegins.size() != static_cast<std::size_t>(columnCount))
    return false;
  parts.names.clear();
  parts.values.clear();
  const std::wstring_view list(columns);
  for (std::size_t i = 0; i < valueBegins.size(); ++i) {
    const std::size_t end = i < valueEnds.size() ? valueEnds[i] : list.size();
    if (end <= valueBegins[i]) return false;  // no literal (an empty geometry)
    parts.names.push_back(quotedColumns[i].second);
    parts.values.push_back(list.substr(valueBegins[i], end - valueBegins[i]));
  }
  const std::wstring_view comparison(condition);
  parts.keyColumn = comparison.substr(0, conditionValueAt - 3);  // before " = "
  parts.key = comparison.substr(conditionValueAt);
  return true;
}

bool SqlRecordText::insertParts(std::wstring_view& columnList, std::wstring_view& valueList) const {
  if (kind != Kind::Insert || dialect != PostgreSQLDialect || bind || columnCount == 0 || inArray) return false;
  columnList = columns;
  valueList = values;
  return true;
}

void SqlRecordText::appendTable(std::wstring& out) const { appendQuotedIdentifier(out, table); }

namespace {
// A literal the server types from where it goes (a quoted text, a bytea or
// a brace array), one that types itself (a number, ARRAY […], a geometry
// function) or NULL.
enum class LiteralType { Null, FromColumn, Own };

LiteralType literalType(std::wstring_view literal) {
  if (literal == L"NULL") return LiteralType::Null;
  const wchar_t first = literal.front();
  if (first == L'\'' || first == L'$' || (first == L'E' && literal.size() > 1 && literal[1] == L'\''))
    return LiteralType::FromColumn;
  return LiteralType::Own;
}

// Enough rows to make the server's work per row small, few enough to keep
// the text of one statement small.
constexpr int kFoldRows = 1000;
constexpr std::size_t kFoldCharacters = 4u << 20;
}  // namespace

// A multi-row INSERT converts each value to its column's type as the INSERT
// of one row does.
bool SqlRecordBatch::addInsert(SqlRecordText& record) {
  std::wstring_view columns, row;
  if (!record.insertParts(columns, row)) return false;
  std::wstring table;
  record.appendTable(table);
  if (inserts.rowCount == 0 || inserts.rowCount >= kFoldRows || inserts.rows.size() >= kFoldCharacters ||
      table != inserts.table || columns != inserts.columns) {
    flushFold();
    inserts.table = std::move(table);
    inserts.columns = columns;
    inserts.rows.clear();
    inserts.single = record.toSql();
  } else {
    inserts.rows += L", ";
  }
  inserts.rows += L'(';
  inserts.rows += row;
  inserts.rows += L')';
  ++inserts.rowCount;
  return true;
}

void SqlRecordBatch::add(SqlRecordText& record) {
  if (addInsert(record)) return;
  if (!record.updateParts(parts)) {
    flushFold();
    const qorString statement = record.toSql();
    return push(statement, record.takeValues());
  }
  if (inserts.rowCount > 0 || !joins(parts)) {
    flushFold();
    return startFold(record, parts);
  }
  addFoldRow(parts);
}

void SqlRecordBatch::addFoldRow(const SqlRecordText::UpdateParts& row) {
  if (fold.rowCount > 0) fold.rows += L", ";
  fold.rows += L'(';
  fold.rows += row.key;
  for (std::size_t i = 0; i < row.values.size(); ++i) {
    fold.rows += L", ";
    fold.rows += row.values[i];
    const LiteralType type = literalType(row.values[i]);
    if (type != LiteralType::Null)
      fold.typing[i] = type == LiteralType::Own ? UpdateFold::Typing::Literal : UpdateFold::Typing::Column;
  }
  fold.rows += L')';
  fold.keys.emplace(row.key);
  ++fold.rowCount;
}

// A record joins the fold when it names the same table, columns and key
// column, its key is new to the fold (an UPDATE … FROM changes a row once
// however many of its rows match) and its literals type each column as the
// fold's do: a column of quoted texts takes its type from the table, one of
// numbers from them, as each record alone would.
bool SqlRecordBatch::joins(const SqlRecordText::UpdateParts& record) const {
  if (fold.rowCount == 0 || fold.rowCount >= kFoldRows || fold.rows.size() >= kFoldCharacters) return false;
  if (record.keyColumn != fold.keyColumn || record.names.size() != fold.names.size()) return false;
  for (std::size_t i = 0; i < record.names.size(); ++i) {
    if (record.names[i] != fold.names[i]) return false;
    const LiteralType type = literalType(record.values[i]);
    if (type == LiteralType::Null || fold.typing[i] == UpdateFold::Typing::None) continue;
    if ((type == LiteralType::Own) != (fold.typing[i] == UpdateFold::Typing::Literal)) return false;
  }
  return fold.keys.find(std::wstring(record.key)) == fold.keys.end();
}

void SqlRecordBatch::startFold(SqlRecordText& record, const SqlRecordText::UpdateParts& first) {
  fold.table.clear();
  record.appendTable(fold.table);
  fold.names.assign(first.names.begin(), first.names.end());
  fold.keyColumn = first.keyColumn;
  fold.typing.assign(first.names.size(), UpdateFold::Typing::None);
  fold.keys.clear();
  fold.rows.clear();
  fold.rowCount = 0;
  fold.single = record.toSql();
  addFoldRow(first);
}

// The table is not known to the batch, its column types are: a first row of
// NULLs typed as the table's columns (a row of the table's own composite
// type) gives the quoted literals their column's type, as a statement of its
// own would; it matches no row. Columns of self-typed literals get a plain
// NULL there and are converted on assignment, as one UPDATE converts them.
void SqlRecordBatch::flushFold() {
  if (inserts.rowCount == 1) push(inserts.single, BoundValues());
  if (inserts.rowCount > 1) {
    std::wstring text = L"INSERT INTO ";
    text += inserts.table;
    text += L" (";
    text += inserts.columns;
    text += L") VALUES ";
    text += inserts.rows;
    qorString statement;
    statement.Assign(text.data(), text.size());
    push(statement, BoundValues());
  }
  inserts.rowCount = 0;
  if (fold.rowCount == 0) return;
  if (fold.rowCount == 1) {
    push(fold.single, BoundValues());
    fold.rowCount = 0;
    return;
  }
  std::wstring text;
  text.reserve(fold.rows.size() + 64 * (fold.names.size() + 4));
  const auto typedNull = [&](const std::wstring& column) {
    text += L"(NULL::";
    text += fold.table;
    text += L").";
    text += column;
  };
  text += L"UPDATE ";
  text += fold.table;
  text += L" AS \"qor_u\" SET ";
  for (std::size_t i = 0; i < fold.names.size(); ++i) {
    if (i) text += L", ";
    text += fold.names[i];
    text += L" = \"qor_v\".\"v" + std::to_wstring(i) + L'"';
  }
  text += L" FROM (VALUES (";
  typedNull(fold.keyColumn);
  for (std::size_t i = 0; i < fold.names.size(); ++i) {
    text += L", ";
    if (fold.typing[i] == UpdateFold::Typing::Literal)
      text += L"NULL";
    else
      typedNull(fold.names[i]);
  }
  text += L"), ";
  text += fold.rows;
  text += L") AS \"qor_v\"(\"k\"";
  for (std::size_t i = 0; i < fold.names.size(); ++i) text += L", \"v" + std::to_wstring(i) + L'"';
  text += L") WHERE \"qor_u\".";
  text += fold.keyColumn;
  text += L" = \"qor_v\".\"k\"";
  qorString statement;
  statement.Assign(text.data(), text.size());
  push(statement, BoundValues());
  fold.rowCount = 0;
}

void SqlRecordBatch::push(const qorString& statement, BoundValues bound) {
  statements.Add(statement);
  values.push_back(std::move(bound));
}

bool SqlRecordBatch::run(ConnectionIF* connection, const qorString& label) {
  flushFold();
  return connection->executeInTransaction(label, statements, &values);
}

bool SqlRecordBatch::runInOpenTransaction(ConnectionIF* connection) {
  flushFold();
  return connection->executeSeries(statements, 0, statements.GetCount(), true, &values) == statements.GetCount();
}

}  // namespace NAS

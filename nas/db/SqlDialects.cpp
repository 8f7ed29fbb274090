// The SQL texts of the two dialects. They share every clause and differ in
// how values are written, in the is-in test, in raw table lists (SQLite) and
// in ALTER TABLE.

#include "nas/db/ArrayText.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlRecordText.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace NAS {

namespace {
// Tells the shared builders which dialect to write. A toSql() near the end of the file passes it
// down where values are involved; the builder collects the statement in a std::wstring, values go
// through kindOf() and the writers below, and conditions arrive as finished text from
// conditionText(). Except for ALTER TABLE, the statement keeps the result in its text member as
// well as returning it. Dropping SQLite columns is the exception to text building: toSql() then
// calls removeColumns() and returns nothing to execute.
enum class Sql { PostgreSQL, SQLite };

// Accepts T and every class derived from it; a null pointer gives false, so callers may test
// before checking for null.
template <class T>
bool is(DatabaseFieldBase* field) {
  return dynamic_cast<T*>(field) != nullptr;
}

// What writing a value depends on. The exact classes of the common values
// answer at once; everything else walks the class tree.
enum class Kind { None, Plain, Text, Array, ArrayStart, ArrayEnd, Other };

// Null has to be answered first, because typeid(*value) throws on a null pointer. The array tests
// stand before the derived-text test, so a class that satisfies both counts as an array.
Kind kindOf(DatabaseFieldBase* value) {
  if (!value) return Kind::None;
  const std::type_info& type = typeid(*value);
  if (type == typeid(DatabaseIntegerField) || type == typeid(DatabaseDoubleField) ||
      type == typeid(DatabaseBooleanField))
    return Kind::Plain;
  if (type == typeid(DatabaseLongVarCharField)) return Kind::Text;
  if (is<DatabaseArrayStartField>(value)) return Kind::ArrayStart;
  if (is<DatabaseArrayEndField>(value)) return Kind::ArrayEnd;
  if (is<DatabaseLongVarCharArrayField>(value) || is<DatabaseIntegerArrayField>(value)) return Kind::Array;
  if (is<DatabaseLongVarCharField>(value)) return Kind::Text;
  return Kind::Other;
}

// The view holds a pointer, not a copy, and ends at the first NUL. Given a temporary such as
// asString(), it is valid only until the end of the full expression, so don't store it.
std::wstring_view view(const qorString& text) { return static_cast<const wchar_t*>(text); }

// Table lists: with keepEmpty a comma at the very start gives no piece and
// every other empty piece stays; without it every empty piece is dropped.
void writeTableList(std::wstring& out, const qorString& tables, bool keepEmpty, bool raw) {
  // With keepEmpty ",a,,b" gives a, an empty piece and b; without it, a and b.
  const std::wstring_view text = view(tables);
  bool first = true;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(L',', start);
    // After the last comma, comma is npos and the count is far too large; substr cuts it to the
    // rest of the text.
    const std::wstring_view piece = text.substr(start, comma - start);
    const bool leading = keepEmpty && comma == 0 && start == 0;
    if (!leading && (keepEmpty || !piece.empty())) {
      // The separator goes before a piece that is really written, so dropped pieces leave no stray
      // comma.
      if (!first) out += L", ";
      first = false;
      if (raw)
        out += piece;
      else
        appendQuotedIdentifier(out, piece);
    }
    if (comma == std::wstring_view::npos) return;
    // After a trailing comma start equals the text's length, which substr still accepts; the last
    // piece is then empty.
    start = comma + 1;
  }
}

void writeColumn(std::wstring& out, const qorString& column, bool raw) {
  if (raw)
    out += view(column);
  else
    appendQuotedIdentifier(out, view(column));
}

// The two arrays run in parallel: raw needs an entry for each column. A raw column goes out
// verbatim, so it has to be valid SQL already.
void writeColumnList(std::wstring& out, const qorArray<qorString>& columns, const qorArray<bool>& raw) {
  for (int i = 0; i < columns.GetCount(); ++i) {
    if (i > 0) out += L", ";
    writeColumn(out, columns[i], raw[i]);
  }
}

void writeTextConstant(std::wstring& out, Sql sql, const qorString& text) {
  if (sql == Sql::PostgreSQL)
    appendDollarQuoted(out, view(text));
  else
    appendStringLiteral(out, view(text));
}

// The value of a comparison.
void writeConditionValue(std::wstring& out, Sql sql, DatabaseFieldBase* value, bool lower) {
  // The comparison then ends after its operator, with no right-hand side.
  if (!value) return;
  // A DatabaseField names another column, so it must be quoted as an identifier and not as a text
  // constant.
  if (is<DatabaseField>(value)) return appendQuotedIdentifier(out, view(value->asString()));
  if (is<DatabaseLongVarCharField>(value))
    return writeTextConstant(out, sql, lower ? value->asString().ToLowerCopy() : value->asString());
  if (is<DatabaseNullField>(value)) {
    out += L"NULL";
    return;
  }
  if (is<DatabaseBinaryField>(value) || is<DatabaseArrayStartField>(value) || is<DatabaseArrayEndField>(value)) return;
  // SQLite stores an array as its brace text: the value is compared as that text.
  if (sql == Sql::SQLite && kindOf(value) == Kind::Array) return appendStringLiteral(out, view(value->asString()));
  // What is left goes out unquoted, so its asString() text has to be valid SQL as it stands.
  out += view(value->asString());
}

qorString conditionValue(Sql sql, DatabaseFieldBase* value, bool lower) {
  std::wstring text;
  writeConditionValue(text, sql, value, lower);
  return qorString(text.c_str());
}

// The operator is copied verbatim. With lower, both sides are folded: the column by lower() in the
// database, a text value here, so Abc is written as abc.
qorString comparison(Sql sql, const Where& where, bool lower) {
  std::wstring text;
  if (lower) text += L"lower(";
  appendQuotedIdentifier(text, view(where.column));
  if (lower) text += L")";
  text += L" ";
  text += view(where.op);
  text += L" ";
  writeConditionValue(text, sql, where.value, lower);
  return qorString(text.c_str());
}

// One value of an INSERT list or an UPDATE group.
void writeStatementValue(std::wstring& out, Sql sql, DatabaseFieldBase* value, Kind kind, bool insideArray) {
  // A whole array is a quoted text for SQLite, while PostgreSQL gets the array's own text
  // unquoted. Inside an inline SQLite array the flag has no effect, since appendValueText() writes
  // elements its own way.
  const bool isText = kind == Kind::Text || (sql == Sql::SQLite && kind == Kind::Array);
  appendValueText(out, sql == Sql::PostgreSQL ? PostgreSQLDialect : SQLiteDialect, view(value->asString()), isText,
                  insideArray);
}

// Values [from, to) with their inline arrays.
void writeValueList(std::wstring& out, Sql sql, const FieldList& values, int from, int to) {
  // separate means that the next item needs a comma before it. The values 1, start, 2, 3, end, 4
  // become 1, ARRAY [2, 3], 4 for PostgreSQL: the start clears the flag so that no comma follows
  // the bracket, and the end sets it again.
  bool insideArray = false;
  bool separate = false;
  for (int i = from; i < to; ++i) {
    DatabaseFieldBase* value = values[i];
    const Kind kind = kindOf(value);
    // A null pointer writes neither a value nor a comma.
    if (kind == Kind::None) continue;
    if (kind == Kind::ArrayStart) {
      if (separate) out += L", ";
      // PostgreSQL cannot type ARRAY []; the empty literal takes the column's type.
      if (sql == Sql::PostgreSQL && i + 1 < to && kindOf(values[i + 1]) == Kind::ArrayEnd) {
        out += L"'{}'";
        // Steps over the end marker, which would otherwise add a closing bracket.
        ++i;
        separate = true;
        continue;
      }
      // For SQLite the apostrophe opened here stays open until the end marker closes it, so the
      // elements lie within one string literal. An empty array needs no special case: the two
      // halves give '{}'.
      out += sql == Sql::PostgreSQL ? L"ARRAY [" : L"'{";
      insideArray = true;
      separate = false;
      continue;
    }
    if (kind == Kind::ArrayEnd) {
      out += sql == Sql::PostgreSQL ? L"]" : L"}'";
      insideArray = false;
      separate = true;
      continue;
    }
    if (separate) out += L", ";
    writeStatementValue(out, sql, value, kind, insideArray);
    separate = true;
  }
}

void writeWhereClause(std::wstring& out, const qorString& conditions) {
  // No conditions means no WHERE at all: a SELECT, DELETE or UPDATE then covers every row.
  if (conditions.IsEmpty()) return;
  out += L" WHERE ";
  out += view(conditions);
}

qorString selectText(SqlSelect& select, bool rawTables, const qorString& conditions) {
  std::wstring text = L"SELECT ";
  // The star is left unquoted only as the sole column; in a longer list its raw flag decides.
  if (select.columns.GetCount() == 1 && select.columns[0] == qorString(L"*"))
    text += L"*";
  else
    writeColumnList(text, select.columns, select.rawColumns);
  text += L" FROM ";
  writeTableList(text, select.tables, true, rawTables);
  writeWhereClause(text, conditions);
  for (int i = 0; i < select.orderColumns.GetCount(); ++i) {
    text += i == 0 ? L" ORDER BY " : L", ";
    appendQuotedIdentifier(text, view(select.orderColumns[i]));
    text += select.orderDescending[i] ? L" DESC" : L" ASC";
  }
  return qorString(text.c_str());
}

qorString deleteText(SqlSelect& statement, const qorString& conditions) {
  std::wstring text = L"DELETE FROM ";
  // Unlike SELECT, empty pieces are dropped here and table names are always quoted.
  writeTableList(text, statement.tables, false, false);
  writeWhereClause(text, conditions);
  return qorString(text.c_str());
}

qorString insertText(Sql sql, SqlParamCmd& insert) {
  std::wstring text = L"INSERT INTO ";
  appendQuotedIdentifier(text, view(insert.tables));
  text += L" (";
  writeColumnList(text, insert.columns, insert.rawColumns);
  text += L") VALUES (";
  // Columns and values come from separate lists and match by position, an inline array counting as
  // one value.
  writeValueList(text, sql, insert.values, 0, insert.values.GetCount());
  text += L")";
  return qorString(text.c_str());
}

qorString updateText(Sql sql, SqlParamCmd& update, const qorString& conditions) {
  // One group per column: a plain value, or an inline array from its start to its end.
  std::vector<std::pair<int, int>> groups;
  // Values 5, start, 1, 2, end, 7 give the groups [0, 1), [1, 5) and [5, 6), so the second column
  // gets the whole array. An array without an end marker takes all remaining values.
  for (int i = 0; i < update.values.GetCount(); ++i) {
    int start = i;
    if (kindOf(update.values[i]) == Kind::ArrayStart)
      while (i + 1 < update.values.GetCount() && kindOf(update.values[i]) != Kind::ArrayEnd) ++i;
    groups.emplace_back(start, i + 1);
  }
  std::wstring text = L"UPDATE ";
  appendQuotedIdentifier(text, view(update.tables));
  text += L" SET ";
  for (int i = 0; i < update.columns.GetCount(); ++i) {
    if (i > 0) text += L", ";
    writeColumn(text, update.columns[i], update.rawColumns[i]);
    text += L" = ";
    // Columns beyond the last group are set to NULL; groups beyond the last column are ignored.
    if (static_cast<size_t>(i) < groups.size())
      writeValueList(text, sql, update.values, groups[i].first, groups[i].second);
    else
      text += L"NULL";
  }
  writeWhereClause(text, conditions);
  return qorString(text.c_str());
}

// Kind 0 is AND, 1 is OR, 2 opens a block and any other number closes one, so a new kind needs a
// case in both switches. The object is newly allocated and no pointer to it is kept here; the
// caller takes it over.
AbstractWhere* joiner(Sql sql, int kind) {
  if (sql == Sql::PostgreSQL) {
    switch (kind) {
      case 0:
        return new PgWhereAnd();
      case 1:
        return new PgWhereOr();
      case 2:
        return new PgWhereBeginCBlock();
      default:
        return new PgWhereEndCBlock();
    }
  }
  switch (kind) {
    case 0:
      return new SQLiteWhereAnd();
    case 1:
      return new SQLiteWhereOr();
    case 2:
      return new SQLiteWhereBeginCBlock();
    default:
      return new SQLiteWhereEndCBlock();
  }
}
}  // namespace

// ---- conditions ------------------------------------------------------------------------

qorString PgWhere::toSql() { return comparison(Sql::PostgreSQL, *this, false); }
qorString PgWhereLower::toSql() { return comparison(Sql::PostgreSQL, *this, true); }
// The column holds the array, so the value stands on the left and the condition's operator is not
// used.
qorString PgWhereIsIn::toSql() {
  return conditionValue(Sql::PostgreSQL, value, false) + L" = ANY(" + quoteIdentifier(column) + L")";
}

qorString SQLiteWhere::toSql() { return comparison(Sql::SQLite, *this, false); }
qorString SQLiteWhereLower::toSql() { return comparison(Sql::SQLite, *this, true); }

// An exact element test on the brace text: ", e, " inside ", " + the text
// between the braces + ", ", with e written as the brace text writes it; no
// wildcard, so no character of the value can widen the match.
qorString SQLiteWhereIsIn::toSql() {
  qorString needle;
  if (is<DatabaseField>(value)) {
    // The other column's value is known only when the query runs, so the SQL itself puts the
    // delimiters around it.
    needle = qorString(L"', ' || ") + quoteIdentifier(value->asString()) + L" || ', '";
  } else if (!value || is<DatabaseNullField>(value) || is<DatabaseBinaryField>(value) ||
             is<DatabaseArrayStartField>(value) || is<DatabaseArrayEndField>(value)) {
    // Zero is false in SQLite: a value that cannot be an element matches no row.
    return qorString(L"0");
  } else {
    needle = stringLiteral(qorString(L", ") + sqliteArrayElement(value->asString()) + L", ");
  }
  qorString name = quoteIdentifier(column);
  // LIKE first makes sure that there are braces for substr to strip. A stored {1, 12} becomes ",
  // 1, 12, ", in which ", 12, " is found but ", 2, " is not; without the delimiters 2 would match
  // inside 12.
  return qorString(L"(") + name + L" LIKE '{%}' AND instr(', ' || substr(" + name + L", 2, length(" + name +
         L") - 2) || ', ', " + needle + L") > 0)";
}

// The statement creates its own joiners, so a chain of conditions gets the classes of the
// statement's dialect.
AbstractWhere* PgSqlSelect::newJoiner(int kind) { return joiner(Sql::PostgreSQL, kind); }
AbstractWhere* PgSqlDelete::newJoiner(int kind) { return joiner(Sql::PostgreSQL, kind); }
AbstractWhere* PgSqlInsert::newJoiner(int kind) { return joiner(Sql::PostgreSQL, kind); }
AbstractWhere* PgSqlUpdate::newJoiner(int kind) { return joiner(Sql::PostgreSQL, kind); }
AbstractWhere* SQLiteSelect::newJoiner(int kind) { return joiner(Sql::SQLite, kind); }
AbstractWhere* SQLiteDelete::newJoiner(int kind) { return joiner(Sql::SQLite, kind); }
AbstractWhere* SQLiteInsert::newJoiner(int kind) { return joiner(Sql::SQLite, kind); }
AbstractWhere* SQLiteUpdate::newJoiner(int kind) { return joiner(Sql::SQLite, kind); }

// ---- statements ---------------------------------------------------------------------------

SqlStatement* SqlDropTable::setTable(const qorString& name) {
  // Appends to the text already held, so a second call would add a second name instead of
  // replacing the first.
  text += quoteWholeIdentifier(name.ToLowerCopy());
  return this;
}

namespace {
// columns, columnTypes and primaryKeys are parallel arrays, and the types are copied verbatim. At
// most one column may be flagged as key, since both databases reject a second PRIMARY KEY clause.
qorString createTableText(SqlCreateTable& create) {
  qorString text = qorString(L"CREATE TABLE IF NOT EXISTS ") + quoteIdentifier(create.table) + L" (";
  for (int i = 0; i < create.columns.GetCount(); ++i) {
    if (i > 0) text += L", ";
    text += quoteIdentifier(create.columns[i]);
    text += L" ";
    text += create.columnTypes[i];
    if (create.primaryKeys[i]) text += L" PRIMARY KEY";
  }
  return text + L")";
}
}  // namespace

qorString PgSqlCreateTable::toSql() { return text = createTableText(*this); }
qorString SQLiteCreateTable::toSql() { return text = createTableText(*this); }

qorString PgSqlAlterTable::toSql() {
  bool adding = addColumns != 0;
  // Adding wins when both flags are set. With neither flag, or without columns, the result is
  // empty and there is nothing to execute.
  if ((!adding && !dropColumns) || columns.GetCount() == 0) return qorString();
  qorString result = qorString(L"ALTER TABLE ") + quoteIdentifier(table);
  for (int i = 0; i < columns.GetCount(); ++i) {
    // PostgreSQL takes several actions in one ALTER TABLE, so the columns are added or dropped
    // together, separated by commas.
    if (i > 0) result += L",";
    if (adding)
      result += qorString(L" ADD COLUMN ") + quoteIdentifier(columns[i].ToLowerCopy()) + L" " + columnTypes[i];
    else
      result += qorString(L" DROP COLUMN ") + quoteIdentifier(columns[i].ToLowerCopy());
  }
  return result;
}

qorString PgSqlSelect::toSql() { return text = selectText(*this, false, conditionText()); }
qorString PgSqlDelete::toSql() { return text = deleteText(*this, conditionText()); }
qorString PgSqlInsert::toSql() { return text = insertText(Sql::PostgreSQL, *this); }
qorString PgSqlUpdate::toSql() { return text = updateText(Sql::PostgreSQL, *this, conditionText()); }

qorString SQLiteSelect::toSql() { return text = selectText(*this, rawTables != 0, conditionText()); }
qorString SQLiteDelete::toSql() { return text = deleteText(*this, conditionText()); }
qorString SQLiteInsert::toSql() { return text = insertText(Sql::SQLite, *this); }
qorString SQLiteUpdate::toSql() { return text = updateText(Sql::SQLite, *this, conditionText()); }

qorString SQLiteAlterTable::toSql() {
  if (addColumns) {
    qorString result;
    // SQLite adds one column per ALTER TABLE, so each column gets a complete statement with its
    // own semicolon.
    for (int i = 0; i < columns.GetCount(); ++i)
      result += qorString(L"ALTER TABLE ") + quoteIdentifier(table) + L" ADD COLUMN " +
                quoteIdentifier(columns[i].ToLowerCopy()) + L" " + columnTypes[i] + L";\r\n";
    return result;
  }
  // Dropping happens during this call, so calling toSql() again repeats it. The empty result says
  // nothing about success; dropFailed does, and a missing connection counts as failure.
  dropFailed = dropColumns && (!connection || !removeColumns());
  return qorString();
}

}  // namespace NAS

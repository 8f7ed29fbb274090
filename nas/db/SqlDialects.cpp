// The SQL texts of the two dialects. They share every clause and differ in
// how values are written, in the is-in test, in raw table lists (SQLite) and
// in ALTER TABLE.

#include "nas/db/ArrayText.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

#include <string>

namespace NAS {

namespace {
enum class Sql { PostgreSQL, SQLite };

template <class T>
bool is(DatabaseFieldBase* field) {
  return dynamic_cast<T*>(field) != nullptr;
}

bool isArrayValue(DatabaseFieldBase* field) {
  return is<DatabaseLongVarCharArrayField>(field) || is<DatabaseIntegerArrayField>(field);
}

qorString doubledApostrophes(const qorString& text) {
  qorString literal = stringLiteral(text);
  return literal.Mid(1, literal.GetLength() - 2);
}

// Table lists: with keepEmpty a comma at the very start gives no piece and
// every other empty piece stays; without it every empty piece is dropped.
std::vector<qorString> splitTables(const qorString& tables, bool keepEmpty) {
  std::wstring text = static_cast<const wchar_t*>(tables);
  std::vector<qorString> pieces;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(L',', start);
    std::wstring piece = text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
    bool leading = keepEmpty && comma == 0 && start == 0;
    if (!leading && (keepEmpty || !piece.empty())) pieces.emplace_back(piece.c_str());
    if (comma == std::wstring::npos) break;
    start = comma + 1;
  }
  return pieces;
}

qorString tableList(const qorString& tables, bool keepEmpty, bool raw) {
  qorString text;
  std::vector<qorString> pieces = splitTables(tables, keepEmpty);
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text += L", ";
    text += raw ? pieces[i] : quoteIdentifier(pieces[i]);
  }
  return text;
}

qorString columnList(const qorArray<qorString>& columns, const qorArray<bool>& raw) {
  qorString text;
  for (int i = 0; i < columns.GetCount(); ++i) {
    if (i > 0) text += L", ";
    text += raw[i] ? columns[i] : quoteIdentifier(columns[i]);
  }
  return text;
}

// The value of a comparison.
qorString conditionValue(Sql sql, DatabaseFieldBase* value, bool lower) {
  if (!value) return qorString();
  if (is<DatabaseField>(value)) return quoteIdentifier(value->asString());
  if (is<DatabaseLongVarCharField>(value)) {
    qorString text = lower ? value->asString().ToLowerCopy() : value->asString();
    return sql == Sql::PostgreSQL ? dollarQuote(text) : stringLiteral(text);
  }
  if (is<DatabaseNullField>(value)) return qorString(L"NULL");
  if (is<DatabaseBinaryField>(value) || is<DatabaseArrayStartField>(value) || is<DatabaseArrayEndField>(value))
    return qorString();
  // SQLite stores an array as its brace text: the value is compared as that text.
  if (sql == Sql::SQLite && isArrayValue(value)) return stringLiteral(value->asString());
  return value->asString();
}

qorString comparison(Sql sql, const Where& where, bool lower) {
  qorString text;
  if (lower) text += L"lower(";
  text += quoteIdentifier(where.column);
  if (lower) text += L")";
  text += L" ";
  text += where.op;
  text += L" ";
  text += conditionValue(sql, where.value, lower);
  return text;
}

// One value of an INSERT list or an UPDATE group.
qorString statementValue(Sql sql, DatabaseFieldBase* value, bool insideArray) {
  if (sql == Sql::SQLite) {
    if (insideArray) return doubledApostrophes(sqliteArrayElement(value->asString()));
    if (isArrayValue(value)) return stringLiteral(value->asString());
    if (is<DatabaseLongVarCharField>(value)) return stringLiteral(value->asString());
    return value->asString();
  }
  if (isArrayValue(value)) return value->asString();
  if (is<DatabaseLongVarCharField>(value)) return dollarQuote(value->asString());
  return value->asString();
}

// Values [from, to) with their inline arrays.
qorString valueList(Sql sql, const FieldList& values, int from, int to) {
  qorString text;
  bool insideArray = false;
  bool separate = false;
  for (int i = from; i < to; ++i) {
    DatabaseFieldBase* value = values[i];
    if (!value) continue;
    if (is<DatabaseArrayStartField>(value)) {
      if (separate) text += L", ";
      // PostgreSQL cannot type ARRAY []; the empty literal takes the column's type.
      if (sql == Sql::PostgreSQL && i + 1 < to && is<DatabaseArrayEndField>(values[i + 1])) {
        text += L"'{}'";
        ++i;
        separate = true;
        continue;
      }
      text += sql == Sql::PostgreSQL ? L"ARRAY [" : L"'{";
      insideArray = true;
      separate = false;
      continue;
    }
    if (is<DatabaseArrayEndField>(value)) {
      text += sql == Sql::PostgreSQL ? L"]" : L"}'";
      insideArray = false;
      separate = true;
      continue;
    }
    if (separate) text += L", ";
    text += statementValue(sql, value, insideArray);
    separate = true;
  }
  return text;
}

qorString whereClause(const qorString& conditions) {
  return conditions.IsEmpty() ? qorString() : qorString(L" WHERE ") + conditions;
}

qorString selectText(SqlSelect& select, bool rawTables, const qorString& conditions) {
  qorString text(L"SELECT ");
  if (select.columns.GetCount() == 1 && select.columns[0] == qorString(L"*"))
    text += L"*";
  else
    text += columnList(select.columns, select.rawColumns);
  text += L" FROM ";
  text += tableList(select.tables, true, rawTables);
  text += whereClause(conditions);
  for (int i = 0; i < select.orderColumns.GetCount(); ++i) {
    text += i == 0 ? L" ORDER BY " : L", ";
    text += quoteIdentifier(select.orderColumns[i]);
    text += select.orderDescending[i] ? L" DESC" : L" ASC";
  }
  return text;
}

qorString deleteText(SqlSelect& statement, const qorString& conditions) {
  return qorString(L"DELETE FROM ") + tableList(statement.tables, false, false) + whereClause(conditions);
}

qorString insertText(Sql sql, SqlParamCmd& insert) {
  return qorString(L"INSERT INTO ") + quoteIdentifier(insert.tables) + L" (" +
         columnList(insert.columns, insert.rawColumns) + L") VALUES (" +
         valueList(sql, insert.values, 0, insert.values.GetCount()) + L")";
}

qorString updateText(Sql sql, SqlParamCmd& update, const qorString& conditions) {
  // One group per column: a plain value, or an inline array from its start to its end.
  std::vector<std::pair<int, int>> groups;
  for (int i = 0; i < update.values.GetCount(); ++i) {
    int start = i;
    if (is<DatabaseArrayStartField>(update.values[i]))
      while (i + 1 < update.values.GetCount() && !is<DatabaseArrayEndField>(update.values[i])) ++i;
    groups.emplace_back(start, i + 1);
  }
  qorString text = qorString(L"UPDATE ") + quoteIdentifier(update.tables) + L" SET ";
  for (int i = 0; i < update.columns.GetCount(); ++i) {
    if (i > 0) text += L", ";
    text += update.rawColumns[i] ? update.columns[i] : quoteIdentifier(update.columns[i]);
    text += L" = ";
    text += static_cast<size_t>(i) < groups.size() ? valueList(sql, update.values, groups[i].first, groups[i].second)
                                                   : qorString(L"NULL");
  }
  return text + whereClause(conditions);
}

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
    needle = qorString(L"', ' || ") + quoteIdentifier(value->asString()) + L" || ', '";
  } else if (!value || is<DatabaseNullField>(value) || is<DatabaseBinaryField>(value) ||
             is<DatabaseArrayStartField>(value) || is<DatabaseArrayEndField>(value)) {
    return qorString(L"0");
  } else {
    needle = stringLiteral(qorString(L", ") + sqliteArrayElement(value->asString()) + L", ");
  }
  qorString name = quoteIdentifier(column);
  return qorString(L"(") + name + L" LIKE '{%}' AND instr(', ' || substr(" + name + L", 2, length(" + name +
         L") - 2) || ', ', " + needle + L") > 0)";
}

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
  text += quoteWholeIdentifier(name.ToLowerCopy());
  return this;
}

namespace {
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
  if ((!adding && !dropColumns) || columns.GetCount() == 0) return qorString();
  qorString result = qorString(L"ALTER TABLE ") + quoteIdentifier(table);
  for (int i = 0; i < columns.GetCount(); ++i) {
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
    for (int i = 0; i < columns.GetCount(); ++i)
      result += qorString(L"ALTER TABLE ") + quoteIdentifier(table) + L" ADD COLUMN " +
                quoteIdentifier(columns[i].ToLowerCopy()) + L" " + columnTypes[i] + L";\r\n";
    return result;
  }
  if (dropColumns && connection) removeColumns();
  return qorString();
}

}  // namespace NAS

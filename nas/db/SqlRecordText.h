#pragma once
// The INSERT or UPDATE of one record written value by value straight into its
// text. The statement classes (SqlInsert, SqlUpdate) hold a field object per
// value and turn each into a wide text of its own before they quote it; an
// import writes hundreds of thousands of records, and those objects and copies
// cost as much as the database's own work on the statement. The text is the
// one SqlInsert/SqlUpdate write for the same values in the same order: the
// same quoting rules (SqlText) and the same value literals (below), which the
// value fields write as well.

#include "foundation/qorString.h"

#include "nas/db/BoundValues.h"
#include "nas/db/Connections.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace NAS {

// The literals of the values, appended to a statement text.
void appendIntegerLiteral(std::wstring& out, int value);
// Twelve decimals, the decimal point whatever the locale, no grouping.
void appendDoubleLiteral(std::wstring& out, double value);
// PostgreSQL E'\\x…', SQLite X'…', upper-case hex digits.
void appendBinaryLiteral(std::wstring& out, Dialect dialect, const void* bytes, std::size_t size);
// ST_GeomFromText('wkt'[, srid]); nothing for an empty WKT.
void appendGeometryLiteral(std::wstring& out, std::wstring_view wkt, int srid);
// The wide text of UTF-8 bytes; false for bytes that are not UTF-8 (cut,
// overlong or surrogate sequences, code points beyond U+10FFFF), out then
// undefined.
bool widenUtf8(std::wstring& out, std::string_view utf8);
// A value's text as it goes into a value list: a text as the dialect's
// constant, everything else as it is; inside an SQLite array (a brace text in
// one literal) as the element the brace text holds.
void appendValueText(std::wstring& out, Dialect dialect, std::wstring_view text, bool isText, bool insideArray);

class SqlRecordText {
 public:
  enum class Kind { Insert, Update };

  SqlRecordText(Dialect dialect, Kind kind, const qorString& table);
  // Starts the next statement. bind: an INSERT gets a "?" for each value and
  // keeps the values apart (takeValues); the text is then the same for every
  // record of a table's columns (a geometry's SRID and, in PostgreSQL, an
  // array, written as literals, aside). Anything else is written as literals.
  void reset(Dialect dialect, Kind kind, const qorString& table, bool bind = false);
  // From this statement on (before its first value), on SQLite, binds the
  // values of every statement, an UPDATE's too (its condition's text the
  // last): for statements that go with their values (SqlRecordBatch).
  void bindAlways() {
    bindEvery = true;
    bind = bind || dialect == SQLiteDialect;
  }

  // Names the column that the next values belong to. A column is written with
  // its first value only: one that receives none is not part of the statement.
  void column(std::wstring_view name);
  // A text in the ANSI code page, up to its first zero byte.
  void text(const char* ansi);
  // A wide text as it is, every character of it.
  void text(std::wstring_view wide);
  // A UTF-8 text; false, and nothing written, for bytes that are not UTF-8.
  bool utf8Text(std::string_view utf8);
  void null();
  void integer(int value);
  void real(double value);
  void boolean(bool value);
  void binary(const void* bytes, std::size_t size);
  void geometry(std::wstring_view wkt, int srid);
  // An array's elements come between these; an array without elements is '{}'.
  void beginArray();
  void endArray();
  // UPDATE: the condition "column" = text (ANSI).
  void whereEquals(std::wstring_view column, const char* ansi);
  void whereEquals(std::wstring_view column, std::wstring_view wide);

  bool hasColumns() const { return columnCount > 0; }
  qorString toSql();
  // An UPDATE on PostgreSQL of literal values whose condition compares one
  // column with a text: the SET list's quoted names and value literals and the
  // condition's quoted column and literal, as views into this record (valid
  // until it is reset). False for any other statement.
  struct UpdateParts {
    std::vector<std::wstring_view> names, values;
    std::wstring_view keyColumn, key;
  };
  bool updateParts(UpdateParts& parts) const;
  // An INSERT on PostgreSQL of literal values: its column list and value
  // list, as views into this record (valid until it is reset). False for
  // any other statement.
  bool insertParts(std::wstring_view& columnList, std::wstring_view& valueList) const;
  // The table name quoted as the statement writes it.
  void appendTable(std::wstring& out) const;
  // The values of the "?" of toSql's text, in order; empty unless bound.
  BoundValues takeValues();

 private:
  // Writes the pending column and the separator before the next value.
  std::wstring& valueStart();
  void plain(std::wstring_view literal);
  void element(std::wstring_view literal, bool isText);
  void textOf(std::wstring_view wide);
  // A bound value's place in the value list.
  void placeholder();
  bool bindsValue() const { return bind && !inArray; }
  // SQLite's arrays are one text, bound as that; PostgreSQL's are literals.
  bool bindsArray() const { return bind && dialect == SQLiteDialect; }

  Dialect dialect = NoDialect;
  Kind kind = Kind::Insert;
  std::wstring table;      // lower case, trimmed
  std::wstring tableName;  // the name table was made from
  std::wstring columns;    // INSERT: the column list; UPDATE: the SET list
  std::wstring values;     // INSERT: the value list
  std::wstring condition;  // UPDATE: the WHERE clause's comparison
  std::size_t conditionValueAt = 0;  // UPDATE of literals: where its literal starts
  // UPDATE: where each column's value starts and ends in the SET list (the
  // last one's end is the list's).
  std::vector<std::size_t> valueBegins, valueEnds;
  std::wstring pending;    // the column named last, until its first value
  // The quoted name of the column at each place of the last records.
  std::vector<std::pair<std::wstring, std::wstring>> quotedColumns;
  bool hasPending = false;
  int columnCount = 0;
  bool separate = false;     // a value was written, the next needs ", "
  bool inArray = false;
  bool arrayOpened = false;  // the array's opening is written (it has an element)
  std::wstring scratch;      // a text value's wide form, reused
  std::wstring literal;      // one value's literal, reused
  std::wstring statement;    // the whole text, reused
  bool bind = false;
  bool bindEvery = false;
  BoundValues bound;
  std::wstring arrayText;  // bound: the brace text of the array being written
  std::string utf8;        // bound: a text value's UTF-8, reused
  std::string conditionValue;  // bound: the condition's text, the last value
  bool hasConditionValue = false;
};

// The statements of one table's pass, with the values of the bound ones: on
// SQLite one statement text prepared once for the pass instead of a text
// parsed per row. On PostgreSQL the UPDATEs of literal values that follow one
// another with the same table, columns and key column go as one set-based
// statement (UPDATE … FROM (VALUES …)), and the INSERTs of literal values
// into the same table and columns as one INSERT of many rows: the server
// parses and plans one statement for many rows instead of one a row.
class SqlRecordBatch {
 public:
  explicit SqlRecordBatch(int expected = 0) : statements(0, expected + 1) {}
  // The record's statement with its values: its text's "?" are bound only
  // when it binds (SqlRecordText::bindAlways).
  void add(SqlRecordText& record);
  // The statements it runs, the folded ones as one each.
  int count() {
    flushFold();
    return statements.GetCount();
  }
  // All of them in one transaction (ConnectionIF::executeInTransaction).
  bool run(ConnectionIF* connection, const qorString& label);
  // All of them inside the caller's open transaction, with its periodic
  // commits (ConnectionIF::executeSeries); stops at the first that fails.
  bool runInOpenTransaction(ConnectionIF* connection);

 private:
  // The UPDATEs gathered for one set-based statement.
  struct UpdateFold {
    // What a column's literals so far leave its type to: nothing (NULLs
    // only), the column (quoted texts) or themselves (numbers, arrays,
    // geometries).
    enum class Typing : char { None, Column, Literal };
    std::wstring table;  // quoted
    std::vector<std::wstring> names;
    std::wstring keyColumn;
    std::vector<Typing> typing;
    std::wstring rows;
    std::unordered_set<std::wstring> keys;
    int rowCount = 0;
    qorString single;  // the first record's own statement, for a fold of one
  };
  // The INSERTs gathered for one statement of many rows.
  struct InsertFold {
    std::wstring table;    // quoted
    std::wstring columns;  // the column list
    std::wstring rows;
    int rowCount = 0;
    qorString single;
  };
  bool addInsert(SqlRecordText& record);
  bool joins(const SqlRecordText::UpdateParts& parts) const;
  void startFold(SqlRecordText& record, const SqlRecordText::UpdateParts& parts);
  void addFoldRow(const SqlRecordText::UpdateParts& row);
  void flushFold();
  void push(const qorString& statement, BoundValues bound);

  qorArray<qorString> statements;
  std::vector<BoundValues> values;
  UpdateFold fold;
  InsertFold inserts;
  SqlRecordText::UpdateParts parts;  // reused from record to record
};

}  // namespace NAS

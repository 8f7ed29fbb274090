// Tables, columns and row counts, each dialect asking its own catalogue.

#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/NasMessages.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

#include <memory>
#include <vector>

namespace NAS {

namespace {
// PostGIS keeps these in the public schema; they are not the system's tables.
constexpr const wchar_t* postgisTables[] = {L"spatial_ref_sys", L"geography_columns", L"geometry_columns"};

// Compares whole names, so a table called "geometry_columns_old" is still listed.
bool isPostgisTable(const qorString& name) {
  for (const wchar_t* own : postgisTables)
    if (name == qorString(own)) return true;
  return false;
}

// Lets callers leave an argument empty: below, an empty catalog becomes "%" and an empty
// PostgreSQL schema becomes "public". Other texts pass through unchanged.
qorString orDefault(const qorString& text, const wchar_t* fallback) {
  return text.IsEmpty() ? qorString(fallback) : text;
}

DatabaseLongVarCharField* textValue(ConnectionIF* connection, const qorString& text) {
  return new DatabaseLongVarCharField(connection, text);
}

// Runs the select on a statement of its own and hands every row's text
// columns to `row`.
// The statement's text run as runQuery runs it; its failure is reported only
// with `report`. Answers whether it ran.
template <class Row>
bool runQueryText(ConnectionIF* connection, const qorString& sql, bool report, int textColumns, Row row,
                  bool* allocated = nullptr) {
  // Set before the first way out, so that the caller reads a definite answer even when the
  // allocation fails. It turns true before the execute: a query that fails still counts as
  // allocated, and that is the difference runQuery passes on.
  if (allocated) *allocated = false;
  if (!connection->allocStatement()) return false;
  if (allocated) *allocated = true;
  const bool ran = connection->execute(sql, report);
  if (ran) {
    // Field i reads result column i, counted from 0. The fields live in this block only, so they
    // are gone before freeStatement gives up the statement they read from.
    std::vector<std::unique_ptr<DatabaseLongVarCharField>> fields;
    for (int i = 0; i < textColumns; ++i)
      fields.push_back(std::make_unique<DatabaseLongVarCharField>(connection, i, 1024));
    std::vector<qorString> texts(static_cast<std::size_t>(textColumns));
    while (connection->fetch()) {
      for (int i = 0; i < textColumns; ++i) {
        // The text is taken before its field is reset for the next fetch. `texts` is reused from
        // row to row, so a callback that wants to keep a text has to copy it.
        texts[i] = fields[i]->asString();
        fields[i]->reset();
      }
      row(texts);
    }
  }
  // Reached after a failed execute too, so that a successful allocStatement is matched by its
  // freeStatement.
  connection->freeStatement();
  return ran;
}

// Answers false only when no statement could be allocated (a failed query
// is reported and answers no rows).
template <class Row>
bool runQuery(ConnectionIF* connection, SqlSelect& select, int textColumns, Row row) {
  bool allocated = false;
  runQueryText(connection, select.toSql(), true, textColumns, row, &allocated);
  return allocated;
}

// "NUMERIC(10, 2)" -> "NUMERIC", 10, 2: an optional sign and digits, blanks before them skipped.
int leadingInteger(const qorString& piece) {
  // Stops at the first character that is no digit: " 2" gives 2, "-5" gives -5, and a text without
  // leading digits such as "max" gives 0.
  const wchar_t* c = piece;
  while (*c == L' ') ++c;
  int sign = 1;
  if (*c == L'+' || *c == L'-') sign = *c++ == L'-' ? -1 : 1;
  int value = 0;
  for (; *c >= L'0' && *c <= L'9'; ++c) value = value * 10 + (*c - L'0');
  return sign * value;
}

// Splits a declared type into its name and the numbers in parentheses. Without parentheses, or
// with empty ones, columnSize and decimalDigits stay as they were. With trimBase, "VARCHAR (20)"
// gives the name "VARCHAR" without the blank; the PostgreSQL path passes false and keeps the name
// as it stands.
void applyParentheses(DatabaseMetaData::TColumnData& column, const qorString& type, bool trimBase) {
  int open = type.Find(L"(", 0);
  if (open < 0) {
    column.typeName = type;
    return;
  }
  column.typeName = trimBase ? type.Mid(0, open).Trim() : type.Mid(0, open);
  // The 2 stands for the opening parenthesis and the last character, taken to be the closing one.
  // For "NUMERIC(10, 2)" `open` is 7 and the length 14, so the 5 characters from place 8 give "10,
  // 2".
  qorString inner = type.Mid(open + 1, type.GetLength() - open - 2);
  if (inner.IsEmpty()) return;
  int comma = inner.Find(L",", 0);
  column.columnSize = leadingInteger(comma < 0 ? inner : inner.Mid(0, comma));
  if (comma >= 0) column.decimalDigits = leadingInteger(inner.Mid(comma + 1));
}

// Counts all rows or, when both column and value are given, those where the column equals the
// value; one of the two alone narrows nothing. 0 stands for no matching rows as well as for a
// select that could not be built, allocated or run, so the number alone does not tell them apart.
int32_t countRows(ConnectionIF* connection, const qorString& table, const qorString& column, const qorString& value) {
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select || !select->setFrom(table)) return 0;
  select->addColumn(L"COUNT(*)", true);
  if (!value.IsEmpty() && !column.IsEmpty()) select->whereEquals(column, textValue(connection, value));
  if (!connection->allocStatement()) return 0;
  int32_t count = 0;
  if (connection->execute(select->toSql(), true)) {
    DatabaseIntegerField result(connection, 0, DatabaseIntegerField::resultColumn);
    // COUNT(*) without a GROUP BY gives a single row, so one fetch is enough.
    if (connection->fetch()) count = result.asInt();
  }
  connection->freeStatement();
  return count;
}

// A column of the information schema: its name, data type and the type's
// own name, which names an array's element type after a "_".
DatabaseMetaData::TColumnData postgresColumn(const qorString& name, const qorString& dataType,
                                             const qorString& typeName) {
  DatabaseMetaData::TColumnData column;
  column.columnName = name;
  qorString type = dataType;
  // The information schema gives arrays the data type "ARRAY", which says nothing of their
  // elements, so the type's own name takes its place: "_int4" loses its first character and
  // becomes "int4 []".
  if (type.IsEqual(L"array", false)) {
    type = typeName.StartsWith(qorString(L"_"), true) ? typeName.Mid(1) : typeName;
    type += L" []";
  }
  applyParentheses(column, type, false);
  return column;
}

}  // namespace

// With all arguments empty this lists the public schema without the PostGIS tables. The callback
// reads the columns by position, so the order of the names added here and the indexes row[0] to
// row[8] must change together.
TTableList DatabaseMetaDataPostgreSQL::getTables(const qorString& catalog, const qorString& schemaPattern,
                                                 const qorString& tableNamePattern, const qorArray<qorString>& types) {
  TTableList tables;
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select) return tables;
  select->setFrom(L"information_schema.tables");
  for (const wchar_t* name :
       {L"table_catalog", L"table_schema", L"table_name", L"table_type", L"self_referencing_column_name",
        L"reference_generation", L"user_defined_type_catalog", L"user_defined_type_schema", L"user_defined_type_name"})
    select->addColumn(name);
  select->where(L"table_catalog", L"like", textValue(connection, orDefault(catalog, L"%")));
  select->whereAnd();
  select->where(L"table_schema", L"like", textValue(connection, orDefault(schemaPattern, L"public")));
  select->whereAnd();
  select->where(L"table_name", L"like", textValue(connection, orDefault(tableNamePattern, L"%")));
  // An empty list sets no condition on the type. Otherwise the alternatives stand in a block of
  // their own, as AND binds tighter than OR: without it, the second of two types would match in
  // any schema and under any name.
  if (types.GetCount() > 0) {
    select->whereAnd();
    select->whereBeginBlock();
    for (int i = 0; i < types.GetCount(); ++i) {
      if (i > 0) select->whereOr();
      select->whereEquals(L"table_type", textValue(connection, types[i]));
    }
    select->whereEndBlock();
  }
  // `ran` holds runQuery's answer, so the message below appears only when no statement could be
  // allocated. A query that fails has been reported by then and leaves the list empty.
  bool ran = runQuery(connection, *select, 9, [&tables](const std::vector<qorString>& row) {
    if (isPostgisTable(row[2])) return;
    TTableData table;
    table.tableCatalog = row[0];
    table.tableSchema = row[1];
    table.tableName = row[2];
    table.tableType = row[3];
    table.selfReferencingColumnName = row[4];
    table.referenceGeneration = row[5];
    table.typeCatalog = row[6];
    table.typeSchema = row[7];
    table.typeName = row[8];
    tables.InsertAt(tables.GetCount(), table);
  });
  if (!ran) printMessage(L"NAS::DatabaseMetaDataPostgreSQL::getTables: createStatement nicht möglich!");
  return tables;
}

TColumnList DatabaseMetaDataPostgreSQL::getColumns(const qorString& catalog, const qorString& schemaPattern,
                                                   const qorString& tableName, const qorString& columnPattern) {
  TColumnList columns;
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select) return columns;
  select->setFrom(L"information_schema.columns,pg_catalog.pg_type");
  select->addColumn(L"information_schema.columns.column_name");
  select->addColumn(L"information_schema.columns.data_type");
  select->addColumn(L"pg_catalog.pg_type.typname");
  // The right-hand side is a DatabaseField with a column's name, not a text value, so two columns
  // are compared with each other. This is the join of the two sources named in setFrom; without it
  // each column would be paired with every type.
  select->whereEquals(L"information_schema.columns.udt_name",
                      new DatabaseField(connection, qorString(L"pg_catalog.pg_type.typname")));
  select->whereAnd();
  select->where(L"information_schema.columns.table_catalog", L"like", textValue(connection, orDefault(catalog, L"%")));
  select->whereAnd();
  select->where(L"information_schema.columns.table_schema", L"like",
                textValue(connection, orDefault(schemaPattern, L"public")));
  select->whereAnd();
  select->where(L"information_schema.columns.table_name", L"like", textValue(connection, orDefault(tableName, L"%")));
  select->whereAnd();
  select->where(L"information_schema.columns.column_name", L"like",
                textValue(connection, orDefault(columnPattern, L"%")));
  // The answer is not looked at: an empty list can mean that nothing matched or that the query
  // could not be made.
  runQuery(connection, *select, 3, [&columns](const std::vector<qorString>& row) {
    columns.InsertAt(columns.GetCount(), postgresColumn(row[0], row[1], row[2]));
  });
  return columns;
}

// getColumns' select for every table getTables lists at once: the server
// plans the views of the information schema once instead of once a table,
// and planning them takes it longer than running them.
bool DatabaseMetaDataPostgreSQL::getAllColumns(std::map<qorString, TColumnList>& byTable) {
  byTable.clear();
  // The patterns '%' and 'public' are what getTables and getColumns put in for empty arguments;
  // they have to stay in step, or the map covers other tables than the list. The order by
  // ordinal_position matters because the callback only appends.
  const qorString sql(
      L"SELECT c.\"table_name\", c.\"column_name\", c.\"data_type\", t.\"typname\" FROM "
      L"\"information_schema\".\"columns\" c, \"pg_catalog\".\"pg_type\" t WHERE c.\"udt_name\" = t.\"typname\" "
      L"AND c.\"table_catalog\" like '%' AND c.\"table_schema\" like 'public' ORDER BY c.\"table_name\", "
      L"c.\"ordinal_position\"");
  const bool ran = runQueryText(connection, sql, false, 4, [&byTable](const std::vector<qorString>& row) {
    if (isPostgisTable(row[0])) return;
    // The entry is made at a table's first column, so a table without columns has none in the map.
    TColumnList& columns = byTable[row[0]];
    columns.InsertAt(columns.GetCount(), postgresColumn(row[1], row[2], row[3]));
  });
  if (!ran) byTable.clear();
  // True with an empty map means that the query ran and found nothing; false means that the map
  // says nothing about the tables.
  return ran;
}

int32_t DatabaseMetaDataPostgreSQL::rowCount(const qorString& table, const qorString& column, const qorString& value) {
  return countRows(connection, table, column, value);
}

// Catalog, schema and types have no effect here, and only tableName is filled in each entry.
TTableList DatabaseMetaDataSQLite::getTables(const qorString&, const qorString&, const qorString& tableNamePattern,
                                             const qorArray<qorString>&) {
  TTableList tables;
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select) return tables;
  select->setFrom(L"sqlite_master");
  select->addColumn(L"tbl_name");
  select->where(L"tbl_name", L"like", textValue(connection, orDefault(tableNamePattern, L"%")));
  select->whereAnd();
  select->where(L"tbl_name", L"not like", textValue(connection, qorString(L"sqlite_%")));
  select->whereAnd();
  // In sqlite_master an index also carries the name of its table in tbl_name. Without this
  // condition a table with two indexes would be listed three times, and views would appear as
  // well.
  select->whereEquals(L"type", textValue(connection, qorString(L"table")));
  bool ran = runQuery(connection, *select, 1, [&tables](const std::vector<qorString>& row) {
    TTableData table;
    table.tableName = row[0];
    tables.InsertAt(tables.GetCount(), table);
  });
  if (!ran) printMessage(L"NAS::DatabaseMetaDataSQLite::getTables: createStatement nicht möglich!");
  return tables;
}

// The default for a dialect without such a statement: the map is left untouched, and false sends
// the caller to asking table by table.
bool DatabaseMetaData::getAllColumns(std::map<qorString, TColumnList>&) { return false; }

// The tables as getTables selects them, joined with their columns: one
// statement instead of one a table. A table whose columns cannot be read
// fails the whole statement; the caller then asks table by table, and that
// table's failure is said there.
bool DatabaseMetaDataSQLite::getAllColumns(std::map<qorString, TColumnList>& byTable) {
  byTable.clear();
  // Ordering by cid alone mixes the tables, with the first columns of all of them coming before
  // the second ones. That is enough, as the callback sorts the rows into byTable by table name and
  // each list still grows in the table's own column order.
  const qorString sql = qorString(L"SELECT m.\"tbl_name\", p.\"name\", p.\"type\" FROM \"sqlite_master\" m, "
                                  L"pragma_table_info(m.\"tbl_name\") p WHERE m.\"tbl_name\" like '%' AND "
                                  L"m.\"tbl_name\" not like 'sqlite_%' AND m.\"type\" = 'table' ORDER BY p.\"cid\"");
  const bool ran = runQueryText(connection, sql, false, 3, [&byTable](const std::vector<qorString>& row) {
    TColumnData column;
    column.columnName = row[1];
    applyParentheses(column, row[2], true);
    TColumnList& columns = byTable[row[0]];
    columns.InsertAt(columns.GetCount(), column);
  });
  if (!ran) byTable.clear();
  return ran;
}

// The default for a dialect that offers no such number; callers have to reckon with an empty
// answer.
std::optional<int64_t> DatabaseMetaData::schemaVersion() { return std::nullopt; }

// Each table's count comes with its place in the list: a compound SELECT
// promises no order of its parts.
std::vector<int32_t> DatabaseMetaData::rowCounts(const qorArray<qorString>& tables) {
  // The counts keep the order and the length of `tables`, whatever fails on the way.
  std::vector<int32_t> counts(static_cast<std::size_t>(tables.GetCount()), 0);
  SqlStmntBuilder builder(connection);
  qorString sql;
  for (int i = 0; i < tables.GetCount(); ++i) {
    std::unique_ptr<SqlSelect> select(builder.createSelect());
    // A table skipped here keeps its 0 and its place, as the later ones are still numbered by
    // their own i.
    if (!select || !select->setFrom(tables[i])) continue;
    // For two tables A and B the joined text selects 0 and the count of A, then 1 and the count of
    // B. A row "1", "42" then sets counts[1] to 42, whichever part comes first.
    select->addColumn(qorString(std::to_wstring(i).c_str()), true);
    select->addColumn(L"COUNT(*)", true);
    if (!sql.IsEmpty()) sql += L" UNION ALL ";
    sql += select->toSql();
  }
  if (sql.IsEmpty()) return counts;
  // Not reported: a table that cannot be counted is reported by its own count below.
  const bool ran = runQueryText(connection, sql, false, 2, [&counts](const std::vector<qorString>& row) {
    // A place that is no number becomes -1 and is dropped by the range check, so nothing is
    // written outside the vector.
    const int at = row[0].ToInt(-1);
    if (at >= 0 && at < static_cast<int>(counts.size())) counts[at] = row[1].ToInt(0);
  });
  // One table that cannot be read fails the whole compound statement. Counting singly gives the
  // other tables their numbers and leaves 0 for that one.
  if (!ran)
    for (int i = 0; i < tables.GetCount(); ++i) counts[i] = rowCount(tables[i], qorString(), qorString());
  return counts;
}

// Not reported: without it the table map is read whole.
std::optional<int64_t> DatabaseMetaDataSQLite::schemaVersion() {
  std::optional<int64_t> version;
  runQueryText(connection, qorString(L"PRAGMA schema_version"), false, 1, [&version](const std::vector<qorString>& row) {
    if (row[0].IsInteger()) version = row[0].ToInt(0);
  });
  return version;
}

TColumnList DatabaseMetaDataSQLite::getColumns(const qorString&, const qorString&, const qorString& tableName,
                                               const qorString& columnPattern) {
  TColumnList columns;
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select) return columns;
  // The table-valued function takes the name as a string literal; the source is raw.
  select->tables = qorString(L"pragma_table_info(") + stringLiteral(tableName) + L")";
  select->rawTables = 1;
  select->addColumn(L"name");
  select->addColumn(L"type");
  runQuery(connection, *select, 2, [&columns, &columnPattern](const std::vector<qorString>& row) {
    // The column pattern is applied here to the fetched names and is no part of the select, unlike
    // in the PostgreSQL version.
    if (!matchesLikePattern(row[0], columnPattern)) return;
    TColumnData column;
    column.columnName = row[0];
    applyParentheses(column, row[1], true);
    columns.InsertAt(columns.GetCount(), column);
  });
  return columns;
}

int32_t DatabaseMetaDataSQLite::rowCount(const qorString& table, const qorString& column, const qorString& value) {
  return countRows(connection, table, column, value);
}

// Knows "%" only at the two ends: "ab%" asks for a beginning, "%ab" for an ending, "%ab%" for a
// part, and "ab" for the whole name. A "%" further inside or a "_" is compared as an ordinary
// character. An empty pattern matches every name.
bool matchesLikePattern(const qorString& name, const qorString& pattern) {
  if (pattern.IsEmpty() || pattern == qorString(L"%")) return true;
  qorString rest = pattern;
  bool leading = rest.StartsWith(qorString(L"%"), true);
  if (leading) rest = rest.Mid(1);
  bool trailing = rest.EndsWith(qorString(L"%"), true);
  if (trailing) rest = rest.Mid(0, rest.GetLength() - 1);
  if (leading && trailing) return name.Find(rest, 0) >= 0;
  if (trailing) return name.StartsWith(rest, true);
  if (leading) return name.EndsWith(rest, true);
  return name == rest;
}

}  // namespace NAS

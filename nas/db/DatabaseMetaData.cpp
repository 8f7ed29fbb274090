/*
 * Works out what kind of value a database column holds from its declared type name, and makes the
 * result field that fits it. Each dialect's constructor fills in the type names; the kind tests
 * compare a column's type with them after cutting off any array suffix, and createField picks the
 * field class from those tests. Where the database has no arrays, the type name cannot show them,
 * so array columns are rows in a bookkeeping table, written by registerArrayColumn and looked up
 * by isArrayColumn. Both share a per-connection cache of known array columns, which spares
 * repeated queries.
 */
#include "nas/db/DatabaseMetaData.h"

#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"

#include <map>
#include <memory>
#include <utility>

namespace NAS {

namespace {
struct SqlTypeCode {
  const wchar_t* name;
  int16_t code;
};

// Compared whole and ignoring case, in this order. The dialects' own double
// type names count as doubles.
constexpr SqlTypeCode sqlTypeCodes[] = {
    {L"BOOLEAN", SQL_BIT}, {L"DOUBLE", SQL_DOUBLE},   {L"DOUBLE PRECISION", SQL_DOUBLE},
    {L"REAL", SQL_DOUBLE}, {L"INTEGER", SQL_INTEGER}, {L"LONGVARCHAR", SQL_LONGVARCHAR},
    {L"BLOB", SQL_BINARY},
};

// The separators keep pairs apart that would run together: "ab" with "c" gives \ab\c, while "a"
// with "bc" gives \a\bc.
qorString cacheKey(const qorString& table, const qorString& column) {
  qorString key;
  key += L"\\";
  key += table;
  key += L"\\";
  key += column;
  return key;
}

constexpr const wchar_t* arrayFieldList = L"_ArrayFieldList_";
}  // namespace

// A name outside the table gives 0. Since names are compared whole, "double precision" finds
// SQL_DOUBLE, but "TEXT" or a name with a length after it gives 0.
int16_t DatabaseMetaData::toSqlType(const qorString& typeName) {
  for (const SqlTypeCode& entry : sqlTypeCodes)
    if (typeName.IsEqual(entry.name, false)) return entry.code;
  return 0;
}

qorString DatabaseMetaData::arrayTypeSuffix() {
  if (auto* pg = dynamic_cast<DatabaseMetaDataPostgreSQL*>(this)) return pg->arraySuffix();
  if (auto* lite = dynamic_cast<DatabaseMetaDataSQLite*>(this)) return lite->arraySuffix();
  return qorString();
}

// Changes the name only where arrays are native; otherwise it comes back as given and no query is
// run. The position is found in lower-case copies but cuts the original, so the rest keeps its
// case: "TEXT" followed by the suffix is found at 4, and Mid(0, 4) leaves "TEXT".
qorString DatabaseMetaData::baseTypeName(ConnectionIF* connection, const qorString& table, const qorString& column,
                                         const qorString& typeName) {
  qorString result = typeName;
  qorString suffix = arrayTypeSuffix();
  if (hasNativeArrays() && !suffix.IsEmpty() && isArrayColumn(connection, table, column, typeName)) {
    int at = result.ToLowerCopy().Find(suffix.ToLowerCopy(), 0);
    if (at >= 0) result = result.Mid(0, at);
  }
  return result;
}

// Surrounding blanks and case do not matter, but the rest must match whole. An array column
// therefore counts as the kind of its elements, and callers that care must also ask isArrayColumn.
bool DatabaseMetaData::isKind(const qorString& kindTypeName, ConnectionIF* connection, const qorString& table,
                              const qorString& column, const qorString& typeName) {
  return baseTypeName(connection, table, column, typeName).Trim().IsEqual(kindTypeName, false);
}

bool DatabaseMetaData::isBooleanColumn(ConnectionIF* c, const qorString& t, const qorString& col,
                                       const qorString& type) {
  return isKind(booleanTypeName, c, t, col, type);
}
bool DatabaseMetaData::isDoubleColumn(ConnectionIF* c, const qorString& t, const qorString& col,
                                      const qorString& type) {
  return isKind(doubleTypeName, c, t, col, type);
}
bool DatabaseMetaData::isIntegerColumn(ConnectionIF* c, const qorString& t, const qorString& col,
                                       const qorString& type) {
  return isKind(integerTypeName, c, t, col, type);
}
bool DatabaseMetaData::isTextColumn(ConnectionIF* c, const qorString& t, const qorString& col, const qorString& type) {
  return isKind(textTypeName, c, t, col, type);
}
bool DatabaseMetaData::isBinaryColumn(ConnectionIF* c, const qorString& t, const qorString& col,
                                      const qorString& type) {
  return isKind(binaryTypeName, c, t, col, type);
}
bool DatabaseMetaData::isGeometryColumn(ConnectionIF* c, const qorString& t, const qorString& col,
                                        const qorString& type) {
  return isKind(geometryTypeName, c, t, col, type);
}

// The caller receives a newly allocated field, or null when the type is none of the five kinds
// tested here, so the result must be checked before use.
DatabaseFieldBase* DatabaseMetaData::createField(ConnectionIF* connection, int column, const qorString& table,
                                                 const qorString& columnName, const qorString& typeName) {
  if (isBooleanColumn(connection, table, columnName, typeName)) return new DatabaseBooleanField(connection, column);
  if (isDoubleColumn(connection, table, columnName, typeName)) return new DatabaseDoubleField(connection, column);
  if (isIntegerColumn(connection, table, columnName, typeName))
    return new DatabaseIntegerField(connection, column, DatabaseIntegerField::resultColumn);
  if (isTextColumn(connection, table, columnName, typeName)) {
    // On SQLite an array column is declared as plain text, so this test may run a query on the
    // same connection before the field is made.
    if (isArrayColumn(connection, table, columnName, typeName))
      return new DatabaseLongVarCharArrayField(connection, column, 8192);
    return new DatabaseLongVarCharField(connection, column, 1024);
  }
  if (isBinaryColumn(connection, table, columnName, typeName)) return new DatabaseBinaryField(connection, column, 1024);
  return nullptr;
}

bool DatabaseMetaData::isArrayColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                                     const qorString& typeName) {
  if (hasNativeArrays()) {
    qorString suffix = arrayTypeSuffix().ToLowerCopy();
    return !suffix.IsEmpty() && typeName.ToLowerCopy().Find(suffix, 0) >= 0;
  }
  // From here the type name is ignored; only the cache and the bookkeeping table decide.
  qorString key = cacheKey(table, column);
  if (arrayColumns_.count(key)) return true;
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select) return false;
  select->setFrom(arrayFieldList);
  select->addColumn(L"table");
  select->whereEquals(L"table", new DatabaseLongVarCharField(connection, table));
  select->whereAnd();
  select->whereEquals(L"column", new DatabaseLongVarCharField(connection, column));
  if (!connection->allocStatement()) return false;
  bool found = false;
  if (connection->execute(select->toSql(), true)) {
    // The field lives only in this block, so it is gone before its statement is freed below. Its
    // value is not read: that a row can be fetched is the answer.
    DatabaseLongVarCharField value(connection, 0, 1024);
    found = connection->fetch();
  }
  connection->freeStatement();
  // Only hits are remembered. A miss is asked again next time, so a column registered later is
  // still found.
  if (found) arrayColumns_[key] = true;
  return found;
}

void DatabaseMetaData::registerArrayColumn(ConnectionIF* connection, const qorString& table, const qorString& column) {
  // With native arrays the type name already tells, so nothing is recorded.
  if (hasNativeArrays()) return;
  if (arrayColumns_.count(cacheKey(table, column))) return;
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlCreateTable> create(builder.createCreateTable());
  if (!create) return;
  create->setTable(arrayFieldList);
  // The bookkeeping table keeps its name's case: databases written before hold it so.
  create->table = arrayFieldList;
  create->addColumn(L"table", L"TEXT");
  create->addColumn(L"column", L"TEXT");
  connection->executeDirect(create->toSql(), true);
  // Runs after the table is created, so that there is something to query. A row left by an earlier
  // session is found here and cached, which avoids inserting a duplicate; the empty type name does
  // no harm because this path does not read it.
  if (isArrayColumn(connection, table, column, qorString())) return;
  std::unique_ptr<SqlInsert> insert(builder.createInsert());
  if (!insert) return;
  insert->setTableName(arrayFieldList);
  insert->setValue(L"table", new DatabaseLongVarCharField(connection, table));
  insert->setValue(L"column", new DatabaseLongVarCharField(connection, column));
  connection->executeDirect(insert->toSql(), true);
  arrayColumns_[cacheKey(table, column)] = true;
}

DatabaseMetaDataPostgreSQL::DatabaseMetaDataPostgreSQL(ConnectionIF* connection) : DatabaseMetaData(connection) {
  booleanTypeName = L"BOOLEAN";
  doubleTypeName = L"DOUBLE PRECISION";
  textTypeName = L"TEXT";
  varcharTypeName = L"CHARACTER VARYING";
  integerTypeName = L"INTEGER";
  binaryTypeName = L"BYTEA";
  geometryTypeName = L"GEOMETRY";
}

// SQLite takes any type name; booleans are declared BOOLEAN so that a boolean
// column and an integer column can be told apart again.
DatabaseMetaDataSQLite::DatabaseMetaDataSQLite(ConnectionIF* connection) : DatabaseMetaData(connection) {
  booleanTypeName = L"BOOLEAN";
  doubleTypeName = L"REAL";
  textTypeName = L"TEXT";
  varcharTypeName = L"TEXT";
  integerTypeName = L"INTEGER";
  binaryTypeName = L"BLOB";
  // Geometry shares its type name with text here, so a TEXT column passes both isTextColumn and
  // isGeometryColumn, and createField gives it a text field.
  geometryTypeName = L"TEXT";
}

}  // namespace NAS

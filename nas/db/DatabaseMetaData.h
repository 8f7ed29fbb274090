#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>
// The description of the database behind one connection: the dialect's type
// names, column kinds, result fields that fit a column, and the bookkeeping of
// array columns where the database has no arrays of its own (SQLite).

#include "foundation/GlobalConstants.h"
#include "foundation/qorArray.h"
#include "foundation/qorString.h"

#include <cstdint>

namespace NAS {

class ConnectionIF;
class DatabaseFieldBase;

class DatabaseMetaData {
 public:
  struct TTableData {
    qorString tableCatalog, tableSchema, tableName, tableType, remarks, typeCatalog, typeSchema, typeName,
        selfReferencingColumnName, referenceGeneration;
  };
  struct TColumnData {
    qorString columnName;
    int32_t decimalDigits = 0;
    int32_t columnSize = 0;
    qorString typeName;
  };

  virtual ~DatabaseMetaData() = default;
  virtual qorArray<TTableData, qorArrayObjectCopy<TTableData>> getTables(const qorString& catalog,
                                                                         const qorString& schemaPattern,
                                                                         const qorString& tableNamePattern,
                                                                         const qorArray<qorString>& types) = 0;
  virtual qorArray<TColumnData, qorArrayObjectCopy<TColumnData>> getColumns(const qorString& catalog,
                                                                            const qorString& schemaPattern,
                                                                            const qorString& tableName,
                                                                            const qorString& columnPattern) = 0;
  // The columns of every table getTables lists with the pattern "%", keyed by
  // the table's name as getTables gives it, in one query where the dialect
  // can: the table map asks for all of them. False when it cannot; the
  // caller asks getColumns per table then.
  virtual bool getAllColumns(
      std::map<qorString, qorArray<TColumnData, qorArrayObjectCopy<TColumnData>>>& byTable);
  // The rows of each of the tables, in their order, as rowCount without a
  // condition counts them: in one statement, or, where that fails, table
  // by table.
  std::vector<int32_t> rowCounts(const qorArray<qorString>& tables);
  // A number the database changes with every change of its tables and
  // columns (SQLite's schema version); none where the dialect has none.
  virtual std::optional<int64_t> schemaVersion();
  virtual int16_t toSqlType(const qorString& typeName);
  virtual int32_t rowCount(const qorString& table, const qorString& column, const qorString& value) = 0;
  virtual DatabaseFieldBase* createField(ConnectionIF* connection, int column, const qorString& table,
                                         const qorString& columnName, const qorString& typeName);
  virtual qorString arrayTypeSuffix();
  virtual bool hasNativeArrays() = 0;

  bool isArrayColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                     const qorString& typeName);
  void registerArrayColumn(ConnectionIF* connection, const qorString& table, const qorString& column);
  // The array columns known so far, and putting them back: a rolled-back
  // transaction takes its "_ArrayFieldList_" rows with it.
  std::map<qorString, bool> arrayColumnCacheState() const { return arrayColumns_; }
  void restoreArrayColumnCache(std::map<qorString, bool> state) { arrayColumns_ = std::move(state); }
  // Dropping the tables drops "_ArrayFieldList_": what it said is known no more.
  void forgetArrayColumns() { arrayColumns_.clear(); }
  qorString baseTypeName(ConnectionIF* connection, const qorString& table, const qorString& column,
                         const qorString& typeName);
  bool isBooleanColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                       const qorString& typeName);
  bool isDoubleColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                      const qorString& typeName);
  bool isIntegerColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                       const qorString& typeName);
  bool isTextColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                    const qorString& typeName);
  bool isBinaryColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                      const qorString& typeName);
  bool isGeometryColumn(ConnectionIF* connection, const qorString& table, const qorString& column,
                        const qorString& typeName);

  qorString booleanTypeName, doubleTypeName, textTypeName, varcharTypeName, integerTypeName, binaryTypeName,
      geometryTypeName;
  ConnectionIF* connection = nullptr;

 protected:
  explicit DatabaseMetaData(ConnectionIF* connection) : connection(connection) {}

 private:
  // Array columns known to exist in this connection's database; the same
  // table and column names in another database say nothing about it.
  std::map<qorString, bool> arrayColumns_;
  bool isKind(const qorString& kindTypeName, ConnectionIF* connection, const qorString& table, const qorString& column,
              const qorString& typeName);
};

using TTableList = qorArray<DatabaseMetaData::TTableData, qorArrayObjectCopy<DatabaseMetaData::TTableData>>;
using TColumnList = qorArray<DatabaseMetaData::TColumnData, qorArrayObjectCopy<DatabaseMetaData::TColumnData>>;

class DatabaseMetaDataPostgreSQL : public DatabaseMetaData {
 public:
  explicit DatabaseMetaDataPostgreSQL(ConnectionIF* connection);
  TTableList getTables(const qorString& catalog, const qorString& schemaPattern, const qorString& tableNamePattern,
                       const qorArray<qorString>& types) override;
  TColumnList getColumns(const qorString& catalog, const qorString& schemaPattern, const qorString& tableName,
                         const qorString& columnPattern) override;
  bool getAllColumns(std::map<qorString, TColumnList>& byTable) override;
  int32_t rowCount(const qorString& table, const qorString& column, const qorString& value) override;
  bool hasNativeArrays() override { return true; }
  virtual qorString arraySuffix() { return cSqlArraySuffix; }
};

class DatabaseMetaDataSQLite : public DatabaseMetaData {
 public:
  explicit DatabaseMetaDataSQLite(ConnectionIF* connection);
  TTableList getTables(const qorString& catalog, const qorString& schemaPattern, const qorString& tableNamePattern,
                       const qorArray<qorString>& types) override;
  TColumnList getColumns(const qorString& catalog, const qorString& schemaPattern, const qorString& tableName,
                         const qorString& columnPattern) override;
  bool getAllColumns(std::map<qorString, TColumnList>& byTable) override;
  std::optional<int64_t> schemaVersion() override;
  int32_t rowCount(const qorString& table, const qorString& column, const qorString& value) override;
  bool hasNativeArrays() override { return false; }
  virtual qorString arraySuffix() { return qorString(); }
};

bool matchesLikePattern(const qorString& name, const qorString& pattern);

}  // namespace NAS

// SQLite removes a column with its own ALTER TABLE ... DROP COLUMN (3.35 and
// later) unless the column is indexed, a key or named by a constraint; then,
// and on an older SQLite, the table is renamed, made again without the
// columns, refilled from the old rows and its indexes are made again. Either
// way the removal is one savepoint, so that a step that fails leaves the table
// as it was, with its rows, indexes and constraints.

#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

#include <vector>

namespace NAS {

namespace {
constexpr const wchar_t* savepoint = L"\"qor_remove_columns\"";

// The periodic commit of a running transaction would end the savepoint and
// leave a half rebuilt table behind: it waits while the savepoint is open.

// Rows of a catalogue query: text column 0 and, when wanted, columns 1 and 2.
struct CatalogueRow {
  qorString first;
  qorString second;
  bool flagA = false;
  bool flagB = false;
};

std::vector<CatalogueRow> indexDefinitions(ConnectionIF& connection, const qorString& table) {
  std::vector<CatalogueRow> rows;
  if (!connection.allocStatement()) return rows;
  if (connection.execute(qorString(L"SELECT name,sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ") +
                             stringLiteral(table) + L";",
                         true)) {
    DatabaseLongVarCharField name(&connection, 0, 1024);
    DatabaseLongVarCharField sql(&connection, 1, 1024);
    while (connection.fetch()) rows.push_back({name.asString(), sql.asString()});
  }
  connection.freeStatement();
  return rows;
}

std::vector<CatalogueRow> columnConstraints(ConnectionIF& connection, const qorString& table) {
  std::vector<CatalogueRow> rows;
  if (!connection.allocStatement()) return rows;
  if (connection.execute(
          qorString(L"select name,\"notnull\",pk from pragma_table_info(") + stringLiteral(table) + L");", true)) {
    DatabaseLongVarCharField name(&connection, 0, 1024);
    DatabaseBooleanField notNull(&connection, 1);
    DatabaseBooleanField key(&connection, 2);
    while (connection.fetch()) rows.push_back({name.asString(), qorString(), notNull.asBool(), key.asBool()});
  }
  connection.freeStatement();
  return rows;
}
}  // namespace

// SQLite's own drop, one column after the other inside the savepoint; false,
// and the savepoint rolled back, when one of them is refused.
bool SQLiteAlterTable::dropNatively() {
  const qorString name = quoteIdentifier(table);
  for (int i = 0; i < columns.GetCount(); ++i)
    if (!connection->executeDirect(qorString(L"ALTER TABLE ") + name + L" DROP COLUMN " + quoteIdentifier(columns[i]),
                                   false)) {
      connection->executeDirect(qorString(L"ROLLBACK TO ") + savepoint, true);
      return false;
    }
  return true;
}

bool SQLiteAlterTable::removeColumns() {
  PeriodicCommitHold hold(*connection);
  if (!connection->executeDirect(qorString(L"SAVEPOINT ") + savepoint, true)) return false;
  if (dropNatively()) return connection->executeDirect(qorString(L"RELEASE ") + savepoint, true);
  const bool rebuilt = rebuildWithout();
  if (!rebuilt) connection->executeDirect(qorString(L"ROLLBACK TO ") + savepoint, true);
  return connection->executeDirect(qorString(L"RELEASE ") + savepoint, true) && rebuilt;
}

bool SQLiteAlterTable::rebuildWithout() {
  DatabaseMetaData* metaData = connection->getMetaData();
  if (!metaData) return false;
  TColumnList tableColumns = metaData->getColumns(qorString(), qorString(), table, L"%");
  if (tableColumns.GetCount() == 0) return false;

  std::vector<CatalogueRow> indexes = indexDefinitions(*connection, table);
  std::vector<qorString> notNull;
  std::vector<qorString> key;
  for (const CatalogueRow& row : columnConstraints(*connection, table)) {
    if (row.flagA) notNull.push_back(row.first);
    if (row.flagB) key.push_back(row.first);
  }

  const qorString name = quoteIdentifier(table);
  const qorString copy = quoteIdentifier(qorString(L"tmp_") + table);
  qorString definitions;
  qorString kept;
  for (int i = 0; i < tableColumns.GetCount(); ++i) {
    const auto& column = tableColumns[i];
    if (columns.Contains(column.columnName, 0)) continue;
    if (!kept.IsEmpty()) {
      kept += L", ";
      definitions += L", ";
    }
    kept += quoteIdentifier(column.columnName);
    definitions += quoteIdentifier(column.columnName) + L" " + column.typeName;
    for (const qorString& n : notNull)
      if (n == column.columnName) definitions += L" NOT NULL";
    if (key.size() == 1 && key[0].IsEqual(column.columnName, false)) definitions += L" PRIMARY KEY";
  }
  if (key.size() > 1) {
    definitions += qorString(L", CONSTRAINT ") + quoteIdentifier(table + L"_pk") + L" PRIMARY KEY (";
    for (size_t i = 0; i < key.size(); ++i) {
      if (i > 0) definitions += L",";
      definitions += quoteIdentifier(key[i]);
    }
    definitions += L")";
  }

  std::vector<qorString> steps = {
      qorString(L"ALTER TABLE ") + name + L" RENAME TO " + copy + L";",
      qorString(L"CREATE TABLE ") + name + L" (" + definitions + L");",
      qorString(L"INSERT INTO ") + name + L" (" + kept + L") SELECT " + kept + L" FROM " + copy + L";",
      qorString(L"DROP TABLE ") + copy + L";",
  };
  for (const CatalogueRow& index : indexes)
    if (!index.second.Trim().IsEmpty()) steps.push_back(index.second);

  for (const qorString& step : steps)
    if (!connection->executeDirect(step, true)) return false;
  return true;
}

}  // namespace NAS

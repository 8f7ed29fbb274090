/*
 * Keeps a one-row table that marks a database as prepared with two version numbers, and reads that
 * row back. prepare is the writing path: it empties or rebuilds the table, inserts the row and
 * closes the transaction, with the smaller methods as its steps, which open no transaction
 * themselves. readVersion is the separate reading path and the one place here that fills dbVersion
 * and ppVersion, so prepare leaves both as they were.
 */
#include "nas/adapter/NdaVersMan.h"

#include <memory>

#include "foundation/NasDbNames.h"
#include "foundation/qorMessage.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

namespace NAS {

namespace {

// The table's columns, each of the type the configuration gives it.
const qorString* const kColumns[] = {&cSysColDb, &cSysColPp};

}  // namespace

bool NdaVersMan::hasTable() {
  DatabaseMetaData* meta = connection ? connection->getMetaData() : nullptr;
  if (!meta) return false;
  return meta->getTables(qorString(), qorString(), cSysTblVersion, qorArray<qorString>()).GetCount() > 0;
}

// An empty table gives false and leaves both members untouched; with several rows each fetch
// overwrites the values of the one before.
bool NdaVersMan::readVersion() {
  if (!connection || !stmtBuilder) return false;
  std::unique_ptr<SqlSelect> select(stmtBuilder->createSelect());
  select->setFrom(cSysTblVersion);
  select->addColumn(cSysColDb);
  select->addColumn(cSysColPp);
  if (!connection->allocStatement()) return false;
  bool fetched = false;
  if (connection->execute(select->toSql(), true)) {
    // The ordinals 0 and 1 follow the order of the two addColumn calls above; swapping those would
    // swap the versions.
    DatabaseIntegerField db(connection, 0, DatabaseIntegerField::resultColumn);
    DatabaseIntegerField pp(connection, 1, DatabaseIntegerField::resultColumn);
    while (connection->fetch()) {
      fetched = true;
      dbVersion = db.asInt();
      ppVersion = pp.asInt();
    }
  }
  // Reached after a failed execute too, so the statement from allocStatement is given back on both
  // paths.
  connection->freeStatement();
  return fetched;
}

bool NdaVersMan::createTable() {
  if (!connection || !stmtBuilder) return false;
  std::unique_ptr<SqlCreateTable> create(stmtBuilder->createCreateTable());
  create->setTable(cSysTblVersion);
  for (const qorString* column : kColumns) create->addColumn(*column, NdaCfgMan::columnType(*column), false);
  if (adapter) adapter->noteTableChanged(cSysTblVersion);
  return connection->executeDirect(create->toSql(), true);
}

bool NdaVersMan::dropTable() {
  if (!connection || !stmtBuilder) return false;
  std::unique_ptr<SqlDropTable> drop(stmtBuilder->createDropTable());
  drop->setTable(cSysTblVersion);
  if (adapter) adapter->noteTableChanged(cSysTblVersion);
  return connection->executeDirect(drop->toSql(), true);
}

bool NdaVersMan::insertVersion(int db, int pp) {
  if (!connection || !stmtBuilder) return false;
  std::unique_ptr<SqlInsert> insert(stmtBuilder->createInsert());
  insert->setTable(cSysTblVersion);
  insert->setValue(cSysColDb, new DatabaseIntegerField(connection, db));
  insert->setValue(cSysColPp, new DatabaseIntegerField(connection, pp));
  return connection->executeDirect(insert->toSql(), true);
}

bool NdaVersMan::prepare(int db, int pp) {
  if (!connection) return false;
  _PrintTrace(qorString(L"Versions-Manager wird vorbereitet .."));
  connection->startTransaction();
  // Held so that the drop, the create and the insert commit together.
  connection->holdPeriodicCommit();
  bool done = true;
  // A table as made is emptied in place rather than made anew, which would
  // change the schema on every preparation.
  qorArray<qorString> names;
  qorArray<qorString> types;
  for (const qorString* column : kColumns) {
    names.Add(*column);
    types.Add(NdaCfgMan::columnType(*column));
  }
  const bool present = hasTable();
  // Without an adapter the columns cannot be compared, and an existing table is then dropped and
  // made anew.
  if (present && adapter && adapter->hasExactColumns(cSysTblVersion, names, types)) {
    done = connection->executeDirect(qorString(L"DELETE FROM ") + quoteIdentifier(cSysTblVersion), true);
  } else {
    // With no table present done is still true and the creation goes ahead; a failed drop skips
    // both the creation and the insert.
    if (present) done = dropTable();
    if (done) done = createTable();
  }
  done = done && insertVersion(db, pp);
  connection->releasePeriodicCommit();
  // Called on success as well, with the outcome passed in done; every path after startTransaction
  // comes through here.
  connection->rollback(done);
  return done;
}

}  // namespace NAS

/*
 * Opens and releases database connections through a pair of installed callbacks and runs
 * maintenance SQL on them. A successful open stores the connection in a map beside the object that
 * owns it; releaseConnection finds the owner there and destroys it, so a connection that was not
 * handed out here is left alone. The factory must be installed before the first connect and must
 * still be usable at the last release. The SQL helpers allocate a statement, execute on it and
 * free it, in that order, and report failure as false.
 */
#include "nas/db/ConnectionRegistry.h"

#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"
#include "nas/db/SqlText.h"

#include <map>
#include <memory>
#include <string>

namespace NAS {

namespace {
// Each handed-out connection and the writer that owns it; the entry is the
// only reference to the writer.
std::map<ConnectionIF*, NasReaderIF*>& connectionReaders() {
  static std::map<ConnectionIF*, NasReaderIF*> readers;
  return readers;
}

ConnectionWriterFactory& writerFactory() {
  static ConnectionWriterFactory factory;
  return factory;
}
}  // namespace

void setConnectionWriterFactory(const ConnectionWriterFactory& factory) { writerFactory() = factory; }

ConnectionIF* connectDatabase(TNas* controller, bool report, bool silent, const qorString& target,
                              const qorString& server, uint16_t port, const qorString& database, const qorString& user,
                              const qorString& password) {
  const ConnectionWriterFactory& factory = writerFactory();
  // Both callbacks are needed before anything is opened: a connection made without a destroy could
  // not be released later.
  if (!factory.open || !factory.destroy) return nullptr;
  ConnectionIF* connection = nullptr;
  NasReaderIF* reader =
      factory.open(controller, report, !silent, target, server, port, database, user, password, connection);
  if (!reader || !connection) return nullptr;
  connectionReaders()[connection] = reader;
  return connection;
}

ConnectionIF* connectServer(TNas* controller, bool report, const qorString& target, const qorString& server,
                            uint16_t port, const qorString& user, const qorString& password) {
  // A PostgreSQL session belongs to one database, so the server is reached through its postgres
  // database. The true is silent, which reaches open as announce = false.
  return connectDatabase(controller, report, true, target, server, port, L"postgres", user, password);
}

void releaseConnection(ConnectionIF*& connection) {
  if (!connection) return;
  auto entry = connectionReaders().find(connection);
  if (entry == connectionReaders().end()) return;
  NasReaderIF* reader = entry->second;
  // The entry goes before the writer does, so the map holds no connection whose owner is already
  // destroyed.
  connectionReaders().erase(entry);
  writerFactory().destroy(reader);
  connection = nullptr;
}

bool ConnectionIF::databaseExists(const qorString& name) {
  SqlStmntBuilder builder(this);
  std::unique_ptr<SqlSelect> select(builder.createSelect());
  if (!select) return false;
  select->setFrom(L"pg_database");
  select->addColumn(L"COUNT(*)", true);
  select->whereEquals(L"datistemplate", new DatabaseBooleanField(this, false));
  select->whereAnd();
  select->whereEquals(L"datname", new DatabaseLongVarCharField(this, name));
  if (!allocStatement()) return false;
  bool exists = false;
  if (execute(select->toSql(), true)) {
    // Made after allocStatement because a column field binds to the current statement. The
    // resultColumn tag makes 0 a column index instead of a value. The field leaves scope before
    // freeStatement, so it unbinds while the statement still exists.
    DatabaseIntegerField count(this, 0, DatabaseIntegerField::resultColumn);
    // COUNT(*) returns a row even when nothing matches, so the number decides and a successful
    // fetch alone would not.
    exists = fetch() && count.asInt() > 0;
  }
  freeStatement();
  return exists;
}

// A database name is one name: a point in it is part of the name.
bool createDatabase(ConnectionIF* connection, const qorString& name) {
  if (!connection || !connection->allocStatement()) return false;
  bool done =
      connection->execute(qorString(L"CREATE DATABASE ") + quoteWholeIdentifier(name) + L" ENCODING 'UTF8'", true);
  connection->freeStatement();
  return done;
}

// Drops the tables the system made: PostGIS's own tables and every view stay,
// and on PostgreSQL so does any table whose name is not in the lower case the
// system writes its table names in.
bool dropAllTables(ConnectionIF* connection) {
  if (!connection || !connection->getMetaData()) return false;
  SqlStmntBuilder builder(connection);
  if (builder.dialect == NoDialect) return false;
  bool postgres = builder.dialect == PostgreSQLDialect;
  qorArray<qorString> types;
  if (postgres) types.InsertAt(0, qorString(L"BASE TABLE"));
  TTableList tables = connection->getMetaData()->getTables(qorString(), qorString(), L"%", types);
  bool all = true;
  for (int i = 0; i < tables.GetCount(); ++i) {
    const qorString& name = tables[i].tableName;
    if (postgres && name != name.ToLowerCopy()) continue;
    std::unique_ptr<SqlDropTable> drop(builder.createDropTable());
    drop->setTable(name);
    if (!connection->allocStatement()) {
      all = false;
      continue;
    }
    // A failed drop turns the result false but the loop goes on, so one table that cannot be
    // dropped does not keep the rest.
    if (!connection->execute(drop->toSql(), false)) all = false;
    connection->freeStatement();
  }
  connection->getMetaData()->forgetArrayColumns();
  return all;
}

qorString transliterateUmlauts(const qorString& text) {
  struct Replacement {
    unsigned char letter;
    const char* with;
  };
  // The letters as Windows-1252 bytes: ä ö ü Ä Ö Ü ß.
  static constexpr Replacement replacements[] = {{0xE4, "ae"}, {0xF6, "oe"}, {0xFC, "ue"}, {0xC4, "Ae"},
                                                 {0xD6, "Oe"}, {0xDC, "Ue"}, {0xDF, "sz"}};
  // Replaces byte by byte after trimming: "Größe" has the bytes 47 72 F6 DF 65, of which F6 gives
  // "oe" and DF gives "sz", so the result is "Groesze". Bytes without an entry pass through
  // unchanged.
  std::string result;
  for (unsigned char byte : std::string(static_cast<const char*>(text.Trim()))) {
    const char* with = nullptr;
    for (const Replacement& replacement : replacements)
      if (replacement.letter == byte) with = replacement.with;
    if (with)
      result += with;
    else
      result += static_cast<char>(byte);
  }
  return qorString(result.c_str());
}

}  // namespace NAS

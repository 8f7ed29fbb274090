/*
 * Supplies the PostgreSQL side of a connection: the driver hints, the connect string, the PostGIS
 * probe and the check for a missing database. Catalogue queries here follow one order: allocate a
 * statement, execute, bind a field to column 0, fetch, then free the statement. The two free
 * functions at the end pick a dialect or build a second connection from the object's runtime type.
 */
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlText.h"

namespace NAS {

ConnectionPostgreSQL::ConnectionPostgreSQL() {
  driverHint = L"postgres";
  driverVariant = L"unicode";
}

ConnectionPostgreSQL::ConnectionPostgreSQL(bool report, const qorString& server, uint16_t port,
                                           const qorString& database, const qorString& user, const qorString& password)
    : ConnectionIF(server, port, database, user, password) {
  driverHint = L"postgres";
  driverVariant = L"unicode";
  // The result of open is dropped here, so a caller learns of a failed connect from the
  // connection's state.
  open(report);
}

qorString ConnectionPostgreSQL::buildConnectString() {
  qorString driver = findDriver();
  // An empty result means that no driver was found or that a value was refused. The password skips
  // this check because it is held percent-encoded.
  if (driver.IsEmpty() || !isSafeConnectValue(server) || !isSafeConnectValue(database) || !isSafeConnectValue(user))
    return qorString();
  qorString text(L"Driver={");
  text += driver;
  text += L"};Server=";
  text += server;
  text += L";Port=";
  text += std::to_wstring(port).c_str();
  text += L";Database=";
  text += database;
  text += L";Uid=";
  text += user;
  text += L";Pwd=";
  text += password;
  text += L";ByteaAsLongVarBinary=1";
  return text;
}

DatabaseMetaData* ConnectionPostgreSQL::getMetaData() {
  if (!metaData) metaData = new DatabaseMetaDataPostgreSQL(this);
  return metaData;
}

bool ConnectionPostgreSQL::hasGis() {
  if (gisState != -1) return gisState == 1;
  if (extensionExists(L"postgis")) return true;
  // A failed creation is remembered as 0, so later calls answer false without trying again.
  gisState = createExtension(L"postgis", false) ? 1 : 0;
  return gisState == 1;
}

bool ConnectionPostgreSQL::extensionExists(const qorString& name) {
  qorString sql(L"SELECT EXISTS(SELECT \"extname\" FROM \"pg_catalog\".\"pg_extension\" WHERE \"extname\" = ");
  sql += dollarQuote(name);
  sql += L");";
  if (!allocStatement()) return false;
  if (!execute(sql, true)) {
    freeStatement();
    return false;
  }
  bool result = false;
  {
    // The inner block ends this field's life before freeStatement releases the handle it is bound
    // to.
    DatabaseBooleanField exists(this, 0);
    while (fetch()) result = exists.asBool();
  }
  freeStatement();
  return result;
}

bool ConnectionPostgreSQL::createExtension(const qorString& name, bool report) {
  if (!allocStatement()) return false;
  bool result = executeDirect(qorString(L"CREATE EXTENSION IF NOT EXISTS ") + quoteWholeIdentifier(name), report);
  freeStatement();
  return result;
}

// psqlodbc reports every failed login as 08001 and passes on the server's text
// in the server's language. Whether the database is missing is therefore asked
// of the server's catalogue, through its maintenance database.
bool ConnectionPostgreSQL::databaseMissingAfterFailedConnect(const qorString& diagnostics) {
  if (ConnectionIF::databaseMissingAfterFailedConnect(diagnostics)) return true;
  // This also ends the recursion: a maintenance connection that fails and arrives here stops
  // instead of opening another.
  if (database.IsEqual(L"postgres", true)) return false;
  ConnectionPostgreSQL maintenance;
  maintenance.server = server;
  maintenance.port = port;
  maintenance.database = L"postgres";
  maintenance.user = user;
  maintenance.password = password;  // already encoded
  if (maintenance.open(false) != Open || !maintenance.allocStatement()) return false;
  bool missing = false;
  qorString sql(L"SELECT COUNT(*) FROM \"pg_database\" WHERE \"datname\" = ");
  sql += dollarQuote(database);
  if (maintenance.execute(sql, false)) {
    DatabaseIntegerField count(&maintenance, 0, DatabaseIntegerField::resultColumn);
    // COUNT(*) yields one row even without a match, so 0 means missing, while a failed fetch
    // leaves the answer false.
    missing = maintenance.fetch() && count.asInt() == 0;
  }
  maintenance.freeStatement();
  return missing;
}

// A null connection fails both casts and gives NoDialect.
Dialect dialectOf(const ConnectionIF* connection) {
  if (dynamic_cast<const ConnectionPostgreSQL*>(connection)) return PostgreSQLDialect;
  if (dynamic_cast<const ConnectionSQLite*>(connection)) return SQLiteDialect;
  return NoDialect;
}

// The caller owns the returned object. It is returned even when its open failed; null means the
// source was null or of another type.
ConnectionIF* cloneConnection(const ConnectionIF* connection) {
  if (auto* pg = dynamic_cast<const ConnectionPostgreSQL*>(connection)) {
    // The source holds its password encoded already; the clone takes it over as is.
    auto* clone = new ConnectionPostgreSQL();
    clone->server = pg->server;
    clone->port = pg->port;
    clone->database = pg->database;
    clone->user = pg->user;
    clone->password = pg->password;
    clone->open(true);
    return clone;
  }
  if (auto* sqlite = dynamic_cast<const ConnectionSQLite*>(connection))
    return new ConnectionSQLite(true, sqlite->database);
  return nullptr;
}

}  // namespace NAS

#pragma once
// The two concrete connections: a PostgreSQL server and an SQLite database file.

#include "nas/db/ConnectionIF.h"

namespace NAS {

class ConnectionPostgreSQL : public ConnectionIF {
 public:
  ConnectionPostgreSQL();
  ConnectionPostgreSQL(bool report, const qorString& server, uint16_t port, const qorString& database,
                       const qorString& user, const qorString& password);

  DatabaseMetaData* getMetaData() override;
  bool hasGis() override;
  qorString buildConnectString() override;

  bool extensionExists(const qorString& name);
  bool createExtension(const qorString& name, bool report);

 protected:
  bool databaseMissingAfterFailedConnect(const qorString& diagnostics) override;
};

class ConnectionSQLite : public ConnectionIF {
 public:
  ConnectionSQLite();
  ConnectionSQLite(bool report, const qorString& database);

  DatabaseMetaData* getMetaData() override;
  qorString buildConnectString() override;

 protected:
  bool isFileDatabase() const override { return true; }
};

// The SQL dialect of a connection: 1 PostgreSQL, 2 SQLite, 0 neither (or none).
enum Dialect { NoDialect = 0, PostgreSQLDialect = 1, SQLiteDialect = 2 };
Dialect dialectOf(const ConnectionIF* connection);

ConnectionIF* cloneConnection(const ConnectionIF* connection);

}  // namespace NAS

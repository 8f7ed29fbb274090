#pragma once
// How the NAS controller reaches its databases: connections made by NAS
// readers, registered until they are released, and the database maintenance
// of both dialects.

#include "foundation/qorString.h"

#include <cstdint>

class TNas;

namespace NAS {

class ConnectionIF;

ConnectionIF* connectServer(TNas* controller, bool report, const qorString& target, const qorString& server,
                            uint16_t port, const qorString& user, const qorString& password);
ConnectionIF* connectDatabase(TNas* controller, bool report, bool silent, const qorString& target,
                              const qorString& server, uint16_t port, const qorString& database, const qorString& user,
                              const qorString& password);
void releaseConnection(ConnectionIF*& connection);
bool createDatabase(ConnectionIF* connection, const qorString& name);
bool dropAllTables(ConnectionIF* connection);
qorString transliterateUmlauts(const qorString& text);

}  // namespace NAS

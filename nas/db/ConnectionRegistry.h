#pragma once
// How the NAS controller reaches its databases: connections made by NAS
// readers, registered until they are released, and the database maintenance
// of both dialects.

#include "foundation/qorString.h"

#include <cstdint>

class TNas;

namespace NAS {

class ConnectionIF;
class NasReaderIF;

// The writers that own the handed-out connections belong to the import, a
// level above: it hands down at kernel start-up how a writer of a data target
// is made with its connection open, and how one is let go. Until then
// connectDatabase and connectServer connect nothing.
struct ConnectionWriterFactory {
  // A writer of the target's dialect ("PostgreSQL", "PostgreSQL-GIS",
  // "SQLite") holding the connection opened for it, which is returned through
  // connection too; null, with nothing left over, for another target or a
  // connection that did not open.
  NasReaderIF* (*open)(TNas* controller, bool report, bool announce, const qorString& target,
                       const qorString& server, uint16_t port, const qorString& database, const qorString& user,
                       const qorString& password, ConnectionIF*& connection) = nullptr;
  // Deletes a writer that open made; its connection goes with it.
  void (*destroy)(NasReaderIF* writer) = nullptr;
};
void setConnectionWriterFactory(const ConnectionWriterFactory& factory);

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

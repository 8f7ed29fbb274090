/*
 * Makes the connection of a dialect and ties it to its reader. connectReader asks the reader for a
 * connection, checks that it is open and only then passes it to setConnection, which replaces the
 * one held before. A failure leaves the reader's present connection in place.
 */
#include "nas/db/NasReader.h"

#include "nas/db/ConnectionRegistry.h"
#include "nas/db/Connections.h"
#include "nas/db/NasMessages.h"

namespace NAS {

NasReaderIF::~NasReaderIF() { delete connection; }

// Setting the connection already held does not release it, only reads its metadata again. metaData
// comes from the connection, so the two change together and a null connection clears both.
void NasReaderIF::setConnection(ConnectionIF* newConnection) {
  if (connection && connection != newConnection) releaseConnection(connection);
  connection = newConnection;
  metaData = connection ? connection->getMetaData() : nullptr;
}

NasReaderPostgreSQL::~NasReaderPostgreSQL() { releaseConnection(connection); }
NasReaderSQLite::~NasReaderSQLite() { releaseConnection(connection); }

ConnectionIF* NasReaderPostgreSQL::createConnection(bool report, const qorString& server, uint16_t port,
                                                    const qorString& database, const qorString& user,
                                                    const qorString& password) {
  return new ConnectionPostgreSQL(report, server, port, database, user, password);
}

ConnectionIF* NasReaderSQLite::createConnection(bool report, const qorString&, uint16_t, const qorString& database,
                                                const qorString&, const qorString&) {
  return new ConnectionSQLite(report, database);
}

// The connection comes back whether it opened or not, and may be null: the caller has to check its
// state. `report` governs the failure message, `announce` the trace on success.
ConnectionIF* connectReader(bool report, bool announce, NasReaderIF* reader, const qorString& server, uint16_t port,
                            const qorString& database, const qorString& user, const qorString& password) {
  ConnectionIF* connection = reader->createConnection(report, server, port, database, user, password);
  bool open = connection && connection->state == ConnectionIF::Open;
  if (open && announce) printTrace(qorString(L"ALKIS: Verbindung zur Datenbank '") + database + L"' geöffnet");
  if (open) {
    reader->setConnection(connection);
  } else if (report) {
    qorString text = qorString(L"Es kann keine Verbindung zur Datenbank ") + database;
    if (reader->isPostgreSQL())
      text +=
          L" hergestellt werden.\nBitte folgende Einstellungen überprüfen:\n\n- Name des Servers\n- verwendete "
          L"Portnummer\n- Benutzername und Passwort";
    else
      text += L" hergestellt werden.\nBitte die Einstellungen überprüfen.\n\n";
    printMessage(text);
  }
  return connection;
}

}  // namespace NAS

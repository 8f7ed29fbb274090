#include "shell/HostCommands.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/NasMessages.h"
#include "nas/import/writer/NasReaderIF.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/win/Sound.h"

namespace NAS {

// Only the database is named: nothing here shows server, user or password.
ConnectionIF* openWriterConnection(bool reportFailure, bool announceSuccess, NasReaderIF* writer,
                                   const qorString& server, uint16_t port, const qorString& database,
                                   const qorString& user, const qorString& password) {
  ConnectionIF* connection = writer->createConnection(reportFailure, server, port, database, user, password);
  const bool open = connection && connection->state == ConnectionIF::Open;
  if (open && announceSuccess) {
    qorString trace;
    trace.Format(L"ALKIS: Verbindung zur Datenbank '%s' geöffnet", static_cast<const wchar_t*>(database));
    printTrace(trace);
  }
  if (open) {
    writer->setConnection(connection);
  } else if (reportFailure) {
    qorString text;
    if (dynamic_cast<NasReaderSQLite*>(writer)) {
      text.Format(L"Es kann keine Verbindung zur Datenbank %s hergestellt werden.\nBitte die Einstellungen "
                  L"überprüfen.\n\n",
                  static_cast<const wchar_t*>(database));
    } else {
      qorString head;
      head.Format(L"Es kann keine Verbindung zur Datenbank %s hergestellt werden.\nBitte folgende Einstellungen "
                  L"überprüfen:\n\n",
                  static_cast<const wchar_t*>(database));
      text.Format(L"%s- Name des Servers\n- verwendete Portnummer\n- Benutzername und Passwort",
                  static_cast<const wchar_t*>(head));
    }
    win::MessageBoxW(_GetAppFrameWindow(), text, L"Fehler", win::MB_SETFOREGROUND | win::MB_TASKMODAL);
  }
  return connection;
}

}  // namespace NAS

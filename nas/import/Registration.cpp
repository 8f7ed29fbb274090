#include "nas/import/Registration.h"

#include "nas/db/ConnectionIF.h"
#include "nas/db/ConnectionRegistry.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"

namespace {

NAS::NasReaderIF* writerFor(TNas* controller, const qorString& target) {
  if (target.IsEqual(L"PostgreSQL", false) || target.IsEqual(L"PostgreSQL-GIS", false))
    return new NAS::NasReaderPostgreSQL(controller);
  if (target.IsEqual(L"SQLite", false)) return new NAS::NasReaderSQLite(controller);
  return nullptr;
}

NAS::NasReaderIF* openWriter(TNas* controller, bool report, bool announce, const qorString& target,
                             const qorString& server, uint16_t port, const qorString& database,
                             const qorString& user, const qorString& password, NAS::ConnectionIF*& connection) {
  connection = nullptr;
  NAS::NasReaderIF* writer = writerFor(controller, target);
  if (!writer) return nullptr;
  NAS::ConnectionIF* opened =
      NAS::openWriterConnection(report, announce, writer, server, port, database, user, password);
  if (!opened || opened->state != NAS::ConnectionIF::Open) {
    // A connection that did not open stays with the caller of createConnection.
    if (writer->connection != opened) delete opened;
    delete writer;
    return nullptr;
  }
  connection = opened;
  return writer;
}

void destroyWriter(NAS::NasReaderIF* writer) { delete writer; }

}  // namespace

void _RegisterNasImport() { NAS::setConnectionWriterFactory({&openWriter, &destroyWriter}); }

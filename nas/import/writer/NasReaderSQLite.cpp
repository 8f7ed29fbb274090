#include "nas/import/writer/NasReaderSQLite.h"

#include "nas/db/Connections.h"

namespace NAS {

namespace {
constexpr NasReaderIF::Dialect sqlite = {
    L"NAS::NasReaderSQLite::insertDS", L"NAS::NasReaderSQLite::replaceDS",
    L"NAS::NasReaderSQLite::updateDS", L"NAS::NasReaderSQLite::deleteDS",
    /*arraysFromTypeText=*/false,      /*geometryColumns=*/false,
};
}  // namespace

ConnectionIF* NasReaderSQLite::createConnection(bool reportFailure, const qorString&, uint16_t,
                                                const qorString& database, const qorString&, const qorString&) {
  return new ConnectionSQLite(reportFailure, database);
}

bool NasReaderSQLite::setConnection(ConnectionIF* newConnection) {
  return takeConnection(newConnection, dynamic_cast<ConnectionSQLite*>(newConnection) != nullptr);
}

void NasReaderSQLite::insertDS() { insertRecord(sqlite); }
void NasReaderSQLite::replaceDS() { replaceRecord(sqlite); }
void NasReaderSQLite::updateDS(const qorString& table, const qorString& column, const qorString& columnType,
                               const qorString& gmlId, const qorString& value) {
  updateColumn(sqlite, table, column, columnType, gmlId, value);
}
void NasReaderSQLite::deleteDS(const qorString& table, const qorString& gmlId) { deleteRecord(sqlite, table, gmlId); }

}  // namespace NAS

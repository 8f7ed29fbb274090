#include "nas/import/writer/NasReaderPostgreSQL.h"

#include "nas/db/Connections.h"

namespace NAS {

namespace {
constexpr NasReaderIF::Dialect postgres = {
    L"NAS::NasReaderPostgreSQL::insertDS", L"NAS::NasReaderPostgreSQL::replaceDS",
    L"NAS::NasReaderPostgreSQL::updateDS", L"NAS::NasReaderPostgreSQL::deleteDS",
    /*arraysFromTypeText=*/true,           /*geometryColumns=*/true,
};
}  // namespace

ConnectionIF* NasReaderPostgreSQL::createConnection(bool reportFailure, const qorString& server, uint16_t port,
                                                    const qorString& database, const qorString& user,
                                                    const qorString& password) {
  return new ConnectionPostgreSQL(reportFailure, server, port, database, user, password);
}

bool NasReaderPostgreSQL::setConnection(ConnectionIF* newConnection) {
  return takeConnection(newConnection, dynamic_cast<ConnectionPostgreSQL*>(newConnection) != nullptr);
}

void NasReaderPostgreSQL::insertDS() { insertRecord(postgres); }
void NasReaderPostgreSQL::replaceDS() { replaceRecord(postgres); }
void NasReaderPostgreSQL::updateDS(const qorString& table, const qorString& column, const qorString& columnType,
                                   const qorString& gmlId, const qorString& value) {
  updateColumn(postgres, table, column, columnType, gmlId, value);
}
void NasReaderPostgreSQL::deleteDS(const qorString& table, const qorString& gmlId) {
  deleteRecord(postgres, table, gmlId);
}

}  // namespace NAS

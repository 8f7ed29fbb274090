// The writer of a PostgreSQL cadastral database: native arrays, and with the
// GIS extension geometry values built from extended WKT.
#pragma once

#include "nas/import/writer/NasReaderIF.h"

namespace NAS {

class NasReaderPostgreSQL : public NasReaderIF {
 public:
  explicit NasReaderPostgreSQL(TNas* owner) : NasReaderIF(owner) {}

  ConnectionIF* createConnection(bool reportFailure, const qorString& server, uint16_t port,
                                 const qorString& database, const qorString& user,
                                 const qorString& password) override;
  // Refuses a connection of the other dialect, changing nothing.
  bool setConnection(ConnectionIF* newConnection) override;
  void insertDS() override;
  void replaceDS() override;
  void updateDS(const qorString& table, const qorString& column, const qorString& columnType,
                const qorString& gmlId, const qorString& value) override;
  void deleteDS(const qorString& table, const qorString& gmlId) override;
};

}  // namespace NAS

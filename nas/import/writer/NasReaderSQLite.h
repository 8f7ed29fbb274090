// The writer of an SQLite cadastral database file: array columns are brace
// texts recorded in "_ArrayFieldList_", geometries are stored as text.
#pragma once

#include "nas/import/writer/NasReaderIF.h"

namespace NAS {

class NasReaderSQLite : public NasReaderIF {
 public:
  explicit NasReaderSQLite(TNas* owner) : NasReaderIF(owner) {}

  // The file path is the database; server, port, user and password are not used.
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

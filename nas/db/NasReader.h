/*
 * Lets callers work with either database through one base class: the derived readers choose the
 * connection, the base keeps it. connectReader runs createConnection and, if the connection is
 * open, setConnection; until then the reader's pointers are null.
 */
#pragma once
// The least of the NAS readers that the connection registry needs: a reader
// makes the dialect connection and owns it. The import engine's readers take
// this place when they arrive.

#include "foundation/qorString.h"

#include <cstdint>

class TNas;

namespace NAS {

class ConnectionIF;
class DatabaseMetaData;

class NasReaderIF {
 public:
  explicit NasReaderIF(TNas* controller) : controller(controller) {}
  virtual ~NasReaderIF();
  // A copy would hold the same connection pointer, and both destructors would act on it.
  NasReaderIF(const NasReaderIF&) = delete;
  NasReaderIF& operator=(const NasReaderIF&) = delete;

  // Only makes the connection; the reader does not hold it before setConnection is called.
  virtual ConnectionIF* createConnection(bool report, const qorString& server, uint16_t port, const qorString& database,
                                         const qorString& user, const qorString& password) = 0;
  virtual void setConnection(ConnectionIF* newConnection);
  virtual bool isPostgreSQL() const = 0;

  TNas* controller = nullptr;
  ConnectionIF* connection = nullptr;
  // Obtained from `connection` and replaced together with it by setConnection; it is not deleted
  // by the reader itself.
  DatabaseMetaData* metaData = nullptr;
};

class NasReaderPostgreSQL : public NasReaderIF {
 public:
  using NasReaderIF::NasReaderIF;
  ~NasReaderPostgreSQL() override;
  ConnectionIF* createConnection(bool report, const qorString& server, uint16_t port, const qorString& database,
                                 const qorString& user, const qorString& password) override;
  bool isPostgreSQL() const override { return true; }
};

class NasReaderSQLite : public NasReaderIF {
 public:
  using NasReaderIF::NasReaderIF;
  ~NasReaderSQLite() override;
  // Uses `report` and `database` only; server, port, user and password are ignored.
  ConnectionIF* createConnection(bool report, const qorString& server, uint16_t port, const qorString& database,
                                 const qorString& user, const qorString& password) override;
  bool isPostgreSQL() const override { return false; }
};

ConnectionIF* connectReader(bool report, bool announce, NasReaderIF* reader, const qorString& server, uint16_t port,
                            const qorString& database, const qorString& user, const qorString& password);

}  // namespace NAS

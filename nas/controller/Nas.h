// The cadastral import controller of one document: its database connection,
// the import of NAS files and the drawing of the cadastral map. One per
// document, made with its data and deleted through the virtual destructor.
#pragma once

#include "foundation/qorString.h"

namespace acad {
class AcApDocument;
}

namespace NAS {
class NasDbAdapt;
}

class TNas {
 public:
  explicit TNas(acad::AcApDocument* document);
  virtual ~TNas();
  TNas(const TNas&) = delete;
  TNas& operator=(const TNas&) = delete;

  acad::AcApDocument* GetDocument() const { return document_; }

  // The cadastral database adapter the controller holds; null until one is
  // handed to it. Not owned.
  NAS::NasDbAdapt* GetDbAdapt() const { return dbAdapt_; }
  void SetDbAdapt(NAS::NasDbAdapt* adapter) { dbAdapt_ = adapter; }

  // The drawing's connection parameters, in the order "DataTarget",
  // "Database", "Server", "Port", "User_Name", "Password".
  void SetConnection(const qorString& target, const qorString& database, const qorString& server,
                     const qorString& port, const qorString& user, const qorString& password);
  // False while none were stored.
  bool GetConnection(qorString& target, qorString& database, qorString& server, qorString& port, qorString& user,
                     qorString& password) const;
  // For "SQLite" and a path: "_qorALKIS.sqlite" appended when missing, the
  // drawing's folder put before a bare file name. Other paths unchanged.
  qorString CompleteDbPath(const qorString& target, const qorString& path) const;
  // 4 SQLite, 2 PostgreSQL, 3 PostgreSQL-GIS; false for none or another target.
  bool GetDbKind(int& kind) const;
  // The next access connects anew, to what the parameters name then.
  void ResetConnection();

 private:
  acad::AcApDocument* document_;
  NAS::NasDbAdapt* dbAdapt_ = nullptr;
  struct Connection {
    qorString target, database, server, port, user, password;
  };
  bool hasConnection_ = false;
  Connection connection_;
};

// The version manager: "_version" records, as the two integers "db" and "pp",
// that the adapter has prepared the database.
#pragma once

#include <cstdint>

namespace NAS {

class ConnectionIF;
class NasDbAdapt;
class NdaCfgMan;
class SqlStmntBuilder;

class NdaVersMan {
 public:
  explicit NdaVersMan(NasDbAdapt* adapter) : adapter(adapter) {}
  NdaVersMan(const NdaVersMan&) = delete;
  NdaVersMan& operator=(const NdaVersMan&) = delete;

  void setConnection(ConnectionIF* newConnection);
  bool init();
  // Replaces "_version" by a table of the one row (db, pp), in one transaction.
  bool prepare(int db, int pp);
  bool hasTable();
  // The last row's values into dbVersion and ppVersion; false without a row.
  bool readVersion();
  bool createTable();
  bool dropTable();
  bool insertVersion(int db, int pp);

  NasDbAdapt* adapter = nullptr;
  NdaCfgMan* cfgMan = nullptr;
  ConnectionIF* connection = nullptr;
  SqlStmntBuilder* stmtBuilder = nullptr;
  int32_t dbVersion = 0;
  int32_t ppVersion = 0;
};

}  // namespace NAS

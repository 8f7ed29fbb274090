// The version manager: "_version" records, as the two integers "db" and "pp",
// that the adapter has prepared the database.
#pragma once

#include <cstdint>

#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaVersMan : public NdaManager {
 public:
  explicit NdaVersMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  // Replaces "_version" by a table of the one row (db, pp), in one transaction.
  bool prepare(int db, int pp);
  bool hasTable();
  // The last row's values into dbVersion and ppVersion; false without a row.
  bool readVersion();
  bool createTable();
  bool dropTable();
  bool insertVersion(int db, int pp);

  int32_t dbVersion = 0;
  int32_t ppVersion = 0;
};

}  // namespace NAS

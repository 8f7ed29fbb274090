#include "nas/db/Connections.h"
#include "nas/db/DatabaseMetaData.h"

namespace NAS {

ConnectionSQLite::ConnectionSQLite() { driverHint = L"sqlite3"; }

ConnectionSQLite::ConnectionSQLite(bool report, const qorString& database) : ConnectionIF(database) {
  driverHint = L"sqlite3";
  open(report);
}

// The SQLite driver takes the path literally (braces would become part of it),
// so a path that could end its key is refused.
qorString ConnectionSQLite::buildConnectString() {
  qorString driver = findDriver();
  if (driver.IsEmpty() || !isSafeConnectValue(database)) return qorString();
  qorString text(L"Driver={");
  text += driver;
  text += L"};Database=";
  text += database;
  text += L";NoTXN=0;NoWCHAR=1;LongNames=1;OEMCP=1;Version=3;";
  if (newDatabaseFile) text += L"New=True;";
  return text;
}

DatabaseMetaData* ConnectionSQLite::getMetaData() {
  if (!metaData) {
    metaData = new DatabaseMetaDataSQLite(this);
    executeDirect(L"PRAGMA case_sensitive_like=ON;", true);
  }
  return metaData;
}

}  // namespace NAS

// The configuration manager: the fixed knowledge of the cadastral schema the
// adapter, its managers and the property tables share (bookkeeping, survey-point,
// presentation, land-use, location and catalogue tables, extent and signature
// columns), and the column types the managers create their tables with.
#pragma once

#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaCfgMan : public NdaManager {
 public:
  explicit NdaCfgMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  // Also sets the shared column types from the connection's dialect.
  void setConnection(ConnectionIF* newConnection) override;
  bool init() override;
  bool prepare();

  // The type text of a shared column definition ("gmlid", "crs",
  // "kds_kartendarstellung", "istteilvon", "tbl_name", "pkn_punktkennung",
  // "_dzdv_tblname", "dientzurdarstellungvon", "db", "pp"); empty until a
  // connection was handed to a configuration manager, and for other names.
  // Process-wide: the connection handed over last decides.
  static qorString columnType(const qorString& column);

  qorArray<qorString> catalogueTables{0, 8};
  qorArray<qorString> extentColumns{0, 8};
  qorArray<qorString> punktortTables{0, 8};
  qorArray<qorString> bookkeepingTables{0, 8};
  qorArray<qorString> presentationTables{0, 8};
  qorArray<qorString> landUseTables{0, 8};
  qorArray<qorString> signatureColumns{0, 8};
  qorArray<qorString> lageTables{0, 8};
  qorArray<qorString> restrictionTables{0, 8};
  std::map<int, qorString> surveyPointTables;  // survey-point kind 1..6 -> table
};

}  // namespace NAS

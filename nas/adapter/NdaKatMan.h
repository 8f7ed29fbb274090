// The key catalogues of the database ("ax73005_gemeinde", "ax73013_lag_bez_kat"
// and the like): designation for a full key "sch_schluessel_ges" and back.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaKatMan : public NdaManager {
 public:
  explicit NdaKatMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  // Empty without connection, for a table the adapter does not list, or without a row.
  qorString getText(const qorString& table, const qorString& key);
  qorString getKey(const qorString& table, const qorString& designation);
  // The distinct designations in the order of first appearance.
  qorArray<qorString> getTexts(const qorString& table);

 private:
  bool usable(const qorString& table) const;
  // The trimmed first column of each row of the select; the value, when given,
  // is compared with the condition column as a text value.
  qorArray<qorString> select(const qorString& table, const qorString& column, const qorString* condition,
                             const qorString& value, bool firstOnly);
};

}  // namespace NAS

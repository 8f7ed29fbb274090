// The value catalogues: ".acl" files in the cadastral module's program folder,
// one per table and attribute, that turn coded values into display texts.
#pragma once

#include <map>
#include <memory>

#include "foundation/IniFile.h"
#include "foundation/qorString.h"
#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaDictMan : public NdaManager {
 public:
  explicit NdaDictMan(NasDbAdapt* adapter) : NdaManager(adapter) {}
  virtual ~NdaDictMan();

  bool prepare();
  // The text of the code in section "WERTE" of table_<first three characters of
  // the attribute>.acl, the code's letters compared without case; empty when
  // the catalogue has no text for it (a caller that shows it shows the code).
  qorString lookupValue(const qorString& table, const qorString& attribute, const qorString& code);
  // The short form in parentheses after the text, as in "Wohnhaus (Whs)"; the
  // code itself when the catalogue has no text for it.
  qorString lookupAbbreviation(const qorString& table, const qorString& attribute, const qorString& code);

  // The module number whose program folder holds the catalogues.
  static constexpr int kModul = 23;

  // Each file is read once, on its first lookup; a missing one stays as an empty catalogue.
  std::map<qorString, std::unique_ptr<IniFile>> catalogues;
};

}  // namespace NAS

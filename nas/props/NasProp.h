// The property tables of one controller: which tables the current database
// offers, their columns and records, cells formatted for the table exports,
// and the reference lists between records of different tables. Built once
// from the database's contents; the controller drops it when they change.
#pragma once

#include <cstdint>
#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorShortString.h"
#include "foundation/qorString.h"
#include "nas/controller/Nas.h"
#include "nas/props/NasPropTemplate.h"

namespace NAS {
class NasDbAdapt;
class NdaLookUpMan;
}  // namespace NAS

// Called per key of a walk; false ends it.
using TNasPropVisitor = bool (*)(ModelHandle model, const shortstring* table, const shortstring* key,
                                 std::int64_t userData);

class TNasProp : public TNasPropSet {
 public:
  // The controller's adapter.
  explicit TNasProp(TNas* controller);
  // The given adapter, owned by the controller or the caller.
  TNasProp(TNas* controller, NAS::NasDbAdapt* adapter);
  TNasProp(const TNasProp&) = delete;
  TNasProp& operator=(const TNasProp&) = delete;
  ~TNasProp() override;

  virtual qorString formatBool(bool value, double factor, int width, int decimals) const;
  virtual qorString formatText(const qorString& text, double factor, int width, int decimals) const;
  virtual qorString formatInteger(int value, double factor, int width, int decimals) const;
  virtual qorString formatDouble(double value, double factor, int width, int decimals) const;

  // The tables the database offers; false when one of them failed to register.
  bool initProperties();
  // Takes the table; false, and the table deleted, when it does not register.
  bool addTable(TNasPropTemplate* table);

  int getTablesCount() const { return static_cast<int>(tables.size()); }
  qorString getTablesItem(int index) const;
  int getTableAttrCount(const qorString& table) const;
  const TCADUsrAttrDesc* getTableAttrItem(const qorString& table, int index) const;
  qorString getTableByGmlId(const qorString& gmlId) const;
  int getTableRecCount(const qorString& table) const;
  bool tableIterate(ModelHandle model, const qorString& table, TNasPropVisitor visitor, std::int64_t userData) const;
  qorString getTableRecData(const qorString& table, const qorString& key, const qorString& column, double factor,
                            int width, int decimals) const;
  qorArray<qorString> getTableRefList(const qorString& fromTable, const qorString& key,
                                      const qorString& toTable) const;

  // The table of that name, or null.
  TNasPropTemplate* table(const qorString& name) const;

  std::map<qorString, TNasPropTemplate*> tables;
  TNas* controller = nullptr;
  NAS::NasDbAdapt* adapter = nullptr;
  NAS::NdaLookUpMan* lookUpMan = nullptr;

 private:
  // The table for a generic table whose name another one takes.
  void keepDisplaced(TNasPropTemplate* table);
};

// The coordinate-system manager: per CRS name of the data, whether it is the
// database's standard, its decimal places, how many objects use it, their
// envelope and the EPSG codes of equivalent systems, kept in memory and
// mirrored in "_crs", which is rewritten whenever the map has changed.
#pragma once

#include <cstdint>
#include <map>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NdaManager.h"
#include "nas/import/sfa/ItemEnv.h"

namespace NAS {

class DtNdaCrsDef : public DtNdaObject {
 public:
  virtual qorString toString() const;
  virtual void assign(const DtNdaCrsDef& other) { *this = other; }

  ItemEnv envelope;  // empty: minima 9e99, maxima -9e99
  qorString name;
  bool std = false;
  int32_t nk = -1;
  int32_t cnt = 0;
  qorArray<int> epsgIds;
};

using DtNdaCrsDefList = qorArray<DtNdaCrsDef, qorArrayObjectCopy<DtNdaCrsDef>>;

class NdaCrsMan : public NdaManager {
 public:
  explicit NdaCrsMan(NasDbAdapt* adapter) : NdaManager(adapter) {}
  // Writes pending changes.
  virtual ~NdaCrsMan();

  bool init() override;
  bool prepare();
  bool checkTable();
  void load();
  // Rewrites "_crs" from the map when it has changed: drop, create and inserts
  // in one transaction, so that a failure leaves the previous table.
  bool save();
  bool recreateTable();
  // Inserts the definition, or merges it into the stored one: count, decimals
  // and codes replaced, envelope widened.
  void addCrsDef(const qorString& name, const DtNdaCrsDef& def);
  DtNdaCrsDef getCrsDef(const qorString& name);
  DtNdaCrsDefList getAllCrsDefs();
  // The standard CRS as the table holds it.
  qorString getDatabaseCrs();
  bool setDatabaseCrs(const qorString& name);
  void resetCounts();
  // The stock goes (its tables are dropped with the next file): nothing of
  // "_crs" is read back from now on.
  void clear();
  // Forgets what was changed and not saved, and the stock drop announced by
  // clear: the next access reads "_crs" as the database holds it. For an
  // import that failed and left the database as it was.
  void discard();

  qorArray<qorString> columnNames;
  qorArray<qorString> columnTypes;
  bool loaded = false;
  bool dirty = false;
  bool tableKnown = false;
  bool stockGoing = false;
  std::map<qorString, DtNdaCrsDef> crsMap;

 private:
  // The statements that drop and create the table.
  bool tableStatements(qorArray<qorString>& statements);
  void makeStandard(DtNdaCrsDef& entry);
};

}  // namespace NAS

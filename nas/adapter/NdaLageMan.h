// The location-designation manager: readable street and municipality texts and
// their phonetic keys in the three designation tables, the designations of a
// parcel or building, and the search of designations and of the parcels and
// buildings that reference them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "foundation/qorArray.h"
#include "foundation/qorString.h"
#include "nas/adapter/ColognePhonetic.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NdaManager.h"
#include "nas/adapter/NdaRows.h"

namespace NAS {

class NdaKatMan;

// A value of a derived column as the preparation found it, told apart from an
// empty text: a step compares what it would write with it and writes only a
// row that differs.
struct NdaStoredValue {
  std::wstring text;  // an array's elements joined by kNdaElementSeparator; empty for NULL
  bool null = false;
  bool whole = true;  // false: cut by its buffer, equal to nothing
  // Whether the row holds this value already (nothing: NULL).
  bool holds(const std::wstring* wanted) const {
    return whole && (wanted ? !null && text == *wanted : null);
  }
};
using NdaStoredRows = std::vector<std::vector<NdaStoredValue>>;
// readRowsInOneTransaction with NULL apart from an empty text; a run that
// fails ends the walk as a failure (rolled back), not as its end, so that no
// row keeps a value it would not get.
bool readStoredInOneTransaction(NasDbAdapt* adapter, ConnectionIF* connection, SqlStmntBuilder* builder,
                                const qorString& table, const std::vector<NdaColumn>& columns,
                                const std::function<bool(const NdaStoredRows&)>& each);

using DtNdaLageAdrList = qorArray<DtNdaLageAdr, qorArrayObjectCopy<DtNdaLageAdr>>;

// A kept look-up of a table's rows whose key column holds one of the keys
// (prepareKeyedSelect), its statements made when first needed: runs of
// kNdaKeysPerRun keys through "IN"; in a database inside the process the
// keys of a last, partial run go one by one ("= ?"), which costs less there
// than binding the free slots, elsewhere the run's free slots are NULL.
class NdaKeyedLookup {
 public:
  // `there` false: a table that is not there, whose look-ups find nothing.
  NdaKeyedLookup(ConnectionIF* connection, NdaKeptStatements& kept, bool inProcess, bool there, qorString table,
                 std::vector<qorString> columns, qorString key, qorString tail = qorString());
  // The rows of the keys (taken sorted, each once), the key the first column
  // and the rows of one key in the statement's order; false when a statement
  // cannot be prepared (the connection reports it).
  bool read(const std::vector<std::wstring>& keys, NdaRows& rows);

 private:
  SQLHSTMT statement(int keys);

  ConnectionIF* connection;
  NdaKeptStatements& kept;
  bool inProcess, there;
  qorString table;
  std::vector<qorString> columns;
  qorString key, tail;
  SQLHSTMT many = nullptr, one = nullptr;
};

class NdaLageMan : public NdaManager {
 public:
  explicit NdaLageMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  bool init() override;
  bool prepare();
  bool prepareOhneHsnr();
  bool prepareMitHsnr();
  bool preparePseudoHsnr();
  // Fills "_lage", "_lage_enc", "_gem" and "_gem_enc" of every row; columns the
  // table does not have (the pseudo-number table has no free text) read as
  // empty. Only the rows whose values change are written.
  bool prepareTable(const qorString& table);
  // The four columns, empty; with keepValues, those there with their type
  // keep what they hold.
  bool addDerivedColumns(const qorString& table, bool keepValues = false);

  DtNdaLageAdr getLageOhneHsnr(const qorString& gmlId);
  DtNdaLageAdr getLageMitHsnr(const qorString& gmlId);
  DtNdaLageAdr getLagePseudoHsnr(const qorString& gmlId);
  // The designations of a parcel, those with house number first.
  DtNdaLageAdrList getLageAdr(const qorString& parcelGmlId);
  DtNdaLageAdrList getGebaeudeLageAdr(const qorString& buildingGmlId);

  // Modes: 0 phonetic, 1 normalised, 2 wildcard ("*", "?", "\" escapes).
  bool matchText(const qorString& value, const qorString& pattern, int mode);
  bool matchWildcard(const qorString& value, const qorString& pattern, int valueAt, int patternAt);
  DtNdaLageAdrList searchLageAdr(const qorString& gemeinde, int gemeindeMode, const qorString& lage, int lageMode,
                                 const qorString& nummer, int nummerMode);
  qorArray<qorString> getFlurstuecke(const DtNdaLageAdrList& designations);
  qorArray<qorString> getFlurstuecke(const DtNdaLageAdr& designation);
  qorArray<qorString> searchFlurstuecke(const qorString& gemeinde, int gemeindeMode, const qorString& lage,
                                        int lageMode, const qorString& nummer, int nummerMode);
  qorArray<qorString> getGebaeude(const DtNdaLageAdrList& designations);
  qorArray<qorString> getGebaeude(const DtNdaLageAdr& designation);
  qorArray<qorString> searchGebaeude(const qorString& gemeinde, int gemeindeMode, const qorString& lage, int lageMode,
                                     const qorString& nummer, int nummerMode);

  bool ready = false;
  ColognePhonetic phonetic;
  NdaKatMan* katMan = nullptr;

 private:
  struct Catalogues;
  // The preparation's catalogue texts while it runs.
  Catalogues* catalogues = nullptr;
  void lookUp(Catalogues& catalogues, bool streets, std::vector<std::wstring> keys);
  DtNdaLageAdr getLage(const qorString& table, const qorString& numberColumn, int kind, const qorString& gmlId);
  bool hasColumn(const qorString& table, const qorString& column) const;
};

}  // namespace NAS

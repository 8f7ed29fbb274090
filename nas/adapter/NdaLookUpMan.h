// The lookup manager: "_nda_lookup", the table that names for every gml id the
// table holding the object, and the four integer extent columns of the
// geometry tables, with the object counts and extents of the CRS manager.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/qorString.h"
#include "nas/adapter/NdaManager.h"
#include "nas/import/sfa/ItemEnv.h"

namespace NAS {

class NdaLookUpMan : public NdaManager {
 public:
  explicit NdaLookUpMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

  // With the objects changed since the last successful preparation
  // (NasDbAdapt::changedObjects) and the lookup table there, only what those
  // objects need is renewed; the rows come out as a whole preparation's.
  bool prepare(bool rebuildLookup, bool buildExtents);
  // The table holding the object; empty when the id is not indexed.
  qorString lookup(const qorString& gmlId);
  // lookup for many ids in one pass over the table: the preparations ask for
  // one id per row, and the table has no index. Ids not indexed are absent.
  std::map<std::wstring, std::wstring> lookupAll(const std::set<std::wstring>& gmlIds);
  bool dropLookupTable(bool enabled);
  bool createLookupTable(bool enabled);
  bool updateLookup(bool enabled);
  // Rows without gml id, "crs" or a valid geometry keep NULL extents and are
  // not counted for any CRS.
  bool buildMinMax(bool enabled);
  // The lookup rows of the changed objects' ids deleted and entered again
  // from the tables that hold them now, in one transaction.
  bool updateLookupOf(const std::map<std::wstring, std::vector<std::wstring>>& changed);
  // The extents of the changed objects' rows written; the other rows and
  // tables keep theirs. The counts and envelopes of the systems are summed
  // from every table's stored extents (countSystemsFromExtents).
  bool buildMinMaxOf(const std::map<std::wstring, std::vector<std::wstring>>& changed);
  // The CRS manager's counts and envelopes as the walk of every row gives
  // them, from the extent columns: where each row holds its own extents
  // (extentsAreEachRowsOwn), a row has extents exactly when the walk counts
  // it, and floor and ceiling commute with minimum and maximum.
  bool countSystemsFromExtents();
  // Whether every geometry row holds its own extents (see buildMinMaxOf).
  bool extentsAreEachRowsOwn();

 private:
  // The rows of one table that name a system: their number and joint envelope.
  struct CrsTally {
    int count = 0;
    ItemEnv envelope;
  };
  using CrsTallies = std::map<qorString, CrsTally>;
  // Adds the tallies to the CRS manager's records, as row by row.
  void countForSystems(const CrsTallies& tallies);
  // Whether "_nda_lookup" is there with its two columns.
  bool lookupTableKept() const;
  bool isBookkeeping(const qorString& table) const;
  // Drops the extent columns the table has and adds them again, empty; false at
  // the first change that fails.
  bool renewExtentColumns(const qorString& table);
  // The extent columns, those there with their type keeping their values.
  bool provideExtentColumns(const qorString& table);
  bool rowsKeyedByGmlId(const qorString& table);
  // The outcome of one table's walk: Irregular when a row's id does not name
  // it alone or a table without geometry holds extents, and only the changes
  // were to be written; the table is then emptied and written whole.
  enum class ExtentWalk { Done, Irregular, Failed };
  // Writes the table's extents, only those that differ from the stored ones
  // with onlyChanges (after provideExtentColumns; else after
  // renewExtentColumns), and counts its rows for their systems into
  // tallies; a chunk at a time when every row has an id of its own (keyed),
  // and then, given keys, only the rows of those ids (onlyChanges).
  ExtentWalk writeExtents(const qorString& table, bool onlyChanges, bool keyed, CrsTallies& tallies,
                          const std::vector<std::wstring>* keys = nullptr);
  // One table's extents by the rules of writeExtents: only the changes where
  // its rows are keyed (only those of the keys, given), else all anew.
  bool writeTableExtents(const qorString& table, CrsTallies& tallies, const std::vector<std::wstring>* keys = nullptr);
};

}  // namespace NAS

// The lookup manager: "_nda_lookup", the table that names for every gml id the
// table holding the object, and the four integer extent columns of the
// geometry tables, with the object counts and extents of the CRS manager.
#pragma once

#include <map>
#include <set>
#include <string>

#include "foundation/qorString.h"
#include "nas/adapter/NdaManager.h"

namespace NAS {

class NdaLookUpMan : public NdaManager {
 public:
  explicit NdaLookUpMan(NasDbAdapt* adapter) : NdaManager(adapter) {}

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

 private:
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
  // renewExtentColumns), and counts its rows for their systems; a chunk at a
  // time when every row has an id of its own (keyed).
  ExtentWalk writeExtents(const qorString& table, bool onlyChanges, bool keyed);
};

}  // namespace NAS

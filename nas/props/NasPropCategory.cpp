/*
 * Splits one parcel into its land-use types and serves the result as table records keyed by a
 * seven-character code. breakdown has to run first: it fills the cache with the development kind
 * and area of each type found on the parcel. The area, development and parcel columns then answer
 * from that cache, so they describe the parcel of the latest breakdown. The name column works
 * without it.
 */
#include "nas/props/NasPropCategory.h"

#include <cmath>

#include "foundation/qorFormat.h"
#include "foundation/qorMemBuf.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaDictMan.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/import/sfa/SfaUtil.h"

namespace {

const wchar_t* const kLandUse = L"ax99999_tatnutzart";
const wchar_t* const kResidential = L"ax41001_wohnbaufl";
const wchar_t* const kDevelopment = L"beb_artderbebauung";

// Getters receive the base type, hence the cast. Null means that the table is of another class,
// that no parcel has been broken down, or that the parcel has no such type.
const TNasLandUseEntry* entryOf(const TNasPropTemplate& table, const qorString& code) {
  const auto* category = dynamic_cast<const TNasPropCategory*>(&table);
  if (!category || category->cache.currentParcel.IsEmpty()) return nullptr;
  auto found = category->cache.entries.find(code);
  return found == category->cache.entries.end() ? nullptr : &found->second;
}

qorString nameGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.cfgMan || !table.adapter->getDictMan()) return qorString();
  return table.codeText(kLandUse, L"tnb", key);
}

qorString developmentGetter(const TNasPropTemplate& table, const qorString& key) {
  const TNasLandUseEntry* entry = entryOf(table, key);
  return entry ? entry->bebauungsart : qorString();
}

// A type absent from the current parcel has the area "0.0", not an empty text, so the float column
// still holds a number.
qorString areaGetter(const TNasPropTemplate& table, const qorString& key) {
  const TNasLandUseEntry* entry = entryOf(table, key);
  return entry ? _FormatDouble(entry->area, -1, 12, false, false) : qorString(L"0.0");
}

qorString parcelGetter(const TNasPropTemplate& table, const qorString& key) {
  return TNasPropTemplate::joinKeys(TNasPropCategory::refParcels(table, key));
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Bezeichnung", kNasPropText, nameGetter},
    {L"Bebauungsart", kNasPropText, developmentGetter},
    {L"Fläche", kNasPropFloat, areaGetter},
    {L"Flurstück", kNasPropKey, parcelGetter},
};

}  // namespace

TNasPropCategory::TNasPropCategory(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Nutzungsart", kLandUse) {}

bool TNasPropCategory::registerAttributes() {
  const bool key = TNasPropTemplate::registerAttributes();
  return addAttributes(kColumns) && key;
}

// Counts the rows of the configured land-use tables, not those of the table named in the
// constructor. Tables the database lacks are passed over; -1 means that counting was not possible,
// as opposed to 0 for no rows.
int TNasPropCategory::recCount() {
  if (!adapter || !connection || !metaData) return -1;
  int count = 0;
  if (cfgMan)
    for (int i = 0; i < cfgMan->landUseTables.GetCount(); ++i)
      if (adapter->hasTable(cfgMan->landUseTables[i]))
        count += metaData->rowCount(cfgMan->landUseTables[i], qorString(), qorString());
  return count;
}

// The reverse of the cut made in breakdown: "ax41001" finds "ax41001_wohnbaufl" if that is
// configured. The first match wins, so the order of landUseTables matters for short codes.
qorString TNasPropCategory::tableOf(const qorString& code) const {
  if (!cfgMan || code.IsEmpty()) return qorString();
  for (int i = 0; i < cfgMan->landUseTables.GetCount(); ++i)
    if (cfgMan->landUseTables[i].StartsWith(code, false)) return cfgMan->landUseTables[i];
  return qorString();
}

// Each object counts only with the part that lies inside the parcel. The adapter must be set.
double TNasPropCategory::areaOf(const qorString& parcel, const qorArray<qorString>& ids) const {
  double area = 0.0;
  for (int i = 0; i < ids.GetCount(); ++i) area += NAS::SfaUtil::wkbArea(adapter->getIntersection(parcel, ids[i]));
  return area;
}

// This is the computed area alone; the cached area of the largest type can differ, because
// breakdown balances it against the official one. An empty table name also covers a missing
// cfgMan.
double TNasPropCategory::typeArea(const qorString& parcel, const qorString& code) const {
  const qorString table = tableOf(code);
  if (table.IsEmpty() || parcel.IsEmpty()) return 0.0;
  return areaOf(parcel, adapter->getIntersectingObjectsWith(parcel, table));
}

qorString TNasPropCategory::developmentOf(const qorString& table, const qorArray<qorString>& ids) const {
  // Only residential areas carry a development kind.
  if (!adapter->getDictMan() || table != kResidential) return qorString();
  qorString text;
  for (int i = 0; i < ids.GetCount(); ++i) {
    // An object whose row can't be read, or which has no kind, is skipped without leaving a stray
    // comma. Kinds A and B give "(A, B)", and none at all gives an empty text without brackets.
    if (!readRow(table, ids[i])) continue;
    const qorString kind = codeText(table, kDevelopment, columnText(table, kDevelopment).Trim());
    if (kind.IsEmpty()) continue;
    if (!text.IsEmpty()) text += L", ";
    text += kind;
  }
  return text.IsEmpty() ? text : qorString(L"(") + text + L")";
}

qorArray<qorString> TNasPropCategory::breakdown(const TNasPropTemplate& parcels, const qorString& parcel) {
  qorArray<qorString> codes;
  if (!cfgMan) return codes;
  // The cache holds a single parcel, so the previous one's entries go before new ones are added.
  cache.currentParcel = parcel;
  cache.entries.clear();
  double sum = 0.0, largest = 0.0;
  qorString largestCode;
  for (const auto& [table, ids] : adapter->getIntersectingObjectsWith(parcel, cfgMan->landUseTables)) {
    if (ids.GetCount() == 0) continue;
    // "ax41001_wohnbaufl" becomes "ax41001", which serves as record key. A later table with the
    // same code is ignored.
    const qorString code = table.Mid(0, 7);
    if (codes.Contains(code)) continue;
    codes.Add(code);
    TNasLandUseEntry& entry = cache.entries[code];
    entry.bezeichnung = nameGetter(*this, code);
    entry.bebauungsart = developmentOf(table, ids);
    entry.area = areaOf(parcel, ids);
    sum += entry.area;
    // Strictly greater, so the first of two equal types stays the largest, and types without area
    // never qualify.
    if (entry.area > largest) {
      largest = entry.area;
      largestCode = code;
    }
  }
  // A parcel without official area keeps its computed areas: balancing
  // against 0 would give the largest type a negative area.
  const double official = parcels.getValue(L"Fläche", parcel).Trim().ToDouble(std::nan(""));
  // The largest type takes up the difference so that the areas add up to the official one: 600 and
  // 390 against 1000 turn 600 into 610, against 980 into 590.
  if (!largestCode.IsEmpty() && !std::isnan(official)) cache.entries[largestCode].area += official - sum;
  return codes;
}

qorArray<qorString> TNasPropCategory::refParcels(const TNasPropTemplate& table, const qorString& key) {
  qorArray<qorString> parcels;
  // The reference cast can't throw here, since entryOf returned an entry only after the same cast
  // had succeeded.
  if (entryOf(table, key)) parcels.Add(dynamic_cast<const TNasPropCategory&>(table).cache.currentParcel);
  return parcels;
}

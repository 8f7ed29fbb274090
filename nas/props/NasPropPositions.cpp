/*
 * Fills the cells of the location table from three designation tables, told apart by looking up
 * which one holds the key. Name and parcels go through designationOf, where kind -1 marks a key
 * without designation, while the number column reads the holder's row directly. The table name
 * given to the base is none of the three, so recCount adds up their rows itself.
 */
#include "nas/props/NasPropPositions.h"

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/db/DatabaseMetaData.h"

// designationOf picks the matching read by index, so a new order here needs the same change there.
const wchar_t* const TNasPropPositions::kTables[3] = {L"ax12002_lag_bez_mit_hsnr", L"ax12003_lag_bez_pseudo_hsnr",
                                                       L"ax12001_lag_bez_ohne_hsnr"};

namespace {

// The designation of the key from the table that holds it; kind -1 for none.
NAS::DtNdaLageAdr designationOf(const TNasPropTemplate& table, const qorString& key) {
  NAS::NdaLageMan* lageMan = table.adapter ? table.adapter->getLageMan() : nullptr;
  if (!table.lookUpMan || !lageMan || !table.cfgMan || key.IsEmpty()) return NAS::DtNdaLageAdr();
  const qorString holder = table.lookUpMan->lookup(key);
  if (holder == TNasPropPositions::kTables[0]) return lageMan->getLageMitHsnr(key);
  if (holder == TNasPropPositions::kTables[1]) return lageMan->getLagePseudoHsnr(key);
  if (holder == TNasPropPositions::kTables[2]) return lageMan->getLageOhneHsnr(key);
  return NAS::DtNdaLageAdr();
}

qorString nameGetter(const TNasPropTemplate& table, const qorString& key) {
  const NAS::DtNdaLageAdr designation = designationOf(table, key);
  if (designation.kind == -1) return qorString();
  // A designation without number gives the bare name; lage "Ring" with nummer "7" gives "Ring 7".
  return designation.nummer.IsEmpty() ? designation.lage : designation.lage + L" " + designation.nummer;
}

qorString keyGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.lookUpMan || !table.cfgMan) return qorString();
  const qorString holder = table.lookUpMan->lookup(key);
  // The row is read first because columnText takes whatever record the adapter currently holds for
  // that table.
  return !holder.IsEmpty() && table.readRow(holder, key) ? table.columnText(holder, L"lag_lage") : qorString();
}

qorString parcelsGetter(const TNasPropTemplate& table, const qorString& key) {
  return TNasPropTemplate::joinKeys(TNasPropPositions::refParcels(table, key));
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Bezeichnung", kNasPropText, nameGetter},
    {L"Nummer", kNasPropInteger, keyGetter},
    {L"Flurstück", kNasPropKey, parcelsGetter},
};

}  // namespace

TNasPropPositions::TNasPropPositions(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Lage", L"ax99998_lage") {}

bool TNasPropPositions::registerAttributes() {
  const bool key = TNasPropTemplate::registerAttributes();
  // Joining the base's result last lets these columns be added even when "GmlId" failed.
  return addAttributes(kColumns) && key;
}

int TNasPropPositions::recCount() {
  if (!adapter || !connection || !metaData) return -1;
  int count = 0;
  for (const wchar_t* table : kTables)
    if (adapter->hasTable(table)) count += metaData->rowCount(table, qorString(), qorString());
  return count;
}

qorArray<qorString> TNasPropPositions::refParcels(const TNasPropTemplate& table, const qorString& key) {
  const NAS::DtNdaLageAdr designation = designationOf(table, key);
  if (designation.kind == -1) return qorArray<qorString>();
  // A kind other than -1 comes only from a lageMan call, so both pointers are known to be set
  // here.
  return table.adapter->getLageMan()->getFlurstuecke(designation);
}

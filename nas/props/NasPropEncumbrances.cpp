#include "nas/props/NasPropEncumbrances.h"

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaLookUpMan.h"

namespace {

const wchar_t* const kStipulations = L"ax71008_bau_raum_boden_recht";

// The key's row read through the table that holds the object; empty when none.
qorString holderOf(const TNasPropTemplate& table, const qorString& key) {
  if (!table.cfgMan || !table.lookUpMan) return qorString();
  const qorString holder = table.lookUpMan->lookup(key);
  return !holder.IsEmpty() && table.readRow(holder, key) ? holder : qorString();
}

qorString kindGetter(const TNasPropTemplate& table, const qorString& key) {
  const qorString holder = holderOf(table, key);
  if (holder.IsEmpty()) return qorString();
  return table.codeText(kStipulations, L"adf_art_festlegung", table.columnText(holder, L"adf_art_festlegung").Trim());
}

qorString designationGetter(const TNasPropTemplate& table, const qorString& key) {
  const qorString holder = holderOf(table, key);
  return holder.IsEmpty() ? holder : table.columnText(holder, L"bez_bezeichnung");
}

qorString parcelsGetter(const TNasPropTemplate& table, const qorString& key) {
  return TNasPropTemplate::joinKeys(TNasPropEncumbrances::refParcels(table, key));
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Art", kNasPropText, kindGetter},
    // A designation such as "12a" keeps its text: the set shows a value of a
    // number column that is no number as it is.
    {L"Bezeichnung", kNasPropInteger, designationGetter},
    {L"Flurstück", kNasPropKey, parcelsGetter},
};

}  // namespace

TNasPropEncumbrances::TNasPropEncumbrances(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Belastung", kStipulations) {}

bool TNasPropEncumbrances::registerAttributes() {
  const bool key = TNasPropTemplate::registerAttributes();
  return addAttributes(kColumns) && key;
}

qorArray<qorString> TNasPropEncumbrances::refParcels(const TNasPropTemplate& table, const qorString& key) {
  if (!table.cfgMan || key.IsEmpty()) return qorArray<qorString>();
  return table.adapter->getIntersectingObjectsWith(key, qorString(L"ax11001_flurstueck"));
}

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

}  // namespace

TNasPropEncumbrances::TNasPropEncumbrances(TNas* controller) : TNasPropTemplate(controller) {
  setName(L"Belastung");
  dbTable = kStipulations;
}

TNasPropEncumbrances::TNasPropEncumbrances(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter) {
  setName(L"Belastung");
  dbTable = kStipulations;
}

bool TNasPropEncumbrances::registerAttributes() {
  bool result = TNasPropTemplate::registerAttributes();
  result = addAttribute(L"Art", kNasPropText, 0, kindGetter) && result;
  // A designation such as "12a" keeps its text: the set shows a value of a
  // number column that is no number as it is.
  result = addAttribute(L"Bezeichnung", kNasPropInteger, 0, designationGetter) && result;
  result = addAttribute(L"Flurstück", kNasPropKey, 0, parcelsGetter) && result;
  return result;
}

qorArray<qorString> TNasPropEncumbrances::refParcels(const TNasPropTemplate& table, const qorString& key) {
  if (!table.cfgMan || key.IsEmpty()) return qorArray<qorString>();
  return table.adapter->getIntersectingObjectsWith(key, qorString(L"ax11001_flurstueck"));
}

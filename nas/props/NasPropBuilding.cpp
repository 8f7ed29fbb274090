/*
 * Builds the building records from ax31001_gebaeude, resolving coded columns to texts and
 * composing the addresses from the location manager. Parcels and owners are reached by different
 * routes: refParcels intersects geometries, whereas refOwners follows the building's addresses to
 * parcels. The owners therefore need not belong to the parcels listed in the parcel column.
 */
#include "nas/props/NasPropBuilding.h"

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/props/NasPropParcels.h"

namespace {

const wchar_t* const kBuildings = L"ax31001_gebaeude";

// The footprint is stored as a floating-point number and shown as a whole one:
// its text without the zeros behind the point.
qorString footprintGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kBuildings, key)) return qorString();
  const qorString area = table.columnText(kBuildings, L"grf_grundflaeche").Trim();
  // An empty area is passed on as it is, so an unknown footprint stays blank instead of becoming a
  // number.
  return area.IsEmpty() ? area : TNasPropTemplate::TrimTrailingZeros(area);
}

// The column is a template argument, so each instance is a plain function that fits the getter
// slot in kColumns.
template <const wchar_t* column>
qorString codedGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kBuildings, key)) return qorString();
  return table.codeText(kBuildings, column, table.columnText(kBuildings, column).Trim());
}

// These names are arrays with static storage because a string literal can't be a template
// argument.
constexpr wchar_t kStoreys[] = L"aop_anz_ober_irdisch_gechosse";
constexpr wchar_t kFunction[] = L"gfk_gebfunktion";
constexpr wchar_t kAttic[] = L"dga_dachgeschossausbau";
constexpr wchar_t kConstruction[] = L"baw_bauweise";

qorString addressGetter(const TNasPropTemplate& table, const qorString& key) {
  NAS::NdaLageMan* lageMan = table.adapter ? table.adapter->getLageMan() : nullptr;
  if (!lageMan) return qorString();
  const NAS::DtNdaLageAdrList locations = lageMan->getGebaeudeLageAdr(key);
  qorString text;
  for (int i = 0; i < locations.GetCount(); ++i) {
    // Only addresses with a house number; a pseudo number is none.
    if (locations[i].kind != 1) continue;
    // The separator depends on the text so far and not on the index, since skipped locations may
    // come first. Two accepted ones give "Hauptstr. 5, Ringweg 7".
    if (!text.IsEmpty()) text += L", ";
    text += locations[i].lage + L" " + locations[i].nummer;
  }
  return text;
}

qorString parcelsGetter(const TNasPropTemplate& table, const qorString& key) {
  return TNasPropTemplate::joinKeys(TNasPropBuilding::refParcels(table, key));
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Grundfläche", kNasPropInteger, footprintGetter},
    {L"Adresse", kNasPropText, addressGetter},
    {L"Geschosse", kNasPropInteger, storedColumnGetter<kStoreys>},
    {L"Gebäudefunktion", kNasPropText, codedGetter<kFunction>},
    {L"Dachgeschoß", kNasPropText, codedGetter<kAttic>},
    {L"Bauweise", kNasPropText, codedGetter<kConstruction>},
    {L"Flurstück", kNasPropKey, parcelsGetter},
};

}  // namespace

TNasPropBuilding::TNasPropBuilding(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Gebäude", kBuildings) {}

// The key column goes in first; its result is combined only after the other columns have been
// added.
bool TNasPropBuilding::registerAttributes() {
  const bool key = TNasPropTemplate::registerAttributes();
  return addAttributes(kColumns) && key;
}

// Finds the parcels by geometry, with no stored reference involved. An adapter must be present
// whenever cfgMan is set, as only cfgMan is tested.
qorArray<qorString> TNasPropBuilding::refParcels(const TNasPropTemplate& table, const qorString& key) {
  if (!table.cfgMan || key.IsEmpty()) return qorArray<qorString>();
  return table.adapter->getIntersectingObjectsWith(key, qorString(L"ax11001_flurstueck"));
}

qorArray<qorString> TNasPropBuilding::refOwners(const TNasPropTemplate& table, const qorString& key) {
  NAS::NdaLageMan* lageMan = table.adapter ? table.adapter->getLageMan() : nullptr;
  if (!table.connection || !lageMan) return qorArray<qorString>();
  // All locations of the building are passed on here, including the kinds that the address column
  // leaves out.
  const qorArray<qorString> parcels = lageMan->getFlurstuecke(lageMan->getGebaeudeLageAdr(key));
  qorArray<qorString> owners;
  // The owner lists are strung together in parcel order, without a check here for entries already
  // present.
  for (int i = 0; i < parcels.GetCount(); ++i) owners.Append(TNasPropParcels::ownersOf(table, parcels[i]));
  return owners;
}

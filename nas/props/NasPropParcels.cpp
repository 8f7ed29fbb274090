/*
 * Shows a parcel's row with its keys turned into catalogue names, and finds what belongs to the
 * parcel. Cells read the parcel row and look up keys put together from several of its columns. The
 * reference lists take three routes: the register manager for booking places and owners, the
 * location manager for addresses, and geometric overlap for buildings and encumbrances. When the
 * manager for a route is absent, the cell or list is empty.
 */
#include "nas/props/NasPropParcels.h"

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLiegMan.h"
#include "nas/controller/LageAdrSort.h"

namespace {

const wchar_t* const kParcels = L"ax11001_flurstueck";

// The catalogue name of the key; empty without the catalogue instance, the
// fallback when the catalogue has no name.
qorString catalogueName(const TNasPropTemplate& table, const wchar_t* catalogue, const qorString& key,
                        const qorString& fallback) {
  NAS::NdaKatMan* katMan = table.adapter ? table.adapter->getKatMan() : nullptr;
  if (!katMan) return qorString();
  const qorString name = katMan->getText(catalogue, key);
  return name.IsEmpty() ? fallback : name;
}

// An administrative unit: the key of its first `parts` key columns.
template <int parts>
qorString unitGetter(const TNasPropTemplate& table, const qorString& key) {
  // Both arrays run from the largest unit to the smallest, and `parts` (1 to 4) is the level. With
  // 3, the columns "05", "1" and "11" join to "05111", which is looked up in catalogues[2]; if it
  // has no name there, the cell shows "05111" itself.
  static const wchar_t* const columns[] = {L"lnd_gmdland", L"rbz_regierungsbezirk", L"krs_kreis", L"gem_gemeinde"};
  static const wchar_t* const catalogues[] = {L"ax73002_bundes_land", L"ax73003_reg_bez", L"ax73004_kreis_region",
                                              L"ax73005_gemeinde"};
  if (!table.readRow(kParcels, key)) return qorString();
  qorString unit;
  for (int i = 0; i < parts; ++i) unit += table.columnText(kParcels, columns[i]).Trim();
  return catalogueName(table, catalogues[parts - 1], unit, unit);
}

// The lookup key is land plus number, but the cell shows the number without the land: "05" and
// "1234" look up "051234" and give "1234 Musterdorf". The empty fallback lets the code notice a
// missing name and show the number alone.
qorString districtGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kParcels, key) || !table.adapter->getKatMan()) return qorString();
  const qorString number = table.columnText(kParcels, L"gmn_gemarkungsnr").Trim();
  const qorString land = table.columnText(kParcels, L"lnd_gmdland").Trim();
  const qorString name = catalogueName(table, L"ax73007_gemarkung", land + number, qorString());
  return name.IsEmpty() ? number : number + L" " + name;
}

qorString sheetGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kParcels, key)) return qorString();
  const qorString flur = table.columnText(kParcels, L"fln_flurnummer").Trim();
  // The catalogue key needs the sheet number with at least three digits: "7" becomes "007", and
  // with land "05" and district "1234" the key is "051234007". The unpadded "7" is kept as the
  // text to show when the catalogue has no name.
  qorString padded = flur;
  while (padded.GetLength() < 3) padded = qorString(L"0") + padded;
  const qorString district =
      table.columnText(kParcels, L"lnd_gmdland").Trim() + table.columnText(kParcels, L"gmn_gemarkungsnr").Trim();
  return catalogueName(table, L"ax73008_gemarkungsteil_flur", district + padded, flur);
}

constexpr wchar_t kNumerator[] = L"zae_zaehler";
constexpr wchar_t kDenominator[] = L"nen_nenner";
constexpr wchar_t kArea[] = L"afl_amtliche_fl";

// "12" and "3" give "12/3"; without a denominator the numerator stands alone, with no slash.
qorString numberGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kParcels, key)) return qorString();
  const qorString numerator = table.columnText(kParcels, kNumerator).Trim();
  const qorString denominator = table.columnText(kParcels, kDenominator).Trim();
  return denominator.IsEmpty() ? numerator : numerator + L"/" + denominator;
}

// The parcel's locations in their normal form: by house number, each once.
NAS::DtNdaLageAdrList sortedLocations(const TNasPropTemplate& table, const qorString& parcel) {
  NAS::NdaLageMan* lageMan = table.adapter ? table.adapter->getLageMan() : nullptr;
  if (!lageMan) return NAS::DtNdaLageAdrList();
  NAS::DtNdaLageAdrList locations = lageMan->getLageAdr(parcel);
  // addressGetter and refPositions both use this order, so the address in the cell belongs to the
  // first entry of the location list.
  NAS::sortUniqueLageAdr(locations);
  return locations;
}

qorString addressGetter(const TNasPropTemplate& table, const qorString& key) {
  const NAS::DtNdaLageAdrList locations = sortedLocations(table, key);
  if (locations.GetCount() == 0) return qorString();
  return locations[0].lage + L" " + locations[0].nummer;
}

// The objects of the tables whose geometry overlaps the parcel's, each once.
qorArray<qorString> overlapping(const TNasPropTemplate& table, const qorString& key,
                                const qorArray<qorString>& targets) {
  qorArray<qorString> found;
  if (!table.cfgMan || key.IsEmpty()) return found;
  // The result is grouped by table. The table name is not needed here, and appendNew merges the
  // groups into one list.
  for (const auto& [name, ids] : table.adapter->getIntersectingObjectsWith(key, targets))
    TNasPropTemplate::appendNew(found, ids);
  return found;
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Land", kNasPropText, unitGetter<1>},
    {L"Gemeinde", kNasPropText, unitGetter<4>},
    {L"Kreis", kNasPropText, unitGetter<3>},
    {L"Regierungsbezirk", kNasPropText, unitGetter<2>},
    {L"Gemarkung", kNasPropText, districtGetter},
    {L"Flur", kNasPropText, sheetGetter},
    {L"Zaehler", kNasPropText, storedColumnGetter<kNumerator>},
    {L"Nenner", kNasPropText, storedColumnGetter<kDenominator>},
    {L"Flurstücksnummer", kNasPropText, numberGetter},
    {L"Fläche", kNasPropFloat, storedColumnGetter<kArea>},
    {L"Adresse", kNasPropText, addressGetter},
};

}  // namespace

TNasPropParcels::TNasPropParcels(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Flurstück", kParcels) {}

bool TNasPropParcels::registerAttributes() {
  // Kept aside so that a failure of the key column does not stop the other columns from being
  // registered.
  const bool key = TNasPropTemplate::registerAttributes();
  return addAttributes(kColumns) && key;
}

// The second call gets the parcel's own booking places and adds those pointing to them. It goes
// one step: if B points to A and C to B, a parcel booked on A gets A and B from these two calls,
// and C is not searched for.
qorArray<qorString> TNasPropParcels::bookingsOf(const TNasPropTemplate& table, const qorString& parcel) {
  if (!table.liegMan) return qorArray<qorString>();
  qorArray<qorString> bookings = table.liegMan->getBuchungsstellen(parcel);
  appendNew(bookings, table.liegMan->getBuchungsstellenAn(bookings));
  return bookings;
}

// Follows parcel, booking places, sheets and name numbers in turn. As bookingsOf includes the
// places that point to the parcel's own, the owners on their sheets are listed too.
qorArray<qorString> TNasPropParcels::ownersOf(const TNasPropTemplate& table, const qorString& parcel) {
  if (!table.liegMan) return qorArray<qorString>();
  return table.liegMan->getNamensnummern(table.liegMan->getBuchungsblaetter(bookingsOf(table, parcel)));
}

qorArray<qorString> TNasPropParcels::refAsset(const TNasPropTemplate& table, const qorString& key) {
  return bookingsOf(table, key);
}

qorArray<qorString> TNasPropParcels::refOwners(const TNasPropTemplate& table, const qorString& key) {
  return ownersOf(table, key);
}

qorArray<qorString> TNasPropParcels::refBuildings(const TNasPropTemplate& table, const qorString& key) {
  // overlapping takes a list of tables, so the single building table is wrapped in one.
  qorArray<qorString> targets;
  targets.Add(L"ax31001_gebaeude");
  return overlapping(table, key, targets);
}

// The ids follow the sorted locations, so the list is in house number order and leaves out the
// entries dropped as duplicates.
qorArray<qorString> TNasPropParcels::refPositions(const TNasPropTemplate& table, const qorString& key) {
  const NAS::DtNdaLageAdrList locations = sortedLocations(table, key);
  qorArray<qorString> ids;
  for (int i = 0; i < locations.GetCount(); ++i) ids.Add(locations[i].gmlId);
  return ids;
}

// The tables come from the configuration. cfgMan is tested here although overlapping tests it as
// well, because restrictionTables is read before that call starts.
qorArray<qorString> TNasPropParcels::refEncumbrances(const TNasPropTemplate& table, const qorString& key) {
  return table.cfgMan ? overlapping(table, key, table.cfgMan->restrictionTables) : qorArray<qorString>();
}

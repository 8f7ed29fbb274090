/*
 * Derives the booking-place records from two tables: the booking row itself and the sheet it
 * belongs to, which is found through liegMan. Each getter first makes the row it needs the current
 * one and then reads columns from it, so a column read depends on the readRow or readSheet before
 * it. A row that can't be read gives an empty text. The static reference functions follow the same
 * pattern to reach parcels and owners.
 */
#include "nas/props/NasPropAsset.h"

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLiegMan.h"

namespace {

const wchar_t* const kBookings = L"ax21008_buchungsstelle";
const wchar_t* const kSheets = L"ax21007_buchungsblatt";

constexpr wchar_t kNumerator[] = L"zae_zaehler";
constexpr wchar_t kDenominator[] = L"nen_nenner";
constexpr wchar_t kSpecialProperty[] = L"bso_beschr_des_sondereigentums";

// The stored value is a code; codeText turns it into its text, using the same table and column
// name it was read from.
qorString kindGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kBookings, key)) return qorString();
  return table.codeText(kBookings, L"bar_buchungsart", table.columnText(kBookings, L"bar_buchungsart").Trim());
}

qorString runningNumberGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kBookings, key)) return qorString();
  return TNasPropTemplate::TrimLeadingZeros(table.columnText(kBookings, L"lnr_laufende_nummer").Trim());
}

// Both parts are trimmed before they reach share, which tests for empty texts: a numerator of
// blanks counts as missing and gives "1".
qorString shareGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kBookings, key)) return qorString();
  return TNasPropAsset::share(table.columnText(kBookings, kNumerator).Trim(),
                              table.columnText(kBookings, kDenominator).Trim());
}

// A number 12 reads "Nr. 12 laut Aufteilungsplan"; without a number the whole phrase is left out.
qorString planGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kBookings, key)) return qorString();
  const qorString number = table.columnText(kBookings, L"nra_nr_im_aufteilungsplan").Trim();
  return number.IsEmpty() ? qorString() : qorString(L"Nr. ") + number + L" laut Aufteilungsplan";
}

// The booking place's sheet made the current record of the sheet table; false
// when the booking place belongs to none.
bool readSheet(const TNasPropTemplate& table, const qorString& key) {
  // A true result also tells the caller that liegMan is set; refOwners relies on this and uses it
  // without a test of its own.
  if (!table.liegMan) return false;
  const qorArray<qorString> sheets = table.liegMan->getBuchungsblaetter(key);
  // When several sheets are found, the first one stands for the booking place in all sheet
  // columns.
  return sheets.GetCount() > 0 && table.readRow(kSheets, sheets[0]);
}

// Needs readSheet to have succeeded just before, as it reads the current sheet row. Land "05" and
// district "1234" give "051234".
qorString districtKey(const TNasPropTemplate& table) {
  return table.columnText(kSheets, L"lan_land").Trim() + table.columnText(kSheets, L"bbb_bezirk").Trim();
}

qorString districtKeyGetter(const TNasPropTemplate& table, const qorString& key) {
  return readSheet(table, key) ? districtKey(table) : qorString();
}

qorString districtGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!readSheet(table, key)) return qorString();
  const qorString district = districtKey(table);
  NAS::NdaKatMan* katMan = table.adapter->getKatMan();
  // The catalogue is asked only with a non-empty key. If there is no catalogue or it has no name,
  // the key itself is shown, so the column still identifies the district.
  const qorString name = katMan && !district.IsEmpty() ? katMan->getText(L"ax73010_buchungsblatt_bez", district)
                                                        : qorString();
  return name.IsEmpty() ? district : name;
}

qorString sheetKindGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!readSheet(table, key)) return qorString();
  return table.codeText(kSheets, L"blt_blattart", table.columnText(kSheets, L"blt_blattart").Trim());
}

qorString sheetNumberGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!readSheet(table, key)) return qorString();
  return TNasPropTemplate::TrimLeadingZeros(table.columnText(kSheets, L"bbn_bl_nr_mit_buchsterweiterung").Trim());
}

qorString parcelsGetter(const TNasPropTemplate& table, const qorString& key) {
  return TNasPropTemplate::joinKeys(TNasPropAsset::refParcels(table, key));
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Buchungsart", kNasPropText, kindGetter},
    {L"lfd. Nummer", kNasPropText, runningNumberGetter},
    {L"Zaehler", kNasPropText, storedColumnGetter<kNumerator>},
    {L"Nenner", kNasPropText, storedColumnGetter<kDenominator>},
    {L"Buchungsbezirk", kNasPropText, districtGetter},
    {L"Schlüssel Buchungsbezirk", kNasPropText, districtKeyGetter},
    {L"Blattart", kNasPropText, sheetKindGetter},
    {L"Blattnummer", kNasPropText, sheetNumberGetter},
    {L"Anteil", kNasPropText, shareGetter},
    {L"Aufteilungsplan", kNasPropText, planGetter},
    {L"Sondereigentum", kNasPropText, storedColumnGetter<kSpecialProperty>},
    {L"Flurstück", kNasPropKey, parcelsGetter},
};

}  // namespace

TNasPropAsset::TNasPropAsset(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Grundbuchblatt", kBookings) {}

// The key column is registered before the others to keep it in front; a failure there is reported
// but doesn't stop the rest from being added.
bool TNasPropAsset::registerAttributes() {
  const bool key = TNasPropTemplate::registerAttributes();
  return addAttributes(kColumns) && key;
}

// For example "3" with an empty denominator gives "3/1", while an empty numerator gives "1"
// whatever the denominator is.
qorString TNasPropAsset::share(const qorString& numerator, const qorString& denominator) {
  if (numerator.IsEmpty()) return L"1";
  return TrimTrailingZeros(numerator) + L"/" + (denominator.IsEmpty() ? qorString(L"1") : TrimTrailingZeros(denominator));
}

// "verweistauf" holds several values, so it is read as a list; a booking place that can't be read
// has no parcels.
qorArray<qorString> TNasPropAsset::refParcels(const TNasPropTemplate& table, const qorString& key) {
  return table.readRow(kBookings, key) ? table.columnTexts(kBookings, L"verweistauf") : qorArray<qorString>();
}

qorArray<qorString> TNasPropAsset::refOwners(const TNasPropTemplate& table, const qorString& key) {
  // Only a land-register sheet proper has owners.
  if (!readSheet(table, key) || table.columnText(kSheets, L"blt_blattart") != L"1000") return qorArray<qorString>();
  qorArray<qorString> bookings;
  bookings.Add(key);
  // The booking places found for this one are added behind it, and the sheets of all of them are
  // searched for name numbers. With B1 as key and B2 found, the sheets of B1 and B2 count, though
  // only the sheet of B1 was tested for its kind.
  appendNew(bookings, table.liegMan->getBuchungsstellenAn(key));
  return table.liegMan->getNamensnummern(table.liegMan->getBuchungsblaetter(bookings));
}

/*
 * Fills the owner table from the name numbers and the persons behind them. A getter first makes
 * the key's row current with readRow and then picks columns from it; cells about the person take a
 * detour through the register manager, which leads from the name number to the person's row. The
 * reference lists follow the same links onwards, to booking places over the shared sheet and to
 * parcels and addresses over the persons. Reading a column before its row was made current would
 * show another record's value.
 */
#include "nas/props/NasPropOwners.h"

#include <cwchar>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaLiegMan.h"
#include "nas/props/NasPropAsset.h"

namespace {

const wchar_t* const kNameNumbers = L"ax21006_namensnummer";
const wchar_t* const kPersons = L"ax21001_person";
const wchar_t* const kBookings = L"ax21008_buchungsstelle";
// Name numbers and booking places both carry this column with the sheet they belong to; refAsset
// joins the two tables over it.
const wchar_t* const kPartOf = L"istbestandteilvon";

// The free description wins over the text of the coded kind. nameGetter takes an empty result as
// "no community" and goes on to the person.
qorString communityOf(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kNameNumbers, key)) return qorString();
  const qorString kind = table.columnText(kNameNumbers, L"arg_art_der_rechtsgemeinschaft").Trim();
  const qorString description = table.columnText(kNameNumbers, L"brg_beschriebderrechtsgemeinschaft").Trim();
  if (!description.IsEmpty()) return description;
  return table.codeText(kNameNumbers, L"arg_art_der_rechtsgemeinschaft", kind);
}

qorString descriptionGetter(const TNasPropTemplate& table, const qorString& key) {
  return table.readRow(kNameNumbers, key) ? table.columnText(kNameNumbers, L"brg_beschriebderrechtsgemeinschaft")
                                          : qorString();
}

// A part of the share: "1" when empty, without the zeros behind the point;
// empty when the table has no such column.
template <const wchar_t* column>
qorString sharePartGetter(const TNasPropTemplate& table, const qorString& key) {
  // The column test tells a missing column, whose cell stays empty, from an empty value, which
  // counts as "1".
  if (!table.readRow(kNameNumbers, key) || !table.adapter->findColumn(kNameNumbers, column)) return qorString();
  const qorString value = table.columnText(kNameNumbers, column).Trim();
  return value.IsEmpty() ? qorString(L"1") : TNasPropTemplate::TrimTrailingZeros(value);
}

// The column names are arrays with a name of their own because a string literal cannot be a
// template argument.
constexpr wchar_t kNumerator[] = L"zae_zaehler";
constexpr wchar_t kDenominator[] = L"nen_nenner";

// Hands over the stored parts as they are, without the "1" that sharePartGetter puts in for an
// empty one; what an empty part means here is left to TNasPropAsset::share.
qorString shareGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kNameNumbers, key)) return qorString();
  return TNasPropAsset::share(table.columnText(kNameNumbers, kNumerator).Trim(),
                              table.columnText(kNameNumbers, kDenominator).Trim());
}

qorString runningNumberGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kNameNumbers, key)) return qorString();
  return TNasPropTemplate::TrimLeadingZeros(table.columnText(kNameNumbers, L"lnr_lfd_nr").Trim());
}

// The person the name number names made the current record of the person table.
bool readPerson(const TNasPropTemplate& table, const qorString& key) {
  if (!table.liegMan) return false;
  // The manager returns a list, of which the person cells show the first entry. After a true
  // result that person's row is current, so callers can read its columns directly.
  const qorArray<qorString> persons = table.liegMan->getPersonen(key);
  return persons.GetCount() > 0 && table.readRow(kPersons, persons[0]);
}

template <const wchar_t* column>
qorString personGetter(const TNasPropTemplate& table, const qorString& key) {
  return readPerson(table, key) ? table.columnText(kPersons, column) : qorString();
}

constexpr wchar_t kFamilyName[] = L"nof_name_oder_firma";
constexpr wchar_t kTitle[] = L"akd_akademischer_grad";
constexpr wchar_t kFirstName[] = L"vna_vorname";
constexpr wchar_t kBirthName[] = L"gna_geburtsname";
constexpr wchar_t kBirthDate[] = L"geb_geburtsdatum";

qorString salutationGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!readPerson(table, key)) return qorString();
  return table.codeText(kPersons, L"anr_anrede", table.columnText(kPersons, L"anr_anrede").Trim());
}

qorString communityGetter(const TNasPropTemplate& table, const qorString& key) { return communityOf(table, key); }

// A community's text replaces the person's name. Otherwise the parts are joined in the order
// family name, first name, title, and empty ones drop out with their comma: "Muster", "Anna" and
// "Dr." give "Muster, Anna, Dr.", without a first name "Muster, Dr.".
qorString nameGetter(const TNasPropTemplate& table, const qorString& key) {
  const qorString community = communityOf(table, key);
  if (!community.IsEmpty()) return community;
  if (!readPerson(table, key)) return qorString();
  qorString name = table.columnText(kPersons, kFamilyName).Trim();
  const qorString firstName = table.columnText(kPersons, kFirstName).Trim();
  const qorString title = table.columnText(kPersons, kTitle).Trim();
  if (!firstName.IsEmpty()) name += qorString(L", ") + firstName;
  if (!title.IsEmpty()) name += qorString(L", ") + title;
  return name;
}

template <int part>
qorString datePartGetter(const TNasPropTemplate& table, const qorString& key) {
  if (!readPerson(table, key)) return qorString();
  return TNasPropOwners::datePart(table.columnText(kPersons, kBirthDate).Trim(), part);
}

qorString assetGetter(const TNasPropTemplate& table, const qorString& key) {
  return TNasPropTemplate::joinKeys(TNasPropOwners::refAsset(table, key));
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Rechtsgemeinschaft", kNasPropText, communityGetter},
    {L"Beschrieb", kNasPropText, descriptionGetter},
    {L"Zaehler", kNasPropText, sharePartGetter<kNumerator>},
    {L"Nenner", kNasPropText, sharePartGetter<kDenominator>},
    {L"Anteil", kNasPropText, shareGetter},
    {L"Anrede", kNasPropText, salutationGetter},
    {L"Nachame", kNasPropText, personGetter<kFamilyName>},
    {L"Titel", kNasPropText, personGetter<kTitle>},
    {L"Vorname", kNasPropText, personGetter<kFirstName>},
    {L"Geburtsname", kNasPropText, personGetter<kBirthName>},
    {L"Name", kNasPropText, nameGetter},
    {L"lfd. Nummer", kNasPropText, runningNumberGetter},
    {L"Geburtsdatum", kNasPropText, personGetter<kBirthDate>},
    {L"Geburtsdatum-Tag", kNasPropInteger, datePartGetter<3>},
    {L"Geburtsdatum-Monat", kNasPropInteger, datePartGetter<2>},
    {L"Geburtsdatum-Jahr", kNasPropInteger, datePartGetter<1>},
    {L"Grundbuchblatt", kNasPropKey, assetGetter},
};

}  // namespace

TNasPropOwners::TNasPropOwners(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Eigentümer", kNameNumbers) {}

bool TNasPropOwners::registerAttributes() {
  // The result for the key column is kept aside and tested last, so that the other columns are
  // registered even if it failed.
  const bool key = TNasPropTemplate::registerAttributes();
  return addAttributes(kColumns) && key;
}

// "1950-07-23" splits into "1950", "07" and "23". Part 2 is checked as the number 7 but returned
// as the text "07"; in "1950-00-00" month and day are 0 and come back empty. The year is returned
// unchecked, and a part number below 1 or beyond the pieces gives an empty text.
qorString TNasPropOwners::datePart(const qorString& date, int part) {
  const qorArray<qorString> pieces = qorArray<qorString>::Split(date, qorString(L"-"));
  if (part < 1 || part > pieces.GetCount()) return qorString();
  const qorString& piece = pieces[part - 1];
  if (part == 1) return piece;
  // The number its leading characters spell: a sign, then digits.
  const long value = std::wcstol(piece.GetWide(), nullptr, 10);
  const long highest = part == 2 ? 12 : 31;
  return value >= 1 && value <= highest ? piece : qorString();
}

// Works in two steps: the sheets named in the name number's row, then the booking places that name
// the same sheet. appendNew keeps a booking place that turns up for two sheets from being listed
// twice.
qorArray<qorString> TNasPropOwners::refAsset(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kNameNumbers, key)) return qorArray<qorString>();
  const qorArray<qorString> sheets = table.columnTexts(kNameNumbers, kPartOf);
  qorArray<qorString> bookings;
  for (int i = 0; i < sheets.GetCount(); ++i)
    appendNew(bookings, table.selectTexts(kBookings, L"gmlid", kPartOf, sheets[i].Trim(), false));
  return bookings;
}

qorArray<qorString> TNasPropOwners::refParcels(const TNasPropTemplate& table, const qorString& key) {
  if (!table.readRow(kNameNumbers, key)) return qorArray<qorString>();
  // The adapter keeps the parcels of an owner with the person the name number names.
  if (table.adapter->findColumn(kNameNumbers, L"_flst")) return table.columnTexts(kNameNumbers, L"_flst");
  if (!table.liegMan) return qorArray<qorString>();
  // Unlike the person cells, this goes through the whole list of persons, and a parcel they share
  // is listed once.
  const qorArray<qorString> persons = table.liegMan->getPersonen(key);
  qorArray<qorString> parcels;
  for (int i = 0; i < persons.GetCount(); ++i) appendNew(parcels, table.liegMan->getFlurstueckeOfPerson(persons[i]));
  return parcels;
}

// No row is read here: the manager finds the persons from the key itself.
qorArray<qorString> TNasPropOwners::refAddresses(const TNasPropTemplate& table, const qorString& key) {
  if (!table.liegMan) return qorArray<qorString>();
  return table.liegMan->getAnschriften(table.liegMan->getPersonen(key));
}

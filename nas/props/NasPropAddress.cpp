/*
 * Supplies the records of the address table from ax21003_anschrift. Plain columns are read from
 * the stored row, while the owner column is worked out by getOwners and joined into one text.
 * registerAttributes appends these columns behind the key column of the base class.
 */
#include "nas/props/NasPropAddress.h"

namespace {

const wchar_t* const kAddresses = L"ax21003_anschrift";

constexpr wchar_t kStreet[] = L"str_strasse";
constexpr wchar_t kHouseNumber[] = L"hsn_hausnummer";
constexpr wchar_t kCity[] = L"orp_ort_post";
constexpr wchar_t kPostcode[] = L"plz_postzustellung";
constexpr wchar_t kCountry[] = L"bla_bestimmungsland";

qorString ownersGetter(const TNasPropTemplate& table, const qorString& key) {
  return TNasPropTemplate::joinKeys(TNasPropAddress::getOwners(table, key));
}

// The columns after "GmlId", in column order.
constexpr TNasPropColumn kColumns[] = {
    {L"Straße", kNasPropText, storedColumnGetter<kStreet>},
    {L"Hausnummer", kNasPropText, storedColumnGetter<kHouseNumber>},
    {L"Stadt", kNasPropText, storedColumnGetter<kCity>},
    {L"Postleitzahl", kNasPropText, storedColumnGetter<kPostcode>},
    {L"Land", kNasPropText, storedColumnGetter<kCountry>},
    {L"Eigentümer", kNasPropKey, ownersGetter},
};

}  // namespace

TNasPropAddress::TNasPropAddress(TNas* controller, NAS::NasDbAdapt* adapter)
    : TNasPropTemplate(controller, adapter, L"Adresse", kAddresses) {}

// The base call comes first so that "GmlId" precedes these columns, and its result is kept aside
// so that they are added even when it failed.
bool TNasPropAddress::registerAttributes() {
  const bool key = TNasPropTemplate::registerAttributes();
  return addAttributes(kColumns) && key;
}

// Goes from the address to the persons whose "hat" contains it, then to the name numbers whose
// "benennt" is such a person. An address nobody has gives an empty list.
qorArray<qorString> TNasPropAddress::getOwners(const TNasPropTemplate& table, const qorString& key) {
  // "hat" is an array column: the condition asks for an element.
  const qorArray<qorString> persons = table.selectTexts(L"ax21001_person", L"gmlid", L"hat", key, true);
  qorArray<qorString> owners;
  for (int i = 0; i < persons.GetCount(); ++i)
    appendNew(owners, table.selectTexts(L"ax21006_namensnummer", L"gmlid", L"benennt", persons[i], false));
  return owners;
}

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

}  // namespace

TNasPropAddress::TNasPropAddress(TNas* controller) : TNasPropTemplate(controller) {
  setName(L"Adresse");
  dbTable = kAddresses;
}

TNasPropAddress::TNasPropAddress(TNas* controller, NAS::NasDbAdapt* adapter) : TNasPropTemplate(controller, adapter) {
  setName(L"Adresse");
  dbTable = kAddresses;
}

bool TNasPropAddress::registerAttributes() {
  bool result = TNasPropTemplate::registerAttributes();
  result = addAttribute(L"Straße", kNasPropText, 0, storedColumnGetter<kStreet>) && result;
  result = addAttribute(L"Hausnummer", kNasPropText, 0, storedColumnGetter<kHouseNumber>) && result;
  result = addAttribute(L"Stadt", kNasPropText, 0, storedColumnGetter<kCity>) && result;
  result = addAttribute(L"Postleitzahl", kNasPropText, 0, storedColumnGetter<kPostcode>) && result;
  result = addAttribute(L"Land", kNasPropText, 0, storedColumnGetter<kCountry>) && result;
  result = addAttribute(L"Eigentümer", kNasPropKey, 0, ownersGetter) && result;
  return result;
}

qorArray<qorString> TNasPropAddress::getOwners(const TNasPropTemplate& table, const qorString& key) {
  // "hat" is an array column: the condition asks for an element.
  const qorArray<qorString> persons = table.selectTexts(L"ax21001_person", L"gmlid", L"hat", key, true);
  qorArray<qorString> owners;
  for (int i = 0; i < persons.GetCount(); ++i)
    appendNew(owners, table.selectTexts(L"ax21006_namensnummer", L"gmlid", L"benennt", persons[i], false));
  return owners;
}

// The parcel information text that modules parse: per parcel and location
// entry an element section with the parcel's designation, then a person
// section per owner address; and the records behind it, which the catalogues
// share.
#include <algorithm>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLiegMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/controller/LageAdrSort.h"
#include "nas/controller/Nas.h"
#include "nas/db/ConnectionIF.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"

namespace {

const wchar_t* const kParcelTable = L"ax11001_flurstueck";
const wchar_t* const kPersonTable = L"ax21001_person";
const wchar_t* const kAddressTable = L"ax21003_anschrift";

// The row of the gml id read into the adapter's column items. The adapter
// leaves the items of the row read before when no row matches, so a row
// counts as read only when its own id stands in them.
bool readRow(NAS::NasDbAdapt* adapter, const qorString& table, const qorString& gmlId) {
  if (!adapter->readDS(table, gmlId)) return false;
  NAS::DatabaseFieldBase* id = adapter->findColumn(table, L"gmlid");
  return id && id->asString().Compare(gmlId) == 0;
}

// Call only after readRow has succeeded for the same table: the row is not checked here, so the
// items could still hold values of an earlier one. A column the adapter does not find gives empty
// text.
qorString columnText(NAS::NasDbAdapt* adapter, const qorString& table, const wchar_t* column) {
  NAS::DatabaseFieldBase* field = adapter->findColumn(table, column);
  return field ? field->asString() : qorString();
}

// The designation of the key in the catalogue table, or the key itself.
qorString designation(NAS::NdaKatMan* catalogue, const wchar_t* table, const qorString& key) {
  const qorString text = catalogue->getText(table, key);
  return text.IsEmpty() ? key : text;
}

// The adapter writes a double column with twelve decimals; the area is shown
// as stored, 1234 or 1247.4, so the zeros behind the point go.
qorString numberText(const qorString& text) {
  std::wstring value = text.GetWideText();
  const std::size_t point = value.find(L'.');
  // Without a point the closing zeros belong to the number, as in 1200, so such text stays as it
  // is. So does text with other characters, such as an exponent, where cutting zeros could change
  // the value.
  if (point == std::wstring::npos || value.find_first_not_of(L"-0123456789.") != std::wstring::npos) return text;
  while (value.size() > point + 1 && value.back() == L'0') value.pop_back();
  // 1234.000000000000 has shrunk to "1234." by now, so the bare point goes too; 1247.400000000000
  // stopped at 1247.4.
  if (value.size() == point + 1) value.pop_back();
  return qorString(value.c_str());
}

void addLine(qorString& text, const qorString& line) { text += line + L"\r\n"; }

// Two lines share one number: index 2 gives attrName2=Strasse and attrValue2= with the value. An
// empty value still gets its line.
void addAttribute(qorString& text, int index, const wchar_t* name, const qorString& value) {
  const qorString number = qorString::FromInt(index);
  addLine(text, qorString(L"attrName") + number + L"=" + name);
  addLine(text, qorString(L"attrValue") + number + L"=" + value);
}

void addElementSection(qorString& text, int element, const qorString& gmlId, const ParcelData& parcel) {
  addLine(text, qorString(L"[element") + qorString::FromInt(element) + L"]");
  // Must equal the number of calls below, whose indexes run from 0 to 8; a new attribute needs
  // both changed.
  addLine(text, qorString(L"attrCount=9"));
  addAttribute(text, 0, L"GmlId", gmlId);
  addAttribute(text, 1, L"Gemeinde", parcel.gemeinde);
  addAttribute(text, 2, L"Strasse", parcel.strasse);
  addAttribute(text, 3, L"Hausnummer", parcel.hausnummer);
  addAttribute(text, 4, L"Bundesland", parcel.land);
  addAttribute(text, 5, L"Gemarkung", parcel.gemarkung);
  addAttribute(text, 6, L"Flur", parcel.flur);
  addAttribute(text, 7, L"Flurstueck", parcel.flurstueck);
  addAttribute(text, 8, L"Flaeche", parcel.flaeche);
}

// The second person entry of element 0 stands under [person0_1]. The attribute count must match
// the calls, as in addElementSection.
void addPersonSection(qorString& text, int element, int entry, const PersonData& person) {
  addLine(text, qorString(L"[person") + qorString::FromInt(element) + L"_" + qorString::FromInt(entry) + L"]");
  addLine(text, qorString(L"attrCount=6"));
  addAttribute(text, 0, L"Name", person.name);
  addAttribute(text, 1, L"Vorname", person.vorname);
  addAttribute(text, 2, L"PLZ", person.plz);
  addAttribute(text, 3, L"Stadt", person.stadt);
  addAttribute(text, 4, L"Strasse", person.strasse);
  addAttribute(text, 5, L"Hausnummer", person.hausnummer);
}

// The text columns of the row, in the order the metadata lists them; the
// callback gets each column's name and text.
template <class Take>
void readTextColumns(NAS::NasDbAdapt* adapter, const qorString& table, const qorString& gmlId, Take&& take) {
  // Neither pointer is tested here; GetPersonData does that before its first call.
  NAS::DatabaseMetaData* meta = adapter->getConnection()->getMetaData();
  const auto columns = meta->getColumns(qorString(), qorString(), table, qorString(L"%"));
  // When the row cannot be read, the callback still runs for each column, with empty text, so no
  // value of an earlier row reaches the caller.
  const bool read = readRow(adapter, table, gmlId);
  for (int i = 0; i < columns.GetCount(); ++i) {
    qorString value;
    if (read) {
      auto* text = dynamic_cast<NAS::DatabaseLongVarCharField*>(adapter->findColumn(table, columns[i].columnName));
      if (text) value = text->asString();
    }
    take(columns[i].columnName, value);
  }
}

}  // namespace

// The single id goes through a list because ResolveParcelId may put several parcels in its place;
// the text then covers all of them.
void TNas::GetParcelInfo(const qorString& gmlId, qorString& text) {
  qorArray<qorString> ids;
  ids.Add(gmlId);
  BuildParcelInfo(ids, text);
}

// ResolveParcelId changes the caller's list during the loop, so the count is read anew on each
// turn. The text is emptied before the tests and stays empty when the adapter or a tested manager
// is missing.
void TNas::BuildParcelInfo(qorArray<qorString>& ids, qorString& text) {
  text.Empty();
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCfgMan() || !adapter->getLageMan() || !adapter->getLiegMan()) return;
  for (int index = 0; index < ids.GetCount(); ++index) {
    // A presentation object whose parcels are all listed already leaves the
    // list shorter than the index.
    if (!ResolveParcelId(ids, index) || index >= ids.GetCount()) continue;
    const qorString parcel = ids[index];
    NAS::DtNdaLageAdrList entries = adapter->getLageMan()->getLageAdr(parcel);
    NAS::sortUniqueLageAdr(entries);
    for (int element = 0; element < entries.GetCount(); ++element) {
      ParcelData data;
      GetParcelDescription(parcel, entries[element], data);
      addElementSection(text, element, parcel, data);
      // Owners are looked up by parcel, not by location entry, so their sections come again under
      // each element.
      const qorArray<qorString> owners = adapter->getLiegMan()->getPersonenOfFlurstueck(parcel);
      // Runs on across the owners: two owners with two and one addresses give entries 0, 1 and 2.
      // Restarting per owner would repeat section names.
      int entry = 0;
      for (int k = 0; k < owners.GetCount(); ++k) {
        qorArray<PersonData> persons;
        GetPersonData(owners[k], persons);
        for (int p = 0; p < persons.GetCount(); ++p) addPersonSection(text, element, entry++, persons[p]);
      }
    }
  }
}

// Turns the id at the index into parcels in place. A parcel id stays and gives true; an id from a
// table not named here stays too but gives false, and BuildParcelInfo passes over it. A
// presentation object gives way to the objects it names, if it names some.
bool TNas::ResolveParcelId(qorArray<qorString>& ids, int index) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCfgMan() || !adapter->getLookUpMan()) return false;
  const qorString table = adapter->getLookUpMan()->lookup(ids[index]);
  if (table.CompareNoCase(kParcelTable) == 0) return true;
  if (table.CompareNoCase(L"ap02341_appto") != 0 && table.CompareNoCase(L"ap02320_aplpo") != 0) return false;
  qorArray<qorString> presented;
  if (readRow(adapter, table, ids[index])) {
    NAS::DatabaseFieldBase* field = adapter->findColumn(table, L"dientzurdarstellungvon");
    if (field) presented = field->asStringArray();
  }
  if (presented.GetCount() == 0) return true;
  // With [P, B], index 0 and P naming A and B, the list becomes [B], A goes in at 0 and B is
  // skipped as already held, which leaves [A, B].
  ids.RemoveAt(index);
  for (int i = 0; i < presented.GetCount(); ++i) {
    bool held = false;
    // The search also sees ids inserted on earlier turns, so an object named twice is listed once.
    for (int k = 0; k < ids.GetCount() && !held; ++k) held = ids[k].Compare(presented[i]) == 0;
    // Skipped ids can push index + i past the end: with [A, P], index 1 and P naming A and C, the
    // list is [A] when C is due at 2, and the limit puts it at 1.
    if (!held) ids.InsertAt(std::min(index + i, ids.GetCount()), presented[i]);
  }
  return true;
}

// The location fields are set before the tests, so they are filled even when a manager or the
// parcel's row is missing; the other fields then keep what the caller passed in.
void TNas::GetParcelDescription(const qorString& gmlId, const NAS::DtNdaLageAdr& entry, ParcelData& data) {
  data.gemeinde = entry.gemeinde;
  data.strasse = entry.lage;
  data.hausnummer = entry.nummer;
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCfgMan() || !adapter->getLookUpMan() || !adapter->getKatMan()) return;
  const qorString table = adapter->getLookUpMan()->lookup(gmlId);
  if (table.IsEmpty() || !readRow(adapter, table, gmlId)) return;
  data.flurstueck = columnText(adapter, table, L"zae_zaehler");
  const qorString denominator = columnText(adapter, table, L"nen_nenner");
  if (!denominator.IsEmpty()) data.flurstueck += qorString(L"/") + denominator;
  data.flaeche = numberText(columnText(adapter, table, L"afl_amtliche_fl"));
  const qorString land = columnText(adapter, table, L"lnd_gmdland");
  const qorString gemarkung = land + columnText(adapter, table, L"gmn_gemarkungsnr");
  // Filled up to three places for the catalogue key: land 05, gemarkung 1234 and flur 7 give
  // 051234007. A longer number is not cut, and an empty one becomes 000.
  qorString flur = columnText(adapter, table, L"fln_flurnummer");
  while (flur.GetLength() < 3) flur = qorString(L"0") + flur;
  NAS::NdaKatMan* catalogue = adapter->getKatMan();
  // Where the catalogue has no text, designation returns the whole key, so this field then reads
  // 051234007 and not 7.
  data.flur = designation(catalogue, L"ax73008_gemarkungsteil_flur", gemarkung + flur);
  data.gemarkung = designation(catalogue, L"ax73007_gemarkung", gemarkung);
  data.land = designation(catalogue, L"ax73002_bundes_land", land);
}

// Gives one record per address, each with the person's names, or a single record with empty
// address fields when there is no address, so the owner still appears in the text.
void TNas::GetPersonData(const qorString& personId, qorArray<PersonData>& persons) {
  persons.RemoveAll();
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCfgMan() || !adapter->getLiegMan() || !adapter->getConnection() ||
      !adapter->getConnection()->getMetaData())
    return;
  PersonData person;
  readTextColumns(adapter, kPersonTable, personId, [&](const qorString& column, const qorString& value) {
    if (column.CompareNoCase(L"vna_vorname") == 0) person.vorname = value;
    if (column.CompareNoCase(L"nof_name_oder_firma") == 0) person.name = value;
  });
  const qorArray<qorString> addresses = adapter->getLiegMan()->getAnschriften(personId);
  if (addresses.GetCount() == 0) {
    persons.Add(person);
    return;
  }
  for (int i = 0; i < addresses.GetCount(); ++i) {
    PersonData at = person;
    readTextColumns(adapter, kAddressTable, addresses[i], [&](const qorString& column, const qorString& value) {
      if (column.CompareNoCase(L"orp_ort_post") == 0) at.stadt = value;
      if (column.CompareNoCase(L"plz_postzustellung") == 0) at.plz = value;
      if (column.CompareNoCase(L"str_strasse") == 0) at.strasse = value;
      if (column.CompareNoCase(L"hsn_hausnummer") == 0) at.hausnummer = value;
    });
    persons.Add(at);
  }
}

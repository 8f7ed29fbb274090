// The parcel and owner catalogues: semicolon-separated lines with quoted texts
// for spreadsheets, one per parcel location, or per location and owner
// address.
#include <ostream>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLiegMan.h"
#include "nas/controller/LageAdrSort.h"
#include "nas/controller/Nas.h"
#include "nas/controller/NasCatalogueFields.h"
#include "shell/ShellUtils.h"
#include "shell/StatusPane.h"

namespace {

// The order must match the fields parcelPart writes, since nothing but position ties a title to
// its column. The land title stays first because the owner catalogue drops it by starting at index
// 1.
const wchar_t* const kParcelHeader[] = {L"Grundstück Land",       L"Grundstück Stadt",     L"Grundstück Straße",
                                        L"Grundstück Hausnummer", L"Grundstück Gemarkung", L"Grundstück Flur",
                                        L"Grundstück Flurstück",  L"Grundstück Fläche"};
// Same order as the fields in ownerPart.
const wchar_t* const kOwnerHeader[] = {L"Eigentümer Name",  L"Eigentümer Vorname", L"Eigentümer Postleitzahl",
                                       L"Eigentümer Stadt", L"Eigentümer Straße",  L"Eigentümer Hausnummer"};

// The line end is written out in full, so the stream should be binary: a Windows text stream would
// turn it into \r\r\n.
void writeLine(std::ostream& output, const qorString& line) { output << line.GetNarrowText() << "\r\n"; }

// Positions 1 to 8 of the parcel catalogue, from 2 on for the owner catalogue.
qorString parcelPart(const ParcelData& parcel, bool withLand) {
  qorString part;
  if (withLand) part = _NasCatalogueQuoted(parcel.land) + L";";
  for (const qorString* field :
       {&parcel.gemeinde, &parcel.strasse, &parcel.hausnummer, &parcel.gemarkung, &parcel.flur, &parcel.flurstueck})
    part += _NasCatalogueQuoted(*field) + L";";
  // The area goes out unquoted and without a trailing semicolon; ownerPart's caller adds the
  // separator itself.
  return part + parcel.flaeche;
}

qorString ownerPart(const PersonData& person) {
  qorString part;
  // A quoted field is at least two quote characters, so part is empty only before the first field,
  // and an empty name still keeps its column.
  for (const qorString* field :
       {&person.name, &person.vorname, &person.plz, &person.stadt, &person.strasse, &person.hausnummer})
    part += (part.IsEmpty() ? qorString() : qorString(L";")) + _NasCatalogueQuoted(*field);
  return part;
}

qorString headerLine(std::uint8_t kind) {
  qorString line;
  // Kind 0 gives 8 titles; kind 1 skips the land and gives 7 + 6 = 13.
  for (int i = kind == 0 ? 0 : 1; i < 8; ++i)
    line += (line.IsEmpty() ? qorString() : qorString(L";")) + _NasCatalogueQuoted(kParcelHeader[i]);
  if (kind == 1)
    for (const wchar_t* name : kOwnerHeader) line += qorString(L";") + _NasCatalogueQuoted(name);
  return line;
}

// Signs and separators after a sign spell a number, never a formula.
bool isPlainNumberTail(const std::wstring& text) {
  // Starts at 1 because the caller has already matched the sign. "+49 30/12" passes, "-5+2" fails
  // at the second sign, and a lone "-" passes.
  for (std::size_t i = 1; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (!(c >= L'0' && c <= L'9') && c != L' ' && c != L',' && c != L'.' && c != L'/') return false;
  }
  return true;
}

}  // namespace

qorString _NasCatalogueQuoted(const qorString& value) {
  std::wstring text;
  for (wchar_t c : value.GetWideText()) {
    // The spreadsheet rule: an inner quote is doubled, so it cannot end the field.
    if (c == L'"') text += L'"';
    text += c;
  }
  // A spreadsheet runs a field that looks like a formula; the apostrophe makes it text.
  const wchar_t first = text.empty() ? L'\0' : text[0];
  // For example, -5+2 becomes "'-5+2", while -5,2 is only quoted. An empty value has first equal
  // to 0 and comes out as a bare pair of quotes.
  if (first == L'=' || first == L'@' || ((first == L'+' || first == L'-') && !isPlainNumberTail(text)))
    text.insert(text.begin(), L'\'');
  return qorString(L"\"") + qorString(text.c_str()) + L"\"";
}

void TNas::WriteCatalogue(std::uint8_t kind, std::ostream& output, const qorArray<qorString>& ids) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  // Checked before anything is written, so without these managers the output gets not even a
  // header.
  if (!adapter || !adapter->getCfgMan() || !adapter->getLageMan() || !adapter->getLiegMan()) return;
  _BeginWaitCursor();
  _ProgressStart(document_, ids.GetCount());
  writeLine(output, headerLine(kind));
  for (int p = 0; p < ids.GetCount(); ++p) {
    _ProgressSetPos(document_, p);
    NAS::DtNdaLageAdrList entries = adapter->getLageMan()->getLageAdr(ids[p]);
    // Duplicate locations would otherwise repeat the parcel's lines.
    NAS::sortUniqueLageAdr(entries);
    for (int e = 0; e < entries.GetCount(); ++e) {
      ParcelData parcel;
      GetParcelDescription(ids[p], entries[e], parcel);
      const qorString part = parcelPart(parcel, kind == 0);
      if (kind == 0) {
        writeLine(output, part);
        continue;
      }
      // Owners depend on the parcel alone, so each location repeats them: 2 locations and 3 person
      // records give 6 lines. A parcel without owners gets no line here, though it does in kind 0.
      const qorArray<qorString> owners = adapter->getLiegMan()->getPersonenOfFlurstueck(ids[p]);
      for (int k = 0; k < owners.GetCount(); ++k) {
        qorArray<PersonData> persons;
        GetPersonData(owners[k], persons);
        for (int i = 0; i < persons.GetCount(); ++i) writeLine(output, part + L";" + ownerPart(persons[i]));
      }
    }
  }
  _ProgressEnd(document_);
  _EndWaitCursor();
}

void TNas::GetAllParcelIds(qorArray<qorString>& ids) {
  // Cleared first, so the caller gets an empty list, not old ids, when the adapter is absent.
  ids.RemoveAll();
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->getCfgMan()) return;
  ids = adapter->getAllGmlIds(L"ax11001_flurstueck");
}

/*
 * Finds, makes, lists and picks line types in a drawing's line-type table, handing styles around
 * as record ids. _LineStyleFindByName is the centre: it asks the table, then has the host load the
 * entry from the line-style file, then falls back on the built-in definitions; creating, ensuring
 * and the dialog all go through it. The steps meet only because they form the table name by one
 * rule: the category-qualified or, for the system category, also the bare name, passed through
 * _LineStyleValidName. No state is kept between calls, and a support path extended for a load is
 * set back afterwards.
 */
#include "elements/LineStyles.h"

#include "shell/HostPaths.h"
#include "shell/Notices.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/ObjectCopy.h"
#include "dbopen/ShellServices.h"
#include "elements/CategoryNames.h"
#include "elements/LibraryImport.h"
#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/LinetypeDialog.h"
#include "platform/acad/ResBuf.h"
#include "platform/win/Files.h"

using namespace acad;

namespace {

const wchar_t* const kFileName = L"Brennik.lin";
const wchar_t* const kDefaultName = L"durchgezogen";

// The built-in line styles of the category "System", in the order they are
// ensured. Lengths in drawing units; > 0 drawn, < 0 a gap, 0 a dot.
struct SystemLineStyle {
  const wchar_t* name;
  // The sum of the dashes without their signs: L"Strich Punkt" has 0.25 + 0.24 + 0.02 + 0.24 =
  // 0.75. A changed dash needs this value changed with it, since the record gets both as they
  // stand here.
  double patternLength;
  // At most 6, the size of dashes; entries beyond it stay 0 and are not written to the record.
  int dashCount;
  double dashes[6];
};
const SystemLineStyle kSystemLineStyles[] = {
    {L"durchgezogen", 0, 0, {}},
    {L"gepunktet", 0.25, 2, {0.02, -0.23}},
    {L"gestrichelt", 0.75, 2, {0.5, -0.25}},
    {L"langer Strich", 0.85, 2, {0.6, -0.25}},
    {L"langer Strich Strich Strich", 2.35, 6, {0.6, -0.25, 0.5, -0.25, 0.5, -0.25}},
    {L"Strich Punkt", 0.75, 4, {0.25, -0.24, 0.02, -0.24}},
    {L"Strich Punkt Punkt", 0.75, 6, {0.25, -0.15, 0.025, -0.15, 0.025, -0.15}},
};

const SystemLineStyle* systemLineStyle(const qorString& kategorie, const qorString& name) {
  if (kategorie != cSystemKategorie) return nullptr;
  for (const SystemLineStyle& style : kSystemLineStyles)
    if (name == style.name) return &style;
  return nullptr;
}

void report(const wchar_t* format, const wchar_t* caller, const qorString& subject, ErrorStatus status) {
  qorString message;
  message.Format(format, caller, subject.GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
}

bool isFile(const qorString& path) {
  const win::DWORD attributes = win::GetFileAttributesW(path.GetWide());
  return attributes != win::INVALID_FILE_ATTRIBUTES && !(attributes & win::FILE_ATTRIBUTE_DIRECTORY);
}

// A new record, not yet in the table, with the valid qualified name and the
// bare name as comment. A refused name or comment is reported; the record is
// made all the same and the table decides.
AcDbLinetypeTableRecord* newRecord(const qorString& kategorie, const qorString& name, const wchar_t* caller) {
  auto* record = new AcDbLinetypeTableRecord;
  // Composed and cleaned exactly as in the look-ups, otherwise the new record could not be found
  // again by category and name.
  const qorString recordName = _LineStyleValidName(_ComposeKategorieName(kategorie, name));
  if (const ErrorStatus status = record->setName(recordName.GetWide()); status != eOk)
    report(L"%s: error setting name <%s> (%s)", caller, recordName, status);
  if (const ErrorStatus status = record->setComments(name.GetWide()); status != eOk)
    report(L"%s: error setting comment <%s> (%s)", caller, name, status);
  return record;
}

// Adds the record to the drawing's line-type table; a record the table
// refuses is deleted, so no half-made record stays behind. The new id or null.
AcDbObjectId addRecord(AcDbDatabase* database, AcDbLinetypeTableRecord* record, const wchar_t* caller) {
  TAcadOpenObj* open = _OpenAcDbObject(database, database->linetypeTableId(), kForRead, caller);
  AcDbLinetypeTable* table = open ? open->GetLinetypeTable() : nullptr;
  AcDbObjectId id;
  if (table && _UpgradeOpen(table, caller)) {
    if (table->add(id, record) == eOk) {
      _CloseNewlyAcDbObject(database, &record, caller);
    } else {
      // A refused record still belongs to this function, which deletes it; the null id also makes
      // the flag for the final close false.
      id = AcDbObjectId::kNull;
      delete record;
    }
    // Both branches have settled the record by now, so the delete below must not meet it again;
    // deleting the null pointer does nothing.
    record = nullptr;
    _DowngradeOpen(table, caller);
  }
  delete record;  // the table could not be had
  _CloseAcDbObject(&open, !id.isNull(), caller);
  return id;
}

// The record's name, empty when it is none or cannot be read.
bool recordName(AcDbDatabase* database, AcDbObjectId id, qorString& name, const wchar_t* caller) {
  if (id.isNull()) return false;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, caller);
  if (!open) return false;
  const auto* record = AcDbLinetypeTableRecord::cast(open->Object);
  std::wstring text;
  const bool read = record && record->getName(text) == eOk;
  _CloseAcDbObject(&open, false, caller);
  // The text was copied into a local string, so it outlives the closed record.
  name = text.c_str();
  return read;
}

}  // namespace

// The replacements do not affect each other, as neither "_" nor "-" is itself replaced: "a/b=c"
// becomes "a-b_c". Different names can fall together, "a,b" and "a=b" both giving "a_b", and then
// share one record. Names already stored in drawings depend on this mapping.
qorString _LineStyleValidName(qorString name) {
  name.Replace(L",", L"_");
  name.Replace(L"/", L"-");
  name.Replace(L"=", L"_");
  name.Replace(L"&", L"_");
  return name;
}

AcDbObjectId _LineStyleTableGetByName(AcDbLinetypeTable* table, qorString kategorie, qorString name) {
  AcDbObjectId id;
  if (!table) return id;
  if (table->getAt(_LineStyleValidName(_ComposeKategorieName(kategorie, name)).GetWide(), id) == eOk) return id;
  // Entries loaded from the file for the system category carry the bare name, so a miss on the
  // qualified name is followed by this second try. Other categories get none, as a bare match
  // would not show their category.
  if (kategorie == cSystemKategorie && table->getAt(_LineStyleValidName(name).GetWide(), id) == eOk) return id;
  return AcDbObjectId::kNull;
}

AcDbObjectId _LineStyleGetByName(AcDbDatabase* database, qorString kategorie, qorString name) {
  const wchar_t* const label = L"_LineStyleGetByName";
  if (!database) return AcDbObjectId::kNull;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->linetypeTableId(), kForRead, label);
  const AcDbObjectId id = open ? _LineStyleTableGetByName(open->GetLinetypeTable(), kategorie, name) : AcDbObjectId();
  _CloseAcDbObject(&open, false, label);
  return id;
}

AcDbObjectId _LineStyleFindByName(AcDbDatabase* database, qorString kategorie, qorString name) {
  if (name.IsEmpty() || !database) return AcDbObjectId::kNull;
  AcDbObjectId id = _LineStyleGetByName(database, kategorie, name);
  // The load returns a status and no id, so the table is asked again. Since the file comes before
  // the built-ins, its definition of a system name wins over the numbers in kSystemLineStyles.
  if (id.isNull() && _LineStyleLoadFromFile(database, kategorie, name) == eOk)
    id = _LineStyleGetByName(database, kategorie, name);
  if (id.isNull()) id = _CreateSystemLineStyle(database, kategorie, name);
  return id;
}

AcDbObjectId _LineStyleCreate(AcDbDatabase* database, qorString kategorie, qorString name) {
  const wchar_t* const label = L"_LineStyleCreate";
  const AcDbObjectId found = _LineStyleFindByName(database, kategorie, name);
  // The find also returns null for an empty name or a null database, so both are tested here to
  // keep them from reaching the creation of a record.
  if (!found.isNull() || name.IsEmpty() || !database) return found;
  return addRecord(database, newRecord(kategorie, name, label), label);
}

ErrorStatus _LineStyleLoadFromFile(AcDbDatabase* database, qorString kategorie, qorString name) {
  if (!database) return eNullObjectPointer;
  // The file is asked for the name the look-up will later use: bare for the system category,
  // qualified for others. L"*" holds none of the replaced characters and passes through unchanged.
  const qorString entry =
      _LineStyleValidName(kategorie == cSystemKategorie ? name : _ComposeKategorieName(kategorie, name));
  ErrorStatus status = eFileNotFound;

  // The template folder's copy first. The host finds the shape files its
  // entries use on the support path, so the folder stands there while it
  // loads, and only then.
  const qorString templatePath = _GetTemplatePath();
  if (!templatePath.IsEmpty()) {
    const qorString folder = _AddBackslash(templatePath) + L"gemeinsame Dateien/";
    const qorString file = folder + kFileName;
    if (isFile(file)) {
      const qorString lowerFolder = folder.ToLowerCopy();
      const qorString supportPath = _GetAcadFilesPreference(kPrefSupportPath);
      // True only when the folder was not yet in the path, compared in lower case, and the host
      // took the change; otherwise there is nothing to restore.
      const bool extended = supportPath.ToLowerCopy().Find(lowerFolder) < 0 &&
                            _SetAcadFilesPreference(kPrefSupportPath, supportPath + L";" + lowerFolder);
      status = database->loadLineTypeFile(entry.GetWide(), file.GetWide());
      // Restored before the status is looked at, so a failed load leaves the former path in place
      // too.
      if (extended) _SetAcadFilesPreference(kPrefSupportPath, supportPath);
      if (status == eOk) return eOk;
    }
  }
  // Reached when the template copy is absent or failed to load. If the common file exists, its
  // status is the result; if not, the failure of the template copy is passed on.
  const qorString common = _AddBackslash(_GetCommonFilesDir()) + kFileName;
  if (isFile(common)) return database->loadLineTypeFile(entry.GetWide(), common.GetWide());
  return status;
}

bool _IsSystemLineStyle(qorString kategorie, qorString name) { return systemLineStyle(kategorie, name) != nullptr; }

AcDbObjectId _CreateSystemLineStyle(AcDbDatabase* database, qorString kategorie, qorString name) {
  const wchar_t* const label = L"_CreateSystemLineStyle";
  const SystemLineStyle* style = systemLineStyle(kategorie, name);
  if (!style || !database) return AcDbObjectId::kNull;
  // An existing record is returned as it is, even if its dashes differ from the built-in
  // definition.
  const AcDbObjectId found = _LineStyleGetByName(database, kategorie, name);
  if (!found.isNull()) return found;
  AcDbLinetypeTableRecord* record = newRecord(cSystemKategorie, name, label);
  record->setPatternLength(style->patternLength);
  // The count comes first because a dash length can only be set at an index the record has. All of
  // this must precede addRecord, after which the record is closed or deleted.
  record->setNumDashes(style->dashCount);
  for (int i = 0; i < style->dashCount; ++i) record->setDashLengthAt(i, style->dashes[i]);
  return addRecord(database, record, label);
}

void _EnsureSystemLineStyles(AcDbDatabase* database) {
  for (const SystemLineStyle& style : kSystemLineStyles) _LineStyleFindByName(database, cSystemKategorie, style.name);
}

namespace {

// Walks the table's records, erased ones skipped, until visit returns false;
// how many were visited.
template <class Visit>
int walkLinetypes(AcDbDatabase* database, const wchar_t* caller, Visit visit) {
  if (!database) return 0;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->linetypeTableId(), kForRead, caller);
  const AcDbLinetypeTable* table = open ? open->GetLinetypeTable() : nullptr;
  int count = 0;
  if (table)
    for (auto it = table->newIterator(); !it->done(); it->step()) {
      ++count;
      if (!visit(it->getRecordId())) break;
    }
  _CloseAcDbObject(&open, false, caller);
  return count;
}

}  // namespace

int _LineStyleCount(AcDbDatabase* database) {
  _EnsureSystemLineStyles(database);
  return walkLinetypes(database, L"_LineStyleCount", [](AcDbObjectId) { return true; });
}

AcDbObjectId _LineStyleGet(AcDbDatabase* database, int index) {
  AcDbObjectId found;
  if (index < 0) return found;
  int position = 0;
  walkLinetypes(database, L"_LineStyleGet", [&](AcDbObjectId id) {
    // For index 2 the records at positions 0 and 1 return true and the third one is taken. With an
    // index past the end the walk runs out first and found stays null.
    if (position++ < index) return true;
    found = id;
    return false;
  });
  return found;
}

qorString _LineStyleGetName(AcDbDatabase* database, AcDbObjectId id) {
  qorString name;
  return recordName(database, id, name, L"_LineStyleGetName") ? _KategorieNameGetName(name) : qorString(kDefaultName);
}

qorString _LineStyleGetKategorie(AcDbDatabase* database, AcDbObjectId id) {
  qorString name;
  return recordName(database, id, name, L"_LineStyleGetKategorie") ? _KategorieNameGetKategorie(name) : qorString();
}

bool _LineStyleSelect(AcDbDatabase* database, AcDbObjectId& id) {
  if (!database) return false;
  // Noted before id is filled below: only an id the caller passed is preselected, while for a null
  // one the dialog gets a null preselection.
  const bool given = !id.isNull();
  if (!given) {
    _LineStyleLoadFromFile(database, cSystemKategorie, L"*");
    id = database->celtype();
  }
  _EnsureSystemLineStyles(database);

  // The dialog shows the current document's drawing: a line style of another
  // one is preselected through its namesake there, copied in when missing.
  AcApDocument* document = acDocManagerPtr()->curDocument();
  AcDbDatabase* current = document ? document->database() : nullptr;
  const bool elsewhere = current && current != database;
  AcDbObjectId preselection;
  if (given && elsewhere) {
    preselection = _LineStyleFindByName(current, _LineStyleGetKategorie(database, id), _LineStyleGetName(database, id));
    if (preselection.isNull()) preselection = _ObjectCopyObject(current, id, database, AcDbDatabase::kDrcIgnore);
  } else if (given) {
    preselection = id;
  }

  wchar_t* chosenName = nullptr;
  AcDbObjectId chosen;
  bool chose = acedLinetypeDialog(preselection, false, chosenName, chosen);
  if (chose && elsewhere) {
    // The chosen id belongs to the current drawing and is no use in the other one, so the choice
    // is carried over by category and name. If no counterpart can be found or made, the call
    // counts as no choice and id is not overwritten.
    chosen = _LineStyleFindByName(database, _LineStyleGetKategorie(current, chosen), _LineStyleGetName(current, chosen));
    chose = !chosen.isNull();
  }
  acutDelString(chosenName);
  if (chose) id = chosen;
  return chose;
}

bool _LineStyleImportLibOpt(AcApDocument* document, const qorString& libraryPath, bool replace) {
  return _ImportLibraryTable(document, libraryPath, replace,
                             {L"_LineStyleImportLibOpt", &AcDbDatabase::linetypeTableId, L"linetype",
                              L"Linienarten aus <%s> importiert."});
}

ErrorStatus _SymbolTableRecordGetName(const AcDbSymbolTableRecord* record, wchar_t*& name) {
  // Nulled first, so that after any failure the caller holds no stale pointer.
  name = nullptr;
  if (!record) return eNullObjectPointer;
  std::wstring text;
  const ErrorStatus status = record->getName(text);
  if (status != eOk) return status;
  return acutNewString(text.c_str(), name) ? eOk : eOutOfMemory;
}

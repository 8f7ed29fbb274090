#include "commands/ObjectMenuKeys.h"

#include "shell/DataManager.h"
#include "commands/ContextMenuTables.h"
#include "commands/ModulQueries.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectKind.h"
#include "interaction/ElementInfo.h"
#include "platform/acad/Documents.h"

namespace {

constexpr TqorModul kSpecialStructureModul = 7;
constexpr TCADObjectKind kBlockReferenceObjectKind = 8;

bool moduleRuns(acad::AcApDocument* document, TqorModul kind) {
  if (!document || !qorDataManager::HasDocData(document)) return false;
  return _ModulQueries().IsRunning(document, kind);
}

bool anyKey(const TContextMenuKeys& keys, bool (*test)(const qorString&)) {
  for (const qorString& key : keys.keys)
    if (test(key)) return true;
  return false;
}

// The first selected object that passes the test decides; later ones are not
// opened for it.
bool anyRelated(acad::AcDbDatabase* database, TqorModul kind, const acad::AcDbObjectIdArray& ids,
                bool (*test)(acad::AcDbDatabase*, acad::AcDbObjectId)) {
  for (int i = 0; i < ids.length(); ++i)
    if (_IsRelatedObject(database, kind, ids[i], test)) return true;
  return false;
}

}  // namespace

bool TContextMenuKeys::Has(const qorString& key) const {
  for (const qorString& existing : keys)
    if (existing == key) return true;
  return false;
}

void TContextMenuKeys::Add(const qorString& key) {
  if (!Has(key)) keys.push_back(key);
}

void TContextMenuKeys::Merge(const TContextMenuKeys& other) {
  if (other.keys.empty() || !_IsRelatedMenuKind(other.kind, kind)) return;
  for (const qorString& key : other.keys) Add(key);
}

TContextMenuKeys _GetElementKeys(acad::AcDbDatabase* database, acad::AcDbObjectId id) {
  TContextMenuKeys result;
  acad::AcDbObjectId element;
  TqorModul modul = 0;
  if (!_ObjectGetElement(database, id, element, modul)) return result;
  result.kind = modul;
  const qorString name = _UsrObjectGetElementKind(database, modul, element);
  result.keys.push_back(name);
  if (name == L"Haltung" || name == L"Anschluss-Leitung") result.keys.emplace_back(L"Rohranschlusspunkt");
  return result;
}

std::vector<qorString> _GetInfoKeys(TqorModul kind) {
  return {kind == 13 ? L"DB-GEWÄSSERELEMENTBELIEBIG" : L"DB-NETZELEMENTBELIEBIG", kMenuSeparator};
}

bool _IsObjectOfKind(acad::AcDbDatabase* database, acad::AcDbObjectId id, TCADObjectKind kind) {
  const qorString caller = L"isDBObject";
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, caller);
  if (!record) return false;
  const bool matches = _GetAcDbObjectKind(record->Object) == kind;
  _CloseAcDbObject(&record, false, caller);
  return matches;
}

bool _IsTextObject(acad::AcDbDatabase* database, acad::AcDbObjectId id) {
  return _IsObjectOfKind(database, id, kTextObjectKind);
}

bool _IsBlockReferenceObject(acad::AcDbDatabase* database, acad::AcDbObjectId id) {
  return _IsObjectOfKind(database, id, kBlockReferenceObjectKind);
}

bool _IsRelatedObject(acad::AcDbDatabase* database, TqorModul kind, acad::AcDbObjectId id,
                      bool (*test)(acad::AcDbDatabase*, acad::AcDbObjectId)) {
  if (!test(database, id)) return false;
  acad::AcDbObjectId element;
  TqorModul modul = 0;
  return _ObjectGetElement(database, id, element, modul) && _IsRelatedMenuKind(modul, kind);
}

void _AddSelectionKeys(TContextMenuKeys& keys, TqorModul kind, acad::AcDbDatabase* database,
                       const acad::AcDbObjectIdArray& ids) {
  keys.Add(L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN");
  if (keys.Has(L"Haltung") || keys.Has(L"Anschluss-Leitung")) keys.Add(L"VERSCHIEBEN-UMBINDEN");
  if (anyRelated(database, kind, ids, _IsTextObject))
    for (const wchar_t* key : {L"VERSCHIEBEN-TEXT", L"DREHEN-TEXT", L"SICHTBARKEIT-TEXTFAHNE"}) keys.Add(key);
  if (anyRelated(database, kind, ids, _IsBlockReferenceObject)) keys.Add(L"DREHEN-SYMBOL/LINIE");
  if (kind == 20 && anyKey(keys, _IsSpecialStructureName)) keys.Add(L"LÖSCHEN-BAUWERK");
  if ((kind == 2 || kind == 10 || kind == 21) && anyKey(keys, _IsFittingName))
    for (const wchar_t* key : {L"VERSCHIEBEN-EINBAUELEMENT", L"LÖSCHEN-EINBAUELEMENT"}) keys.Add(key);
}

void _FilterObjectMenuDef(const TContextMenuKeys& keys) {
  _SetFilteredObjectMenuDef(TContextMenuDef());
  TContextMenuDef definition = _GetStoredObjectMenuDef(keys.kind);
  std::vector<qorString> lowered;
  for (const qorString& key : keys.keys) lowered.push_back(key.ToLowerCopy());
  for (auto it = definition.keys.end(); it != definition.keys.begin();) {
    --it;
    bool found = false;
    const qorString key = it->ToLowerCopy();
    for (const qorString& wanted : lowered)
      if (wanted == key) found = true;
    if (!found) it = definition.keys.erase(it);
  }
  definition.kind = keys.kind;
  _SetFilteredObjectMenuDef(definition);
}

bool _CollectObjectMenuKeys(TqorModul kind, acad::AcApDocument* document, const acad::AcDbObjectIdArray& ids) {
  acad::AcDbDatabase* database = document ? document->database() : nullptr;
  TContextMenuKeys collected;
  collected.kind = kind;
  for (int i = 0; i < ids.length(); ++i) collected.Merge(_GetElementKeys(database, ids[i]));
  if (kind == 3 && !moduleRuns(document, kSpecialStructureModul))
    for (auto it = collected.keys.end(); it != collected.keys.begin();) {
      --it;
      if (_IsSpecialStructureName(*it)) it = collected.keys.erase(it);
    }
  if (collected.keys.empty()) return false;
  TContextMenuKeys keys;
  keys.kind = kind;
  for (const qorString& key : _GetInfoKeys(kind)) keys.keys.push_back(key);
  for (const qorString& key : collected.keys) keys.Add(key);
  _AddSelectionKeys(keys, kind, database, ids);
  _FilterObjectMenuDef(keys);
  return true;
}

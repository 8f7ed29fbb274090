/*
 * Opens database records and hands them on only as the class the caller asked for, so an id of
 * another class ends in null. The typed getters make that test; the openers pass one of them to
 * _OpenChecked by member pointer. Work on a user class starts with _OpenClass, which sees to the
 * extension dictionary, and goes on to the attribute and object dictionaries found through it. A
 * class record opens those two on first request and keeps them until they are closed. An opened
 * record is the caller's to close.
 */
#include "datamodel/CustomObjectOpen.h"

#include "dbopen/AcadTypedOpen.h"
#include "dbopen/Dictionaries.h"
#include "dbopen/TypedView.h"
#include "objects/qorAttrDef.h"
#include "objects/qorAttrValue.h"
#include "objects/qorClass.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "objects/qorObject.h"
#include "objects/qorProjSetVars.h"
#include "objects/qorVar.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

qorObject* TAcadOpenObj::GetQorObject() const { return _ViewOpenedAs<qorObject>(this, L"type mismatch qorObject"); }
qorClass* TAcadOpenObj::GetQorClass() const { return _ViewOpenedAs<qorClass>(this, L"type mismatch qorClass"); }
qorAttrDef* TAcadOpenObj::GetQorAttrDef() const { return _ViewOpenedAs<qorAttrDef>(this, L"type mismatch qorAttrDef"); }
qorAttrValue* TAcadOpenObj::GetQorAttrValue() const {
  return _ViewOpenedAs<qorAttrValue>(this, L"type mismatch qorAttrValue");
}
qorModul* TAcadOpenObj::GetQorModul() const { return _ViewOpenedAs<qorModul>(this, L"type mismatch qorModul"); }
qorVar* TAcadOpenObj::GetQorVar() const { return _ViewOpenedAs<qorVar>(this, L"type mismatch qorVar"); }
qorDbData* TAcadOpenObj::GetQorDbData() const { return _ViewOpenedAs<qorDbData>(this, L"type mismatch qorDbData"); }
qorProjSetVars* TAcadOpenObj::GetQorProjSetVars() const {
  return _ViewOpenedAs<qorProjSetVars>(this, L"type mismatch qorProjSetVars");
}

// Goes through the five dictionaries and stops at the first proxy. A dictionary that cannot be had
// or opened is passed over, so false also comes back when nothing could be looked at.
bool _HoldsRecordProxies(AcDbDatabase* database) {
  for (bool (*get)(AcDbDatabase*, AcDbObjectId&, bool) :
       {_GetModulDict, _GetClassesDict, _GetVarsDict, _GetDbDatasDict, _GetProjSetVarsDict}) {
    AcDbObjectId id;
    if (!get(database, id, false)) continue;
    TAcadOpenObj* dictionary = _OpenDictionary(database, id, kForRead, L"_HoldsRecordProxies");
    if (!dictionary) continue;
    bool proxy = false;
    for (const AcDbObjectId& entry : _dictionaryEntryIds(AcDbDictionary::cast(dictionary->Object))) {
      AcDbObject* record = nullptr;
      if (acdbOpenAcDbObject(record, entry, kForRead) != eOk) continue;
      // The answer is taken before the close, after which the pointer must not be used.
      proxy = record->isAProxy();
      record->close();
      // Leaves only the inner loop: the dictionary still has to be closed before the function can
      // return.
      if (proxy) break;
    }
    _CloseAcDbObject(&dictionary, false, L"_HoldsRecordProxies");
    if (proxy) return true;
  }
  return false;
}

// The opens of user objects and their values run once per object and value in
// walks and reads: their labels are made once, not per call.
TAcadOpenObj* _OpenqorObject(AcDbDatabase* database, AcDbObjectId id, OpenMode mode) {
  static const qorString label = L"_OpenqorObject";
  return _OpenChecked(database, id, mode, label, label, &TAcadOpenObj::GetQorObject, true);
}
TAcadOpenObj* _OpenModul(AcDbDatabase* database, AcDbObjectId id) {
  return _OpenChecked(database, id, kForRead, L"_OpenModul", L"_OpenModul", &TAcadOpenObj::GetQorModul);
}
TAcadOpenObj* _OpenClass(AcDbDatabase* database, AcDbObjectId id) {
  TAcadOpenObj* record = _OpenChecked(database, id, kForRead, L"_OpenClass", L"_OpenClass", &TAcadOpenObj::GetQorClass);
  // Made at open because openClassDictionary gives null without an extension dictionary; a class
  // record opened another way may have no dictionaries to offer.
  if (record && record->Object->extensionDictionary().isNull())
    _createExtDictionary(database, record->Object, L"_OpenClass");
  return record;
}
TAcadOpenObj* _OpenqorVar(AcDbDatabase* database, AcDbObjectId id) {
  return _OpenChecked(database, id, kForRead, L"_OpenqorVar", L"_OpenqorVar", &TAcadOpenObj::GetQorVar);
}
TAcadOpenObj* _OpenqorDbData(AcDbDatabase* database, AcDbObjectId id) {
  return _OpenChecked(database, id, kForRead, L"_OpenqorDbData", L"_OpenqorDbData", &TAcadOpenObj::GetQorDbData);
}
TAcadOpenObj* _OpenqorProjSetVars(AcDbDatabase* database, AcDbObjectId id) {
  return _OpenChecked(database, id, kForRead, L"_OpenqorProjSetVars", L"_OpenqorProjSetVars",
                      &TAcadOpenObj::GetQorProjSetVars);
}
TAcadOpenObj* _OpenAttrValue(AcDbDatabase* database, AcDbObjectId id, OpenMode mode) {
  static const qorString label = L"_OpenAttrValue";
  return _OpenChecked(database, id, mode, label, label, &TAcadOpenObj::GetQorAttrValue, true);
}

// The attribute dictionary stays open and remains the caller's; the returned definition is a
// second record to close. A null dictionary gives null, so the result of GetAttrDictionary can be
// passed in unchecked.
TAcadOpenObj* _OpenAttrDef(AcDbDatabase* database, TAcadOpenObj* attrDictionary, const qorString& name) {
  if (!attrDictionary) return nullptr;
  AcDbObjectId id;
  if (_getAtDictionary(AcDbDictionary::cast(attrDictionary->Object), name, id, true) != eOk) return nullptr;
  return _OpenChecked(database, id, kForRead, L"_OpenAttrDef", L"_OpenAttrDef", &TAcadOpenObj::GetQorAttrDef);
}

namespace {

// The class's dictionary under the key in its extension dictionary, made when
// missing, opened with the mode under the key as caller name.
TAcadOpenObj* openClassDictionary(AcDbDatabase* database, TAcadOpenObj* classRecord, const wchar_t* key, OpenMode mode,
                                  const wchar_t* label) {
  if (!classRecord || !classRecord->Object) return nullptr;
  const AcDbObjectId extension = classRecord->Object->extensionDictionary();
  if (extension.isNull()) return nullptr;
  // The lambda makes the new dictionary when the key has no entry yet; a later call with the same
  // key finds that entry and gets its id.
  const AcDbObjectId id = _getOrAddDictionaryEntry(
      database, extension, key, [] { return new AcDbDictionary; }, L"ClassExt", label, L"");
  return _OpenDictionary(database, id, mode, key);
}

}  // namespace

TAcadOpenObj* _OpenObjDictionary(AcDbDatabase* database, TAcadOpenObj* classRecord) {
  return openClassDictionary(database, classRecord, L"qorObjects", kForRead, L"_OpenObjDictionary");
}

TAcadOpenObj* _OpenAttrDictionary(AcDbDatabase* database, TAcadOpenObj* classRecord, OpenMode mode) {
  return openClassDictionary(database, classRecord, L"qorAttributes", mode, L"_OpenAttrDictionary");
}

// Opened once and kept in ObjDict, so repeated calls give the same pointer. When the record is no
// class the field stays null; a failed open also leaves it null and is tried again at the next
// call.
TAcadOpenObj* TAcadOpenObj::GetObjDictionary() {
  if (!ObjDict && GetQorClass()) ObjDict = _OpenObjDictionary(Database, this);
  return ObjDict;
}

TAcadOpenObj* TAcadOpenObj::GetAttrDictionary() {
  if (!AttrDict && GetQorClass()) AttrDict = _OpenAttrDictionary(Database, this, kForRead);
  return AttrDict;
}

// Does nothing when no dictionary is open, so it can be called without asking first.
void TAcadOpenObj::CloseAttrDictionary(const qorString& caller) {
  if (AttrDict) _CloseAcDbObject(&AttrDict, false, caller);
}

void TAcadOpenObj::CloseObjDictionary(const qorString& caller) {
  if (ObjDict) _CloseAcDbObject(&ObjDict, false, caller);
}

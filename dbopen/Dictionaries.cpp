/*
 * Reads and changes dictionary entries by key or id, and builds on that to make, find and remove
 * the named entries that hang below the named-object dictionary. The usual path opens the
 * dictionary for read, looks the key up, and lets a TAcadWriteSwitch raise it to write just around
 * a change. The record is then closed with a flag that tells whether anything changed. A caller
 * must therefore finish with the dictionary pointer before it closes the record.
 */
#include "dbopen/Dictionaries.h"

#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

namespace {

// The coded form of a key. Look-ups repeat one key again and again (every
// part's link is "qorObject"), so the last key of each flag is remembered with
// its code.
const qorString& codedKey(const qorString& key, bool slashAndBlank) {
  // Slot 0 belongs to the flag false and slot 1 to true. The returned reference points into this
  // static storage, so the next call with the same flag and another key overwrites it; use the
  // result at once.
  static qorString keys[2], codes[2];
  const int at = slashAndBlank ? 1 : 0;
  if (keys[at].GetWideText() != key.GetWideText()) {
    codes[at] = _EncodeSymbolName(key, slashAndBlank);
    keys[at] = key;
  }
  return codes[at];
}

}  // namespace

ErrorStatus _getAtDictionary(AcDbDictionary* dictionary, const qorString& key, AcDbObjectId& id, bool encode) {
  if (!dictionary) return eNullObjectPointer;
  // The look-up writes to a local first, so a failed one leaves the caller's id untouched.
  // getKernelDict relies on this when it is called with keepId.
  AcDbObjectId found;
  ErrorStatus status = dictionary->getAt(codedKey(key, encode).GetWide(), found);
  // Only "not found" leads to the second try with the plain key; another failure of the first try
  // is reported as it is.
  if (status == eKeyNotFound) status = dictionary->getAt(key.GetWide(), found);
  if (status == eOk) {
    id = found;
  } else if (status != eKeyNotFound) {
    qorString message;
    message.Format(L"unable to get dict-entry (%s) (%s)", key.GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
  }
  return status;
}

bool _setAtDictionary(AcDbDictionary* dictionary, const qorString& key, AcDbObject* object, AcDbObjectId& id,
                      const qorString& caller, bool encode) {
  if (!dictionary) return false;
  const TAcadWriteSwitch write(dictionary, qorString(L"_setAtDictionary-") + caller, L"_setAtDictionary");
  if (!write.Ok()) return false;
  // The object belongs to the dictionary's database only if this succeeds. After a failure the
  // caller still owns it, which is why the callers below delete what they made.
  const ErrorStatus status = dictionary->setAt(_EncodeSymbolName(key, encode).GetWide(), object, id);
  if (status != eOk) {
    qorString message;
    message.Format(L"unable to set dict-entry (%s) (%s)", key.GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
    return false;
  }
  return true;
}

bool _removeFromDictionary(AcDbDictionary* dictionary, AcDbObjectId id) {
  if (!dictionary) return false;
  const TAcadWriteSwitch write(dictionary, L"_removeFromDictionary", L"_removeFromDictionary");
  if (!write.Ok()) return false;
  const ErrorStatus status = dictionary->remove(id);
  // Removing an entry that is already gone counts as success, so callers may repeat the call.
  if (status == eOk || status == eKeyNotFound) return true;
  qorString message;
  message.Format(L"unable to remove dict-entry (%s)", acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

bool _setNameDictionary(AcDbDictionary* dictionary, const qorString& oldKey, const qorString& newKey) {
  if (!dictionary) return false;
  const TAcadWriteSwitch write(dictionary, L"_setNameDictionary", L"_setNameDictionary");
  if (!write.Ok()) return false;
  const qorString encodedNew = _EncodeSymbolName(newKey, true);
  // The old key is tried in its coded form and then, after whatever failure, as given. The new key
  // is coded both times, so renaming an entry with a plain key also brings it to the coded form.
  ErrorStatus status = dictionary->setName(_EncodeSymbolName(oldKey, true).GetWide(), encodedNew.GetWide());
  if (status != eOk) status = dictionary->setName(oldKey.GetWide(), encodedNew.GetWide());
  return status == eOk;
}

std::vector<AcDbObjectId> _dictionaryEntryIds(const AcDbDictionary* dictionary) {
  std::vector<AcDbObjectId> ids;
  // The dictionary must not be null here. Collecting the ids first lets a caller such as
  // _eraseExtDictionary remove entries without moving the ground under a live iterator.
  for (auto it = dictionary->newIterator(); !it->done(); it->next()) ids.push_back(it->objectId());
  return ids;
}

bool _nameAtDictionary(AcDbDictionary* dictionary, AcDbObjectId id, qorString& key) {
  std::wstring stored;
  if (!dictionary || dictionary->nameAt(id, stored) != eOk) {
    // The key is written in both outcomes, so a caller never sees text left from an earlier entry.
    key.Empty();
    return false;
  }
  key = _DecodeSymbolName(qorString(stored.c_str()), true);
  return true;
}

AcDbObjectId _getOrAddDictionaryEntry(AcDbDatabase* database, AcDbObjectId dictionaryId, const qorString& key,
                                      const TMakeDictionaryEntry& make, const qorString& openLabel,
                                      const qorString& label, const qorString& newLabel) {
  TAcadOpenObj* record = _OpenDictionary(database, dictionaryId, kForRead, openLabel);
  if (!record) return AcDbObjectId::kNull;
  AcDbDictionary* dictionary = AcDbDictionary::cast(record->Object);
  AcDbObjectId id;
  bool added = false;
  // Only a clear "not found" makes a new entry. A look-up that fails in another way leaves id null
  // and adds nothing, so an entry that exists but could not be read is not replaced.
  if (_getAtDictionary(dictionary, key, id, true) == eKeyNotFound && make) {
    AcDbObject* created = make();
    added = _setAtDictionary(dictionary, key, created, id, label, true);
    if (added) {
      // The id was already filled when the object was stored, so it stays usable after the object
      // is closed and the local pointer nulled.
      _CloseNewlyAcDbObject(database, &created, newLabel);
    } else {
      delete created;
      // The failed store was given id as its output, so it is reset to keep the promise of a null
      // id without an entry.
      id = AcDbObjectId::kNull;
    }
  }
  _CloseAcDbObject(&record, added, label);
  return id;
}

bool _createExtDictionary(AcDbDatabase* /*database*/, AcDbObject* object, const qorString& caller) {
  if (!object) return false;
  const TAcadWriteSwitch write(object, L"_createExtDictionary", L"_createExtDictionary");
  if (!write.Ok()) return false;
  const ErrorStatus status = object->createExtensionDictionary();
  if (status != eOk) {
    qorString message;
    message.Format(L"%Iu unable to create extDict (%s) (%s)", static_cast<std::uint64_t>(object->objectId().asOldId()),
                   caller.GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
    return false;
  }
  return true;
}

bool _eraseExtDictionary(AcDbDatabase* database, AcDbObject* object) {
  const qorString label = L"_eraseExtDictionary";
  if (!object) return false;
  const AcDbObjectId extension = object->extensionDictionary();
  // An object without an extension dictionary is already in the wanted state.
  if (extension.isNull()) return true;
  // A dictionary that cannot be opened does not end the work: the release below is still tried,
  // and its status decides the result.
  if (TAcadOpenObj* record = _OpenDictionary(database, extension, kForRead, label)) {
    AcDbDictionary* dictionary = AcDbDictionary::cast(record->Object);
    if (dictionary->numEntries() > 0) {
      const TAcadWriteSwitch write(dictionary, label, label);
      if (write.Ok()) {
        for (const AcDbObjectId& entry : _dictionaryEntryIds(dictionary)) _removeFromDictionary(dictionary, entry);
      }
    }
    // The dictionary is closed before its owner releases it, so this function holds no open record
    // on it at that moment.
    _CloseAcDbObject(&record, true, label);
  }
  const TAcadWriteSwitch write(object, label, label);
  if (!write.Ok()) return false;
  const ErrorStatus status = object->releaseExtensionDictionary();
  if (status != eOk) {
    qorString message;
    message.Format(L"%s: unable to remove ExtDic (%s)", label.GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
    return false;
  }
  return true;
}

namespace {

// The named-object dictionary opened for read under the label, or null.
TAcadOpenObj* openNamedObjects(AcDbDatabase* database, const qorString& label) {
  // The database must not be null; the callers below check it before they come here.
  TAcadOpenObj* record = _OpenAcDbObject(database, database->namedObjectsDictionaryId(), kForRead, label);
  if (record && !AcDbDictionary::cast(record->Object)) _CloseAcDbObject(&record, false, label);
  return record;
}

// keepId: the module getter alone leaves the id as it was until the look-up
// sets it; the others clear it first.
bool getKernelDict(AcDbDatabase* database, AcDbObjectId& id, bool create, const wchar_t* key, const wchar_t* label,
                   bool keepId = false) {
  if (!keepId) id = AcDbObjectId::kNull;
  if (!database) return false;
  TAcadOpenObj* named = openNamedObjects(database, label);
  if (!named) return false;
  AcDbDictionary* dictionary = AcDbDictionary::cast(named->Object);
  const ErrorStatus status = _getAtDictionary(dictionary, key, id, true);
  if (status == eKeyNotFound && create) {
    auto* created = new AcDbDictionary;
    // The new id goes to a local and reaches the caller only after the store succeeded. A refused
    // store thus leaves id as the look-up left it.
    AcDbObjectId createdId;
    bool result = _setAtDictionary(dictionary, key, created, createdId, label, true);
    if (result) {
      id = createdId;
      _CloseNewlyAcDbObject(database, &created, L"");
    } else {
      delete created;
    }
    // The result doubles as the changed flag: true exactly when the new dictionary was stored.
    _CloseAcDbObject(&named, result, label);
    return result;
  }
  _CloseAcDbObject(&named, false, label);
  return status == eOk;
}

bool removeKernelDict(AcDbDatabase* database, const wchar_t* key, const wchar_t* label) {
  if (!database) return false;
  TAcadOpenObj* named = openNamedObjects(database, label);
  if (!named) return false;
  AcDbDictionary* dictionary = AcDbDictionary::cast(named->Object);
  AcDbObjectId id;
  // A missing entry leaves the result true, because there is nothing to take out. False means that
  // the named-object dictionary could not be opened or that the removal was refused.
  bool result = true;
  if (_getAtDictionary(dictionary, key, id, true) == eOk) result = _removeFromDictionary(dictionary, id);
  _CloseAcDbObject(&named, true, label);
  return result;
}

bool findHostDict(AcDbDatabase* database, AcDbObjectId& id, const wchar_t* key, const wchar_t* label) {
  id = AcDbObjectId::kNull;
  if (!database) return false;
  TAcadOpenObj* named = openNamedObjects(database, label);
  if (!named) return false;
  // Unlike getKernelDict this has no create path: a missing host dictionary gives false and a null
  // id.
  const ErrorStatus status = _getAtDictionary(AcDbDictionary::cast(named->Object), key, id, true);
  _CloseAcDbObject(&named, false, label);
  return status == eOk;
}

}  // namespace

bool _GetModulDict(AcDbDatabase* database, AcDbObjectId& id, bool create) {
  return getKernelDict(database, id, create, L"qorModuls", L"_GetModulDict", true);
}
bool _GetClassesDict(AcDbDatabase* database, AcDbObjectId& id, bool create) {
  return getKernelDict(database, id, create, L"qorClasses", L"_GetClassesDict");
}
bool _GetVarsDict(AcDbDatabase* database, AcDbObjectId& id, bool create) {
  return getKernelDict(database, id, create, L"qorVars", L"_GetVarsDict");
}
bool _GetDbDatasDict(AcDbDatabase* database, AcDbObjectId& id, bool create) {
  return getKernelDict(database, id, create, L"qorDbData", L"_GetDbDatasDict");
}
bool _GetProjSetVarsDict(AcDbDatabase* database, AcDbObjectId& id, bool create) {
  return getKernelDict(database, id, create, L"qorProjSetVars", L"_GetProjSetVarsDict");
}

bool _RemoveModulDict(AcDbDatabase* database) { return removeKernelDict(database, L"qorModuls", L"_RemoveModulDict"); }
bool _RemoveClassesDict(AcDbDatabase* database) {
  return removeKernelDict(database, L"qorClasses", L"_RemoveClassesDict");
}
bool _RemoveVarsDict(AcDbDatabase* database) { return removeKernelDict(database, L"qorVars", L"_RemoveVarsDict"); }
bool _RemoveDbDatasDict(AcDbDatabase* database) {
  return removeKernelDict(database, L"qorDbData", L"_RemoveDbDatasDict");
}
bool _RemoveProjSetVarsDict(AcDbDatabase* database) {
  return removeKernelDict(database, L"qorProjSetVars", L"_RemoveProjSetVarsDict");
}

bool _GetFieldListDict(AcDbDatabase* database, AcDbObjectId& id) {
  return findHostDict(database, id, L"ACAD_FIELDLIST", L"_GetFieldListDict");
}
bool _GetLayoutDict(AcDbDatabase* database, AcDbObjectId& id) {
  return findHostDict(database, id, L"ACAD_LAYOUT", L"_GetLayoutDict");
}
bool _GetScaleListDict(AcDbDatabase* database, AcDbObjectId& id) {
  return findHostDict(database, id, L"ACAD_SCALELIST", L"_GetScaleListDict");
}

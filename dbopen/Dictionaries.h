// Dictionary operations with encoded keys, extension dictionaries, and the
// kernel's entries of the named-object dictionary.
//
// Keys pass through _EncodeSymbolName before they reach the host; look-ups try
// the encoded key first and the key as given second, so entries written before
// keys were encoded are still found. The encode flag is the one of
// _EncodeSymbolName: "/" and the blank are encoded too.
#pragma once

#include <functional>
#include <vector>

#include "foundation/qorString.h"
#include "platform/acad/DbObject.h"

namespace acad {
class AcDbDatabase;
class AcDbDictionary;
}  // namespace acad

// The host status of the look-up: 0 found (id set), 22 not found (no message).
acad::ErrorStatus _getAtDictionary(acad::AcDbDictionary* dictionary, const qorString& key, acad::AcDbObjectId& id,
                                   bool encode);
bool _setAtDictionary(acad::AcDbDictionary* dictionary, const qorString& key, acad::AcDbObject* object,
                      acad::AcDbObjectId& id, const qorString& caller, bool encode);
// Takes the entry out; the object is not erased. An entry already gone is fine.
bool _removeFromDictionary(acad::AcDbDictionary* dictionary, acad::AcDbObjectId id);
bool _setNameDictionary(acad::AcDbDictionary* dictionary, const qorString& oldKey, const qorString& newKey);
// The decoded key of the entry; false and the empty text when it is none.
bool _nameAtDictionary(acad::AcDbDictionary* dictionary, acad::AcDbObjectId id, qorString& key);
// The ids of the entries in key order, taken before a caller changes the dictionary.
std::vector<acad::AcDbObjectId> _dictionaryEntryIds(const acad::AcDbDictionary* dictionary);
// The entry of the key in the dictionary, made when it is missing: the
// dictionary is opened for read under openLabel; when the key is not found and
// make is given, the object it makes is stored under the key (under label) and
// closed as new (under newLabel), or deleted again when it cannot be stored.
// The dictionary is closed under label, changed exactly when an entry was
// added. The null id when there is no entry.
using TMakeDictionaryEntry = std::function<acad::AcDbObject*()>;
acad::AcDbObjectId _getOrAddDictionaryEntry(acad::AcDbDatabase* database, acad::AcDbObjectId dictionary,
                                            const qorString& key, const TMakeDictionaryEntry& make,
                                            const qorString& openLabel, const qorString& label,
                                            const qorString& newLabel);
bool _createExtDictionary(acad::AcDbDatabase* database, acad::AcDbObject* object, const qorString& caller);
// Empties the object's extension dictionary and releases it.
bool _eraseExtDictionary(acad::AcDbDatabase* database, acad::AcDbObject* object);

// The kernel's entries, created on demand with the create flag.
bool _GetModulDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id, bool create);
bool _GetClassesDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id, bool create);
bool _GetVarsDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id, bool create);
bool _GetDbDatasDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id, bool create);
bool _GetProjSetVarsDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id, bool create);
// Takes the entry out of the named-object dictionary; its contents stay in the
// drawing, unreachable from there.
bool _RemoveModulDict(acad::AcDbDatabase* database);
bool _RemoveClassesDict(acad::AcDbDatabase* database);
bool _RemoveVarsDict(acad::AcDbDatabase* database);
bool _RemoveDbDatasDict(acad::AcDbDatabase* database);
bool _RemoveProjSetVarsDict(acad::AcDbDatabase* database);
// The host's entries, only looked up.
bool _GetFieldListDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id);
bool _GetLayoutDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id);
bool _GetScaleListDict(acad::AcDbDatabase* database, acad::AcDbObjectId& id);

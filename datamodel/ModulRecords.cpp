/*
 * Reads and writes the module records of a drawing and finds or makes its project record. Access
 * to an existing module record goes through withModul, which opens it for read, hands it to a
 * callback and closes it again. A callback that changes something calls writeModul, which raises
 * the open to write just for that change, and sets the changed flag that the close receives. Where
 * the record cannot be opened, the getters keep their start values (empty name, version 0, null
 * id) and the setters answer false.
 */
#include "datamodel/ModulRecords.h"

#include <functional>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "foundation/qorModulCodes.h"
#include "objects/qorDbData.h"
#include "objects/qorModul.h"
#include "platform/acad/DbDictionary.h"

using namespace acad;

namespace {

// Ids of missing records arrive as null or non-positive ids.
bool isRecordId(AcDbObjectId id) { return !id.isNull() && id.asOldId() > 0; }

// The module record opened for read, handed to use, and closed changed as use
// answers; false when the record cannot be opened.
bool withModul(AcDbDatabase* database, AcDbObjectId id, const qorString& label,
               const std::function<bool(qorModul*, bool& changed)>& use) {
  if (!isRecordId(id)) return false;
  TAcadOpenObj* record = _OpenModul(database, id);
  if (!record) return false;
  // The answer and the changed flag are separate: setNetwork answers true with changed still false
  // when the stored id is already the wanted one.
  bool changed = false;
  const bool result = use(record->GetQorModul(), changed);
  _CloseAcDbObject(&record, changed, label);
  return result;
}

// Writes through a read open: upgrade, change, downgrade.
bool writeModul(qorModul* modul, const qorString& label, const std::function<ErrorStatus(qorModul*)>& change) {
  // A refused upgrade returns before change runs, so the record is untouched. After a successful
  // one the downgrade follows whether or not change succeeded, because withModul still holds the
  // record and closes it.
  if (!_UpgradeOpen(modul, label)) return false;
  const bool stored = change(modul) == eOk;
  _DowngradeOpen(modul, label);
  return stored;
}

// A stored id can outlast its object, so an erased or invalid one is turned into the null id here.
AcDbObjectId liveOrNull(AcDbObjectId id) {
  return !id.isNull() && id.isValid() && !id.isErased() ? id : AcDbObjectId::kNull;
}

AcDbObjectId getNetwork(AcDbDatabase* database, AcDbObjectId modul, AcDbObjectId (qorModul::*get)() const,
                        const wchar_t* label) {
  AcDbObjectId network;
  withModul(database, modul, label, [&](qorModul* record, bool&) {
    network = liveOrNull((record->*get)());
    return true;
  });
  return network;
}

// Compares with the raw stored id, not the one liveOrNull filters. If the record still holds the
// id of an erased network, getNetwork returns null, yet setting null here differs from the stored
// id and is written.
bool setNetwork(AcDbDatabase* database, AcDbObjectId modul, AcDbObjectId network, AcDbObjectId (qorModul::*get)() const,
                ErrorStatus (qorModul::*put)(AcDbObjectId), const wchar_t* label) {
  return withModul(database, modul, label, [&](qorModul* record, bool& changed) {
    if ((record->*get)() == network) return true;
    changed = writeModul(record, label, [&](qorModul* m) { return (m->*put)(network); });
    return changed;
  });
}

}  // namespace

AcDbObjectId _UsrModulGet(AcDbDatabase* database, const qorString& code, bool create) {
  AcDbObjectId dictionary;
  if (!_GetModulDict(database, dictionary, create)) return AcDbObjectId::kNull;
  // For a plain lookup make keeps its default value; only with create does it hold the function
  // that supplies a new record.
  TMakeDictionaryEntry make;
  if (create) make = [] { return new qorModul; };
  return _getOrAddDictionaryEntry(database, dictionary, code, make, L"moduls", L"_UsrModulGet", L"_UsrModulGet");
}

qorString _UsrModulGetName(AcDbDatabase* database, AcDbObjectId modul) {
  qorString name;
  withModul(database, modul, L"_UsrModulGetName", [&](qorModul* record, bool&) {
    name = record->Get_Name();
    return true;
  });
  return name;
}

// Version 0 can mean a stored 0 or a record that could not be opened; the caller cannot tell them
// apart.
std::int32_t _UsrModulGetVersion(AcDbDatabase* database, AcDbObjectId modul) {
  std::int32_t version = 0;
  withModul(database, modul, L"_UsrModulGetVersion", [&](qorModul* record, bool&) {
    version = record->get_ModulVersion();
    return true;
  });
  return version;
}

bool _UsrModulSetVersion(AcDbDatabase* database, AcDbObjectId modul, std::int32_t version) {
  const qorString label = L"_UsrModulSetVersion";
  return withModul(database, modul, label, [&](qorModul* record, bool& changed) {
    changed = writeModul(record, label, [&](qorModul* m) { return m->put_ModulVersion(version); });
    return changed;
  });
}

bool _UsrModulRename(AcDbDatabase* database, AcDbObjectId modul, const qorString& name) {
  const qorString label = L"_UsrModulRename";
  return withModul(database, modul, label, [&](qorModul* record, bool& changed) {
    // The name is kept twice, as the key in the owning dictionary and inside the record. The
    // dictionary is reached through the record's owner id.
    TAcadOpenObj* owner = _OpenDictionary(database, record->ownerId(), kForRead, L"moduls");
    if (!owner) return false;
    AcDbDictionary* dictionary = AcDbDictionary::cast(owner->Object);
    qorString key;
    // The order matters: the current key must be found and differ from the new name, and the
    // dictionary must accept the new key, before the record's own name is touched.
    if (_nameAtDictionary(dictionary, record->objectId(), key) && key != name &&
        _setNameDictionary(dictionary, key, name)) {
      changed = true;
      writeModul(record, label, [&](qorModul* m) {
        m->Set_Name(name);
        return eOk;
      });
    }
    _CloseAcDbObject(&owner, changed, label);
    return changed;
  });
}

AcDbObjectId _UsrModulGetHauptNetz(AcDbDatabase* database, AcDbObjectId modul) {
  return getNetwork(database, modul, &qorModul::get_HauptNetz, L"_UsrModulGetHauptNetz");
}
AcDbObjectId _UsrModulGetAnschlussNetz(AcDbDatabase* database, AcDbObjectId modul) {
  return getNetwork(database, modul, &qorModul::get_AnschlussNetz, L"_UsrModulGetAnschlussNetz");
}
bool _UsrModulSetHauptNetz(AcDbDatabase* database, AcDbObjectId modul, AcDbObjectId network) {
  return setNetwork(database, modul, network, &qorModul::get_HauptNetz, &qorModul::put_HauptNetz,
                    L"_UsrModulSetHauptNetz");
}
bool _UsrModulSetAnschlussNetz(AcDbDatabase* database, AcDbObjectId modul, AcDbObjectId network) {
  return setNetwork(database, modul, network, &qorModul::get_AnschlussNetz, &qorModul::put_AnschlussNetz,
                    L"_UsrModulSetAnschlussNetz");
}

// Goes from the record to its stored name, from that to the module kind, and from the kind to the
// display name.
qorString _ObjectGetOwnerModulDesc(AcDbDatabase* database, AcDbObjectId modul) {
  const TqorModul kind = _GetModulIdFromCode(_UsrModulGetName(database, modul));
  return kind == kModulHost ? qorString() : _GetModulLongName(kind, true);
}

AcDbObjectId _GetDbDataObj(AcDbDatabase* database, bool create) {
  AcDbObjectId dictionary;
  if (!_GetDbDatasDict(database, dictionary, create)) return AcDbObjectId::kNull;
  TMakeDictionaryEntry make;
  if (create) make = [] { return new qorDbData; };
  return _getOrAddDictionaryEntry(database, dictionary, L"QORDBDATA", make, L"_GetDbDataObj", L"_GetDbDataObj",
                                  L"_GetDbDataObj");
}

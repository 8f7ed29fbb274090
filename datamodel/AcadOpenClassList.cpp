/*
 * Holds the opened user classes of a document: byId_ owns the objects, while byName_ adds
 * non-owning keys, of which one class may have several. A look-up first asks _ObjectIdLive about a
 * cached class; a live one is handed out, a dead one goes through DropStale. Inserting, removing
 * and renaming a class call _DocClassesChanged, and classOfPartKind compares _DocClassesGeneration
 * before it uses a remembered id. The free functions climb from an opened user object over its
 * owners to the class id, and _ObjectValid builds on that climb to judge an object.
 */
#include "datamodel/AcadOpenClassList.h"

#include <iterator>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/CivilNames.h"
#include "foundation/qorUtils.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"

using namespace acad;

TAcadOpenClassList::~TAcadOpenClassList() { Clear(); }

void TAcadOpenClassList::Clear() {
  // Deletes go through byId_ alone, where a class stands once; byName_ may hold the same pointer
  // under several names, and deleting from there would free it twice.
  for (auto& [id, item] : byId_) delete item;
  byId_.clear();
  byName_.clear();
  _DocClassesChanged();
}

// The id must not be in byId_ any more: emplace keeps an existing entry, and the new object would
// then have no owner. The same holds for the name, where an earlier class keeps the key and the
// new one is reached by id only.
TAcadOpenClass* TAcadOpenClassList::Insert(AcDbObjectId classId, const qorString* name) {
  auto* item = new TAcadOpenClass(classId);
  byId_.emplace(classId, item);
  byName_.emplace(name ? *name : item->GetName(), item);
  _DocClassesChanged();
  return item;
}

// The list keeps ownership of the returned class. The pointer holds until the class is removed,
// which a later look-up does by itself once the id is no longer live, so callers should ask again
// rather than store it.
TAcadOpenClass* TAcadOpenClassList::OpenItem(AcDbObjectId classId) {
  if (classId.isNull()) return nullptr;
  const auto found = byId_.find(classId);
  if (found != byId_.end()) {
    // A cached class needs no open to be known live.
    if (_ObjectIdLive(classId.database(), classId)) return found->second;
    // Delete nulls its argument on success, so it gets a copy; classId is still needed for the
    // Insert below.
    AcDbObjectId stale = classId;
    Delete(stale);
  }
  return Insert(classId, nullptr);
}

TAcadOpenClass* TAcadOpenClassList::OpenItemByName(AcDbDatabase* database, const qorString& name) {
  if (name.IsEmpty()) return nullptr;
  const auto found = byName_.find(name);
  if (found != byName_.end()) {
    // A local copy, because DropStale takes the id by reference and may null it. It also deletes
    // the class that found points to, so found is not used after that call.
    AcDbObjectId cached = found->second->GetClassId();
    if (_ObjectIdLive(cached.database(), cached)) return found->second;
    if (!cached.isNull()) DropStale(cached);
  }
  AcDbObjectId classes, id;
  if (!_GetClassesDict(database, classes, true)) return nullptr;
  // The dictionary is held just for this one query and closed unchanged. If it cannot be opened or
  // lacks the name, id stays null and the function ends with null.
  if (TAcadOpenObj* record = _OpenDictionary(database, classes, kForRead, L"classes")) {
    _getAtDictionary(AcDbDictionary::cast(record->Object), name, id, true);
    _CloseAcDbObject(&record, false, L"TAcadOpenClassList::OpenItem");
  }
  if (id.isNull()) return nullptr;
  // A class cached under another name is the same class: no second picture.
  const auto known = byId_.find(id);
  if (known != byId_.end() && _ObjectIdLive(id.database(), id)) {
    byName_.emplace(name, known->second);
    return known->second;
  }
  if (known != byId_.end()) DropStale(id);
  return Insert(id, &name);
}

bool TAcadOpenClassList::RemoveItem(TAcadOpenClass** item) {
  if (!item || !*item) return false;
  // The pointer is compared as well as the id: a class object that merely carries the id of a
  // cached one is refused and stays with the caller. The item is dereferenced here, so a pointer
  // to an already deleted class must not be passed.
  const auto found = byId_.find((*item)->GetClassId());
  if (found == byId_.end() || found->second != *item) return false;
  byId_.erase(found);
  // The comparison with *item matters because another class may hold the key for this name; that
  // entry has to stay.
  const auto named = byName_.find((*item)->GetName());
  if (named != byName_.end() && named->second == *item) byName_.erase(named);
  // Further names it was found under.
  for (auto it = byName_.begin(); it != byName_.end();) it = it->second == *item ? byName_.erase(it) : std::next(it);
  // Comes after both name passes, as they still need the item's name and address.
  delete *item;
  *item = nullptr;
  _DocClassesChanged();
  return true;
}

// Two separate steps: the cache is cleared of the class first, then the drawing's dictionary. The
// result speaks for the dictionary alone, so false can mean that the class has left the cache but
// no entry was taken out.
bool TAcadOpenClassList::DropStale(AcDbObjectId& classId) {
  const qorString label = L"TAcadOpenClassList::Delete";
  const auto found = byId_.find(classId);
  if (found != byId_.end()) {
    TAcadOpenClass* item = found->second;
    // Must precede RemoveItem, since SetClassName works on cached classes only. For an id not
    // erased it calls SetName, so "A" becomes "A_deleted" in the class itself; the key made for
    // the new name goes again with RemoveItem.
    SetClassName(classId, item->GetName() + L"_deleted");
    RemoveItem(&item);
  }
  // Read before classId may be nulled further down. An id without a database ends here with false.
  AcDbDatabase* database = classId.database();
  AcDbObjectId classes;
  // The last argument is false, unlike in OpenItemByName: taking a class out gives no reason to
  // make a missing dictionary.
  if (!database || !_GetClassesDict(database, classes, false)) return false;
  TAcadOpenObj* record = _OpenDictionary(database, classes, kForRead, L"classes");
  if (!record) return false;
  const bool removed = _removeFromDictionary(AcDbDictionary::cast(record->Object), classId);
  if (removed) classId = AcDbObjectId::kNull;
  // The result doubles as the changed flag, so the dictionary is closed as changed only when an
  // entry really came out.
  _CloseAcDbObject(&record, removed, label);
  return removed;
}

bool TAcadOpenClassList::Delete(AcDbObjectId& classId) { return !classId.isNull() && DropStale(classId); }

namespace {

// Shared body of the forwards below. The default is returned for the null id only, as OpenItem
// gives an object for any other id. Result is deduced from that default, so 0 makes it int and
// false makes it bool. Even a plain getter may therefore load a class into the cache or drop a
// dead one.
template <class Result, class Ask>
Result askClass(TAcadOpenClassList* list, AcDbObjectId classId, Result none, Ask ask) {
  TAcadOpenClass* item = list->OpenItem(classId);
  return item ? ask(item) : none;
}

}  // namespace

qorString TAcadOpenClassList::GetClassName(AcDbObjectId classId) {
  return askClass(this, classId, qorString(), [](TAcadOpenClass* c) { return c->GetName(); });
}
std::int32_t TAcadOpenClassList::GetClassVersion(AcDbObjectId classId) {
  return askClass(this, classId, 0, [](TAcadOpenClass* c) { return c->GetVersion(); });
}
int TAcadOpenClassList::GetAttributes(AcDbObjectId classId, TCADUsrAttrDesc* descriptors) {
  return askClass(this, classId, 0, [&](TAcadOpenClass* c) { return c->GetAttributes(descriptors); });
}
std::int32_t TAcadOpenClassList::GetAttrStatus(AcDbObjectId classId, const qorString& name) {
  return askClass(this, classId, 0, [&](TAcadOpenClass* c) { return c->GetAttrStatus(name); });
}
qorString TAcadOpenClassList::GetAttrValues(AcDbObjectId classId, const qorString& name) {
  return askClass(this, classId, qorString(), [&](TAcadOpenClass* c) { return c->GetAttrValues(name); });
}
bool TAcadOpenClassList::GetAttrType(AcDbObjectId classId, const qorString& name, TCADUsrAttrType& type) {
  return askClass(this, classId, false, [&](TAcadOpenClass* c) { return c->GetAttrType(name, type); });
}
int TAcadOpenClassList::GetAttrTypeSize(AcDbObjectId classId, const qorString& name) {
  return askClass(this, classId, 0, [&](TAcadOpenClass* c) { return c->GetAttrTypeSize(name); });
}
bool TAcadOpenClassList::SetClassVersion(AcDbObjectId classId, std::int32_t version) {
  return askClass(this, classId, false, [&](TAcadOpenClass* c) { return c->SetVersion(version); });
}
bool TAcadOpenClassList::SetAttrStatus(AcDbObjectId classId, const qorString& name, std::int32_t status) {
  return askClass(this, classId, false, [&](TAcadOpenClass* c) { return c->SetAttrStatus(name, status); });
}
bool TAcadOpenClassList::SetAttrValues(AcDbObjectId classId, const qorString& name, const qorString& values) {
  return askClass(this, classId, false, [&](TAcadOpenClass* c) { return c->SetAttrValues(name, values); });
}
bool TAcadOpenClassList::RenameAttr(AcDbObjectId classId, const qorString& oldName, const qorString& newName) {
  return askClass(this, classId, false, [&](TAcadOpenClass* c) { return c->RenameAttr(oldName, newName); });
}

// Unlike the forwards above, this does not load an uncached class; it returns false for one. The
// class loses its former name keys, including further names it was found under, so a look-up by
// one of those goes to the dictionary again.
bool TAcadOpenClassList::SetClassName(AcDbObjectId classId, const qorString& name) {
  const auto found = byId_.find(classId);
  if (found == byId_.end()) return false;
  TAcadOpenClass* item = found->second;
  for (auto it = byName_.begin(); it != byName_.end();) it = it->second == item ? byName_.erase(it) : std::next(it);
  bool result = false;
  // An erased class is not written to and gives false. Setting the name the class already has
  // gives true without calling SetName.
  if (!classId.isErased()) result = name == item->GetName() ? true : item->SetName(name);
  // If another class already holds this name key, emplace leaves it there, and this class is then
  // reached by its id only.
  byName_.emplace(name, item);
  _DocClassesChanged();
  return result;
}

namespace {

// The id of the object's first owner's owner; the first owner is opened for
// read to ask it and closed unchanged.
// Its labels are made once: loading a pipe's user object asks its owners.
const qorString& ownerLabel() {
  static const qorString label(L"Get2OwnerOfqorObj");
  return label;
}

AcDbObjectId secondOwnerId(AcDbDatabase* database, TAcadOpenObj* object) {
  static const qorString extension(L"ObjExt");
  if (!object || !object->Object) return AcDbObjectId::kNull;
  TAcadOpenObj* first = _OpenDictionary(database, object->Object->ownerId(), kForRead, extension);
  if (!first) return AcDbObjectId::kNull;
  // Read before the close, which nulls first and may free its record.
  const AcDbObjectId second = first->Object->ownerId();
  _CloseAcDbObject(&first, false, ownerLabel());
  // Validity is settled here, so callers need to test for null only.
  return !second.isNull() && second.isValid() && !second.isErased() ? second : AcDbObjectId::kNull;
}

// The user class of the pipe-network part kinds.
qorString classNameOfPartKind(std::uint8_t kind) {
  switch (kind) {
    case 1:
      return _GetClsNameSchacht();
    case 3:
      return _GetClsNameHaltung();
    case 5:
      return _GetClsNameAnschlussSchacht();
    case 7:
      return _GetClsNameAnschlussLeitung();
    default:
      return qorString();
  }
}

// The class of a part kind, remembered per kind while the class caches stand
// (the generation of _GetDbOpenClass) and the class is live in the database:
// the kind's name and its look-up by name would give the same answer again.
struct TPartKindClass {
  AcDbDatabase* database = nullptr;
  AcDbObjectId classId;
  // A fresh entry cannot match whatever its generation: its database is null, and _ObjectIdLive
  // refuses a null database.
  std::uint64_t generation = 0;
};
// One slot per kind, found by kind / 2: kind 1 uses slot 0, 3 slot 1, 5 slot 2 and 7 slot 3. There
// is no slot per database, so work that alternates between two drawings fills the slot anew each
// time.
TPartKindClass partKindClasses[4];

AcDbObjectId classOfPartKind(AcDbDatabase* database, std::uint8_t kind) {
  // The part kinds are 1, 3, 5 and 7.
  if (kind % 2 == 0 || kind / 2 >= std::size(partKindClasses)) return AcDbObjectId::kNull;
  TPartKindClass& memo = partKindClasses[kind / 2];
  // The three tests guard against a changed class cache, another drawing and an erased class, in
  // that order; the slot is filled again when one of them fails.
  if (memo.generation == _DocClassesGeneration() && memo.database == database && _ObjectIdLive(database, memo.classId))
    return memo.classId;
  const qorString name = classNameOfPartKind(kind);
  TAcadOpenClassList* classes = _GetDbOpenClassList(database);
  TAcadOpenClass* item = classes ? classes->GetItemByName(database, name) : nullptr;
  // Only the id is kept, not the item: the list owns the item and may delete it at a later
  // look-up.
  const AcDbObjectId classId = item ? item->GetClassId() : AcDbObjectId::kNull;
  // The look-up may have changed the cache: the generation is taken after it.
  if (_ObjectIdLive(database, classId))
    memo = {database, classId, _DocClassesGeneration()};
  else
    memo.generation = 0;
  return classId;
}

}  // namespace

TAcadOpenObj* Get2OwnerOfqorObj(AcDbDatabase* database, TAcadOpenObj* object) {
  const AcDbObjectId second = secondOwnerId(database, object);
  return second.isNull() ? nullptr : _OpenAcDbObject(database, second, kForRead, ownerLabel());
}

AcDbObjectId _GetClassIdOfqorObj(AcDbDatabase* database, TAcadOpenObj* object) {
  // Objects are read class by class: the class found through the last
  // object dictionary is that dictionary's as long as both live (neither
  // ever moves to another owner).
  static AcDbObjectId lastDictionary, lastClass;
  // The first owner is the key of the memo. An object from another drawing misses it, because both
  // remembered ids must belong to the database passed in.
  const AcDbObjectId dictionary = object && object->Object ? object->Object->ownerId() : AcDbObjectId::kNull;
  if (!dictionary.isNull() && dictionary == lastDictionary && _ObjectIdLive(database, dictionary) &&
      _ObjectIdLive(database, lastClass))
    return lastClass;
  AcDbObjectId classId;
  TAcadOpenObj* second = Get2OwnerOfqorObj(database, object);
  if (!second) return classId;
  // With a dictionary as second owner, the class is one step further up: object, its dictionary,
  // that one's owner, then the class. Only this branch fills the memo, since in the other the
  // class follows from the kind of the part and not from the owners.
  if (AcDbDictionary::cast(second->Object)) {
    classId = second->Object->ownerId();
    lastDictionary = dictionary;
    lastClass = classId;
  } else if (TKanalSeam* kanal = _GetDbKanal(database)) {
    classId = classOfPartKind(database, kanal->GetCivilClassEnt(second->Object));
  }
  static const qorString label(L"_UsrObjectGetClass");
  _CloseAcDbObject(&second, false, label);
  return classId;
}

AcDbObjectId TAcadOpenObj::GetClassId() {
  // The id is looked up once and kept in the record. Null also means "not asked yet", so an object
  // without a class repeats the search at each call.
  if (ClassId.isNull() && GetQorObject()) ClassId = _GetClassIdOfqorObj(Database, this);
  return ClassId;
}

TAcadOpenClass* TAcadOpenObj::GetClass() {
  const AcDbObjectId classId = GetClassId();
  if (classId.isNull()) return nullptr;
  return _GetDbOpenClass(Database, classId);
}

AcDbObjectId _UsrObjectGetClass(AcDbDatabase* database, AcDbObjectId object) {
  if (!_ObjectValid(database, object)) return AcDbObjectId::kNull;
  TAcadOpenObj* record = _OpenqorObject(database, object, kForRead);
  if (!record) return AcDbObjectId::kNull;
  // Copied out before the close, which may free the record.
  const AcDbObjectId classId = record->GetClassId();
  _CloseAcDbObject(&record, false, L"_UsrObjectGetClass");
  return classId;
}

bool _ObjectValid(AcDbDatabase* database, AcDbObjectId object) {
  const qorString label = L"_ObjectValid";
  if (!_ObjectIdLive(database, object)) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, label);
  // An object that cannot be opened is no usable id.
  if (!record) return false;
  // An object that is no qorObject keeps this value: being live and openable is enough for it.
  // From here on there is one way out, so the record is closed whatever the verdict.
  bool valid = true;
  if (qorObject::cast(record->Object)) {
    TAcadOpenClass* item = record->GetClass();
    if (!item) {
      valid = false;
    } else if (item->IsCivilClass()) {
      TKanalSeam* kanal = _GetDbKanal(database);
      valid = kanal && kanal->ObjectValid(database, item->GetCivilKind(nullptr), object);
    }
  }
  _CloseAcDbObject(&record, false, label);
  return valid;
}

bool _CivilIsCivilClass(AcApDocument* document, AcDbObjectId classId) {
  // The pseudo class handles of Civil 3D surfaces (152) and survey points
  // (153) are class handles as modules hold them, not drawing handles.
  const std::int64_t handle = classId.asOldId();
  // Tested before the look-up, because OpenItem would build and cache a class for these numbers.
  if (handle == 152 || handle == 153) return true;
  TAcadOpenClassList* classes = _GetDocOpenClassList(document);
  TAcadOpenClass* item = classes ? classes->OpenItem(classId) : nullptr;
  return item && item->IsCivilClass();
}

namespace {

// Whether the object's host class is one of the names first to last.
bool hostClassIn(AcApDocument* document, AcDbObjectId object, const qorString* names, int first, int last,
                 const wchar_t* label) {
  if (!document) return false;
  TAcadOpenObj* record = _OpenAcDbObject(document->database(), object, kForRead, label);
  if (!record) return false;
  const AcRxClass* rxClass = record->Object->isA();
  const qorString name = rxClass ? qorString(rxClass->name().c_str()) : qorString();
  bool found = false;
  // The name is that of the object's own class, so a class derived from a listed one is not found
  // unless it is listed itself. Both bounds are included and must lie within names; the callers
  // start at 1, so entry 0 is never compared.
  for (int i = first; i <= last && !found; ++i) found = name == names[i];
  _CloseAcDbObject(&record, false, label);
  return found;
}

}  // namespace

bool _CivilIsCivilObj(AcApDocument* document, AcDbObjectId object) {
  return hostClassIn(document, object, cCivilNetClassNames, 1, 8, L"_CivilIsCivilObj");
}

bool _CivilIsLandObj(AcApDocument* document, AcDbObjectId object) {
  return hostClassIn(document, object, cCivilLandClassNames, 1, 4, L"_CivilIsLandObj");
}

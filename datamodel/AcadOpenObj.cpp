/*
 * Shares opened drawing objects between callers through one reference-counted record per object
 * id. _OpenAcDbObject finds or makes the record and _CloseAcDbObject counts it down; the last
 * close saves or cancels the object and frees the record. Objects fetched through a running
 * transaction are only forgotten at that point, as their closing belongs to the transaction. A
 * single global cache serves the databases together; before _ObjectCacheCreate and after
 * _ObjectCacheFree opens give null and closes do nothing.
 */
#include "datamodel/AcadOpenObj.h"

#include <vector>

#include "datamodel/AcadTypedOpen.h"
#include "datamodel/LongTransWorkSet.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Transactions.h"

using namespace acad;

namespace {

TAcadOpenObjList* objectCache = nullptr;

std::uint64_t idValue(AcDbObjectId id) { return static_cast<std::uint64_t>(id.asOldId()); }

// Gives an empty string rather than null for a missing class descriptor, as the result goes
// straight into a %s.
const wchar_t* className(const AcDbObject* object) {
  const AcRxClass* rxClass = object->isA();
  return rxClass ? rxClass->name().c_str() : L"";
}

// The innermost transaction of the database's document, or null.
AcTransaction* topTransaction(AcDbDatabase* database) {
  AcTransactionManager* transactions = _GetDocTransactionManager(database);
  return transactions ? transactions->topTransaction() : nullptr;
}

// The object's database at this moment; records of ended transactions answer
// with the database they were opened in.
AcDbDatabase* recordDatabase(const TAcadOpenObj* record) {
  if (record->OpenedByTransaction) return record->Database;
  return record->Object ? record->Object->database() : nullptr;
}

// The final close of a record's object: saved when changed, cancelled otherwise.
// An object that left its database counts as closed.
bool closeObject(TAcadOpenObj* record, const qorString& caller) {
  AcDbObject* object = record->Object;
  if (!object || !object->database()) return true;
  // Read before the close, after which the object may no longer be asked. It lets eWasErased count
  // as a success only for an object that was erased beforehand.
  const bool erased = object->isErased();
  ErrorStatus status = eOk;
  bool closed = false;
  if (record->Changed) {
    status = object->close();
    closed = status == eOk || (status == eWasErased && erased);
  } else {
    // cancel throws away changes made since the open, so the Changed flag decides whether edits
    // survive.
    status = object->cancel();
    closed = status == eOk;
  }
  if (!closed) {
    qorString message;
    message.Format(L"%Iu unable to close (%s) (%s)", idValue(record->ObjectId), caller.GetWide(),
                   acadErrorStatusText(status));
    _PrintMessage(message);
  }
  return closed;
}

// The freed records, for reuse; never destroyed, as records may be freed late
// at exit.
std::vector<void*>& freeRecords() {
  static auto* records = new std::vector<void*>;
  return *records;
}

}  // namespace

void* TAcadOpenObj::operator new(std::size_t size) {
  std::vector<void*>& free = freeRecords();
  // Only blocks of exactly the record's size are kept, so a request of another size goes to the
  // global operator.
  if (size != sizeof(TAcadOpenObj) || free.empty()) return ::operator new(size);
  void* block = free.back();
  free.pop_back();
  return block;
}

void TAcadOpenObj::operator delete(void* block, std::size_t size) noexcept {
  if (!block) return;
  // A bounded reserve: a burst of opens does not keep its peak for good.
  constexpr std::size_t kKeptRecordsMax = 1024;
  std::vector<void*>& free = freeRecords();
  if (size == sizeof(TAcadOpenObj) && free.size() < kKeptRecordsMax) {
    // push_back may need memory and throw, which must not leave a noexcept function; the block is
    // then freed in the normal way below.
    try {
      free.push_back(block);
      return;
    } catch (...) {
    }
  }
  ::operator delete(block);
}

TAcadOpenObjList::~TAcadOpenObjList() { Clear(); }

// A returned record has to be given back with one Close per Open. Records are found by id alone;
// the mode is then adjusted on the object they share, which affects its other holders too.
TAcadOpenObj* TAcadOpenObjList::Open(AcDbDatabase* database, AcDbObjectId id, OpenMode mode, const qorString& caller) {
  const auto found = records_.find(id.asOldId());
  if (found != records_.end()) {
    TAcadOpenObj* record = found->second;
    AcDbObject* object = record->Object;
    if (mode == kForWrite && !object->isWriteEnabled()) {
      // A caller that asked for write must not get a record it cannot write
      // through: the host would stop at its first change.
      if (!_UpgradeOpen(object, caller)) return nullptr;
    } else if (mode == kForRead && !object->isReadEnabled()) {
      _DowngradeOpen(object, caller);
    }
    // Counted only after the switch to write has succeeded, so a refused request leaves the count
    // of the other holders as it was.
    ++record->RefCount;
    return record;
  }

  auto* record = new TAcadOpenObj;
  record->ObjectId = id;
  record->Database = database;
  ErrorStatus status = eOk;
  // A running transaction hands out the object and the record is flagged, so Close leaves the
  // object to it. Without one the object is opened directly and closeObject has to close it. In
  // both cases the last argument, false, refuses erased objects.
  if (AcTransaction* transaction = topTransaction(database)) {
    status = transaction->getObject(record->Object, id, mode, false);
    record->OpenedByTransaction = true;
  } else {
    status = acdbOpenAcDbObject(record->Object, id, mode, false);
  }
  if (status != eOk) {
    qorString message;
    message.Format(L"%Iu unable to open (%s) (%s)", idValue(id), caller.GetWide(), acadErrorStatusText(status));
    _PrintMessage(message);
    // The record has not been entered in records_ yet, so freeing it here is enough.
    delete record;
    return nullptr;
  }
  if (!record->Database) record->Database = record->Object->database();
  // An object that already carries changes starts as changed; otherwise the last close would
  // cancel it and lose them.
  record->Changed = record->Object->isModified();
  record->RefCount = 1;
  records_[id.asOldId()] = record;
  return record;
}

// Frees the record but does not close the object, so closing comes first where it is needed. The
// pointer itself must not be null here; Drop is the variant that checks.
bool TAcadOpenObjList::Remove(TAcadOpenObj** record) {
  const auto found = records_.find((*record)->ObjectId.asOldId());
  if (found == records_.end() || found->second != *record) return false;
  records_.erase(found);
  delete *record;
  *record = nullptr;
  return true;
}

int TAcadOpenObjList::Close(TAcadOpenObj** record, bool changed, const qorString& caller) {
  if (!record || !*record || (*record)->RefCount == 0) return kCloseNothing;
  TAcadOpenObj* held = *record;
  --held->RefCount;
  // The flag is only ever set here, so one holder reporting a change is enough. Opened twice,
  // closed with true and then with false: the first call returns kCloseShared, the second saves
  // the object.
  if (changed) held->Changed = true;
  if (held->RefCount > 0) {
    *record = nullptr;
    return kCloseShared;
  }
  // The object dictionary goes before the attribute dictionary.
  if (held->ObjDict) _CloseAcDbObject(&held->ObjDict, false, caller);
  // Passing false does not discard edits to the dictionary, as a change reported earlier stays in
  // its own record.
  if (held->AttrDict) _CloseAcDbObject(&held->AttrDict, false, caller);
  if (held->OpenedByTransaction) {
    Remove(record);
    return kCloseTransaction;
  }
  // The record goes whether or not the object could be closed, and the caller's pointer is null
  // afterwards; a failure shows only as kCloseNothing and in the message.
  const bool closed = closeObject(held, caller);
  Remove(record);
  return closed ? kCloseClosed : kCloseNothing;
}

void TAcadOpenObjList::CloseAll(bool changed, const qorString& caller) {
  // Each record is closed as often as it is held, so that no object stays open
  // behind a record that is gone; the lowest id is taken anew every time because
  // closing a class record closes its dictionaries too.
  while (!records_.empty()) {
    TAcadOpenObj* record = records_.begin()->second;
    // Close refuses a record with a count of 0 and leaves it in the map, so without Drop this loop
    // would not end.
    if (record->RefCount <= 0) {
      Drop(&record);
      continue;
    }
    // One round takes off one holder: a record held three times needs three rounds before it
    // leaves the map.
    Close(&record, changed, caller);
  }
  Clear();
}

// Frees the records without closing their objects. Where the objects must be closed, CloseAll has
// to run first.
void TAcadOpenObjList::Clear() {
  for (auto& entry : records_) delete entry.second;
  records_.clear();
}

bool TAcadOpenObjList::Drop(TAcadOpenObj** record) {
  if (!record || !*record) return false;
  return Remove(record);
}

// Does not raise RefCount, so the result is only borrowed and must not be passed to Close.
TAcadOpenObj* TAcadOpenObjList::Find(AcDbObjectId id) const {
  const auto found = records_.find(id.asOldId());
  return found == records_.end() ? nullptr : found->second;
}

AcDbObjectIdArray TAcadOpenObjList::GetTransactionEntityIds(AcDbDatabase* database) const {
  AcDbObjectIdArray ids;
  for (const auto& [key, record] : records_) {
    // Directly opened objects are left out; of the rest, only entities that are in the given
    // database now are listed.
    if (!record->OpenedByTransaction || !record->Object) continue;
    if (record->Object->database() == database && AcDbEntity::cast(record->Object)) ids.append(record->ObjectId);
  }
  return ids;
}

void TAcadOpenObjList::EndLongTransaction(AcDbDatabase* database, const AcDbObjectIdArray& ids) const {
  if (ids.isEmpty()) return;
  _RemoveFromLongTransWorkSet(database, ids, L"TAcadOpenObjList::EndLongTransaction");
}

void TAcadOpenObjList::ForgetTransactionObjects(AcDbDatabase* database) {
  for (auto it = records_.begin(); it != records_.end();) {
    TAcadOpenObj* record = it->second;
    // The database stored in the record is compared, so the object itself is not touched. RefCount
    // is ignored: pointers to these records still held elsewhere are invalid after this call.
    if (record->OpenedByTransaction && record->Database == database) {
      delete record;
      it = records_.erase(it);
    } else {
      ++it;
    }
  }
}

int TAcadOpenObjList::CountObjects(AcDbDatabase* database) const {
  int count = 0;
  for (const auto& [key, record] : records_)
    if (recordDatabase(record) == database) ++count;
  return count;
}

void TAcadOpenObjList::CollectObjects(AcDbDatabase* database, const TCollectCallback& callback) const {
  if (!callback) return;
  AcArray<AcDbObject*> objects;
  for (const auto& [key, record] : records_)
    if (!database || recordDatabase(record) == database) objects.append(record->Object);
  callback(objects);
}

void _ObjectCacheCreate() {
  // A second call keeps the existing cache and its records.
  if (!objectCache) objectCache = new TAcadOpenObjList;
}

void _ObjectCacheFree() {
  if (!objectCache) return;
  // Objects still open would stay open for good once their records are gone.
  objectCache->CloseAll(false, L"_ObjectCacheFree");
  delete objectCache;
  objectCache = nullptr;
}

TAcadOpenObjList* _GetObjectCache() { return objectCache; }

TAcadOpenObj* _OpenAcDbObject(AcDbDatabase* database, AcDbObjectId id, OpenMode mode, const qorString& caller) {
  return objectCache ? objectCache->Open(database, id, mode, caller) : nullptr;
}

int _CloseAcDbObject(TAcadOpenObj** record, bool changed, const qorString& caller) {
  // Without a cache the caller's pointer is left as it is, not nulled.
  if (!record || !*record || !objectCache) return kCloseNothing;
  return objectCache->Close(record, changed, caller);
}

bool _UpgradeOpen(AcDbObject* object, const qorString& caller) {
  if (!object) return false;
  // An object that is in no database has no open mode to raise, so it counts as writable.
  if (!object->database()) return true;
  const ErrorStatus status = object->upgradeOpen();
  // An object already open for write is a success too, so callers need not ask first.
  if (status == eOk || status == eWasOpenForWrite) return true;
  qorString message;
  const AcDbEntity* entity = AcDbEntity::cast(object);
  // A locked layer is a state the user can see and change, so it gets a message with the layer's
  // name instead of the caller's label.
  if (status == eOnLockedLayer && entity) {
    const AcRxClass* rxClass = object->isA();
    message.Format(L"%s: auf gesperrtem Layer (%s)", rxClass ? rxClass->dxfName().c_str() : L"",
                   entity->layer().c_str());
  } else {
    message.Format(L"%s: unable to open <%s> for write (%s)", caller.GetWide(), className(object),
                   acadErrorStatusText(status));
  }
  _PrintMessage(message);
  return false;
}

bool _DowngradeOpen(AcDbObject* object, const qorString& caller) {
  if (!object) return false;
  if (!object->database()) return true;
  const ErrorStatus status = object->downgradeOpen();
  // Already being open for read, or not being open for write, counts as done.
  if (status == eOk || status == eNotOpenForWrite || status == eWasOpenForRead) return true;
  qorString message;
  message.Format(L"%s: unable to close <%s> from write (%s)", caller.GetWide(), className(object),
                 acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

TAcadWriteSwitch::TAcadWriteSwitch(AcDbObject* object, const qorString& upgradeLabel, const qorString& downgradeLabel)
    : object_(object), downgradeLabel_(downgradeLabel) {
  // An object that was writable before is left alone. Only a successful raise made here sets
  // upgraded_, so the destructor does not take write access away from an outer holder.
  if (!object_ || object_->isWriteEnabled()) return;
  ok_ = _UpgradeOpen(object_, upgradeLabel);
  upgraded_ = ok_;
}

TAcadWriteSwitch::~TAcadWriteSwitch() {
  if (upgraded_) _DowngradeOpen(object_, downgradeLabel_);
}

AcDbObjectIdArray _ObjectCacheGetTransactionEntityIds(AcApDocument* document) {
  if (!objectCache || !document) return AcDbObjectIdArray();
  return objectCache->GetTransactionEntityIds(document->database());
}

void _ObjectCacheEndLongTransaction(AcApDocument* document, const AcDbObjectIdArray& ids) {
  if (objectCache && document) objectCache->EndLongTransaction(document->database(), ids);
}

void _ObjectCacheForgetTransactionObjects(AcApDocument* document) {
  if (objectCache && document) objectCache->ForgetTransactionObjects(document->database());
}

int _ObjectCacheCountObjects(AcDbDatabase* database) { return objectCache ? objectCache->CountObjects(database) : 0; }

void _ObjectCacheCollectObjects(AcDbDatabase* database, const TAcadOpenObjList::TCollectCallback& callback) {
  if (objectCache) objectCache->CollectObjects(database, callback);
}

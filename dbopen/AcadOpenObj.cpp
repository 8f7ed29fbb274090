#include "dbopen/AcadOpenObj.h"

#include <algorithm>
#include <vector>

#include "dbopen/AcadTypedOpen.h"
#include "dbopen/LongTransWorkSet.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModuleLifetime.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Transactions.h"

using namespace acad;

namespace {

TAcadOpenObjList* objectCache = nullptr;

std::uint64_t idValue(AcDbObjectId id) { return static_cast<std::uint64_t>(id.asOldId()); }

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

// "<id> unable to open|close (<caller>) (<status>)". Out of line and cold, so
// that the open and close keep their hot paths free of its string's frame.
[[gnu::cold, gnu::noinline]] void reportFailure(const wchar_t* format, AcDbObjectId id, const qorString& caller,
                                                ErrorStatus status) {
  qorString message;
  message.Format(format, idValue(id), caller.GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
}

// The final close of a record's object: saved when changed, cancelled otherwise.
// An object that left its database counts as closed.
bool closeObject(TAcadOpenObj* record, const qorString& caller) {
  AcDbObject* object = record->Object;
  if (!object || !object->database()) return true;
  ErrorStatus status = eOk;
  bool closed = false;
  if (record->Changed) {
    const bool erased = object->isErased();
    status = object->close();
    closed = status == eOk || (status == eWasErased && erased);
  } else {
    status = object->cancel();
    closed = status == eOk;
  }
  if (!closed) reportFailure(L"%Iu unable to close (%s) (%s)", record->ObjectId, caller, status);
  return closed;
}

// The freed records, for reuse: a chain through their first bytes. Plain
// globals of trivial type, never destroyed, as records may be freed late at exit.
void* freeRecordChain = nullptr;
std::size_t freeRecordCount = 0;

// A bounded reserve: a burst of opens does not keep its peak for good.
constexpr std::size_t kKeptRecordsMax = 1024;

// The reserve goes back to the heap when the module is unloaded: the chain's
// head goes with the module.
void releaseFreeRecords(void*) {
  while (freeRecordChain) {
    void* block = freeRecordChain;
    freeRecordChain = *static_cast<void**>(block);
    ::operator delete(block);
  }
  freeRecordCount = 0;
}

// The table's length when empty; it doubles whenever it would be more than half full.
constexpr std::size_t kInitialSlots = 64;

}  // namespace

void* TAcadOpenObj::operator new(std::size_t size) {
  if (size != sizeof(TAcadOpenObj) || !freeRecordChain) return ::operator new(size);
  void* block = freeRecordChain;
  freeRecordChain = *static_cast<void**>(block);
  --freeRecordCount;
  return block;
}

void TAcadOpenObj::operator delete(void* block, std::size_t size) noexcept {
  if (!block) return;
  if (size != sizeof(TAcadOpenObj) || freeRecordCount >= kKeptRecordsMax) {
    ::operator delete(block);
    return;
  }
  *static_cast<void**>(block) = freeRecordChain;
  freeRecordChain = block;
  ++freeRecordCount;
}

TAcadOpenObjList::TAcadOpenObjList() : table_(kInitialSlots) {
  // Every module that opens records makes its list first.
  static const bool reserveKept = (_ModuleKeep(&freeRecordChain, releaseFreeRecords), true);
  (void)reserveKept;
}

TAcadOpenObjList::~TAcadOpenObjList() { Clear(); }

inline std::size_t TAcadOpenObjList::FindSlot(std::int64_t key) const {
  return table_.Find(static_cast<std::uint64_t>(key));
}

inline void TAcadOpenObjList::Insert(std::size_t slot, std::int64_t key, TAcadOpenObj* record) {
  ++inserts_;
  ++changes_;
  // A record listed meanwhile under the id is replaced.
  table_.Put(slot, TSlot{key, record}, Relink());
}

inline void TAcadOpenObjList::Erase(std::size_t slot) {
  table_.Erase(slot, Relink());
  ++changes_;
}

std::vector<TAcadOpenObjList::TSlot> TAcadOpenObjList::SortedSlots() const {
  std::vector<TSlot> listed;
  listed.reserve(table_.Count());
  for (const TSlot& entry : table_.Slots())
    if (entry.Record) listed.push_back(entry);
  std::sort(listed.begin(), listed.end(), [](const TSlot& a, const TSlot& b) { return a.Id < b.Id; });
  return listed;
}

TAcadOpenObj* TAcadOpenObjList::Open(AcDbDatabase* database, AcDbObjectId id, OpenMode mode, const qorString& caller) {
  const std::int64_t key = id.asOldId();
  std::size_t slot = FindSlot(key);
  if (TAcadOpenObj* record = table_[slot].Record) {
    AcDbObject* object = record->Object;
    if (mode == kForWrite && !object->isWriteEnabled()) {
      // A caller that asked for write must not get a record it cannot write
      // through: the host would stop at its first change.
      if (!_UpgradeOpen(object, caller)) return nullptr;
    } else if (mode == kForRead && !object->isReadEnabled()) {
      _DowngradeOpen(object, caller);
    }
    ++record->RefCount;
    return record;
  }

  const std::uint64_t changes = changes_;
  auto* record = new TAcadOpenObj;
  record->ObjectId = id;
  record->Database = database;
  ErrorStatus status = eOk;
  if (AcTransaction* transaction = topTransaction(database)) {
    status = transaction->getObject(record->Object, id, mode, false);
    record->OpenedByTransaction = true;
  } else {
    status = acdbOpenAcDbObject(record->Object, id, mode, false);
  }
  if (status != eOk) {
    reportFailure(L"%Iu unable to open (%s) (%s)", id, caller, status);
    delete record;
    return nullptr;
  }
  if (!record->Database) record->Database = record->Object->database();
  record->Changed = record->Object->isModified();
  record->RefCount = 1;
  // The free slot found above holds unless the host's open listed or
  // forgot a record through the list meanwhile.
  if (changes != changes_) slot = FindSlot(key);
  Insert(slot, key, record);
  return record;
}

inline bool TAcadOpenObjList::Remove(TAcadOpenObj** record) {
  const std::size_t slot = (*record)->ListSlot;
  if (slot >= table_.Slots().size() || table_[slot].Record != *record) return false;
  Erase(slot);
  delete *record;
  *record = nullptr;
  return true;
}

int TAcadOpenObjList::Close(TAcadOpenObj** record, bool changed, const qorString& caller) {
  if (!record || !*record || (*record)->RefCount == 0) return kCloseNothing;
  TAcadOpenObj* held = *record;
  --held->RefCount;
  if (changed) held->Changed = true;
  if (held->RefCount > 0) {
    *record = nullptr;
    return kCloseShared;
  }
  // The object dictionary goes before the attribute dictionary.
  if (held->ObjDict) _CloseAcDbObject(&held->ObjDict, false, caller);
  if (held->AttrDict) _CloseAcDbObject(&held->AttrDict, false, caller);
  // An object of a transaction stays with it.
  int result = kCloseTransaction;
  if (!held->OpenedByTransaction) result = closeObject(held, caller) ? kCloseClosed : kCloseNothing;
  Remove(record);
  return result;
}

void TAcadOpenObjList::CloseAll(bool changed, const qorString& caller) {
  // Each record is closed as often as it is held, so that no object stays open
  // behind a record that is gone, lowest id first. Closing a class record
  // closes its dictionaries too: the lowest listed id is the first one of the
  // sorted snapshot still listed, as long as no record was listed since the
  // snapshot was taken; otherwise it is taken anew.
  std::vector<TSlot> snapshot;
  std::size_t next = 0;
  std::uint64_t taken = inserts_ + 1;
  while (table_.Count() > 0) {
    if (taken != inserts_) {
      snapshot = SortedSlots();
      next = 0;
      taken = inserts_;
    }
    TAcadOpenObj* record = Find(AcDbObjectId::fromOldId(snapshot[next].Id));
    if (!record) {
      ++next;
      continue;
    }
    if (record->RefCount <= 0) {
      Drop(&record);
      continue;
    }
    Close(&record, changed, caller);
  }
  Clear();
}

void TAcadOpenObjList::Clear() {
  for (const TSlot& entry : table_.Slots()) delete entry.Record;
  // A burst of opens does not keep its table either.
  table_.Reset(kInitialSlots);
  ++inserts_;
  ++changes_;
}

bool TAcadOpenObjList::Drop(TAcadOpenObj** record) {
  if (!record || !*record) return false;
  return Remove(record);
}

TAcadOpenObj* TAcadOpenObjList::Find(AcDbObjectId id) const { return table_[FindSlot(id.asOldId())].Record; }

AcDbObjectIdArray TAcadOpenObjList::GetTransactionEntityIds(AcDbDatabase* database) const {
  AcDbObjectIdArray ids;
  for (const TSlot& entry : SortedSlots()) {
    const TAcadOpenObj* record = entry.Record;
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
  // Erasing moves entries between slots: the records to forget are chosen first.
  std::vector<std::int64_t> forgotten;
  for (const TSlot& entry : table_.Slots())
    if (entry.Record && entry.Record->OpenedByTransaction && entry.Record->Database == database)
      forgotten.push_back(entry.Id);
  for (const std::int64_t key : forgotten) {
    const std::size_t slot = FindSlot(key);
    delete table_[slot].Record;
    Erase(slot);
  }
}

int TAcadOpenObjList::CountObjects(AcDbDatabase* database) const {
  int count = 0;
  for (const TSlot& entry : table_.Slots())
    if (entry.Record && recordDatabase(entry.Record) == database) ++count;
  return count;
}

void TAcadOpenObjList::CollectObjects(AcDbDatabase* database, const TCollectCallback& callback) const {
  if (!callback) return;
  AcArray<AcDbObject*> objects;
  for (const TSlot& entry : SortedSlots())
    if (!database || recordDatabase(entry.Record) == database) objects.append(entry.Record->Object);
  callback(objects);
}

void _ObjectCacheCreate() {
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
  if (!record || !*record || !objectCache) return kCloseNothing;
  return objectCache->Close(record, changed, caller);
}

bool _UpgradeOpen(AcDbObject* object, const qorString& caller) {
  if (!object) return false;
  if (!object->database()) return true;
  const ErrorStatus status = object->upgradeOpen();
  if (status == eOk || status == eWasOpenForWrite) return true;
  qorString message;
  const AcDbEntity* entity = AcDbEntity::cast(object);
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
  if (status == eOk || status == eNotOpenForWrite || status == eWasOpenForRead) return true;
  qorString message;
  message.Format(L"%s: unable to close <%s> from write (%s)", caller.GetWide(), className(object),
                 acadErrorStatusText(status));
  _PrintMessage(message);
  return false;
}

TAcadWriteSwitch::TAcadWriteSwitch(AcDbObject* object, const qorString& upgradeLabel, const qorString& downgradeLabel)
    : object_(object), downgradeLabel_(downgradeLabel) {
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

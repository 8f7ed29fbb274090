// Shared opening of host database objects.
//
// Every object the kernel reads or changes is opened and closed in pairs through
// one program-wide list keyed by object id. Nested callers that open one id share
// one open: the record's count says how many hold it, and only the close that
// brings it to zero really closes the object. Each close says whether its caller
// changed the object; the final close saves it when any holder said so and
// cancels the open otherwise, so changes made under an unchanged flag are lost.
//
// When the database's document has an active transaction, new opens take the
// object from it; such objects are left to the transaction at the final close.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/qorProbeTable.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObject.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbDictionary;
class AcDbViewTableRecord;
class AcDbViewportTableRecord;
class AcDbLayerTableRecord;
class AcDbBlockTableRecord;
class AcDbTextStyleTable;
class AcDbLinetypeTable;
class AcDbLayerTable;
}  // namespace acad

class qorObject;
class qorClass;
class qorAttrDef;
class qorAttrValue;
class qorModul;
class qorVar;
class qorDbData;
class qorProjSetVars;
class TAcadOpenClass;

// One opened object id. A caller holds the record from its open until its close.
struct TAcadOpenObj {
  // For an opened user object: the id of its user class, found on first request.
  acad::AcDbObjectId ClassId;
  // For an opened user class: its opened attribute and object dictionaries, held
  // once by this record and closed with it.
  TAcadOpenObj* AttrDict = nullptr;
  TAcadOpenObj* ObjDict = nullptr;
  acad::AcDbObjectId ObjectId;
  acad::AcDbObject* Object = nullptr;
  std::int32_t RefCount = 0;
  // Sticky: once a holder closed with changed, the final close saves.
  bool Changed = false;
  // Taken from the document's transaction; the transaction closes the object.
  bool OpenedByTransaction = false;
  // The database at open time: the object may be gone (closed by its ended
  // transaction) when the list forgets the record.
  acad::AcDbDatabase* Database = nullptr;
  // The list's own: where it holds the record, so that the close finds it
  // without a look-up (checked there, as a record may be unlisted).
  std::size_t ListSlot = 0;

  // Typed views on host classes: the object when it is of the class, otherwise
  // a "type mismatch ..." message and null.
  acad::AcDbDictionary* GetDictionary() const;
  acad::AcDbViewTableRecord* GetViewRecord() const;
  acad::AcDbViewportTableRecord* GetViewportRecord() const;
  acad::AcDbLayerTableRecord* GetLayerRecord() const;
  acad::AcDbBlockTableRecord* GetBlockRecord() const;
  acad::AcDbTextStyleTable* GetTextStyleTable() const;
  acad::AcDbLinetypeTable* GetLinetypeTable() const;
  acad::AcDbLayerTable* GetLayerTable() const;
  // The same on the kernel's own classes (found by name at run time).
  qorObject* GetQorObject() const;
  qorClass* GetQorClass() const;
  qorAttrDef* GetQorAttrDef() const;
  qorAttrValue* GetQorAttrValue() const;
  qorModul* GetQorModul() const;
  qorVar* GetQorVar() const;
  qorDbData* GetQorDbData() const;
  qorProjSetVars* GetQorProjSetVars() const;

  // For an opened user class: its "qorObjects" (for read) and "qorAttributes"
  // (for read) dictionaries, opened on first request and kept; null when the
  // record holds no class or the dictionary cannot be had, and then the next
  // request tries again.
  TAcadOpenObj* GetObjDictionary();
  TAcadOpenObj* GetAttrDictionary();
  // For an opened user object: the id of its class, found on first request and
  // kept (a record of another class: a mismatch message and the null id), and
  // that class from the document's class cache.
  acad::AcDbObjectId GetClassId();
  TAcadOpenClass* GetClass();

  // Lets a kept dictionary go before the class record's final close.
  void CloseAttrDictionary(const qorString& caller);
  void CloseObjDictionary(const qorString& caller);

  // Records come and go with every open and close: freed ones are kept for
  // the next open rather than given back to the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
};

// Results of a close.
enum TAcadCloseResult : int {
  kCloseNothing = 0,      // null pointer or count 0, or the final close failed
  kCloseClosed = 1,       // closed (or nothing to close) and the record deleted
  kCloseTransaction = 2,  // released; the object stays with the transaction
  kCloseShared = 4,       // this caller's share released; others still hold it
};

class TAcadOpenObjList {
 public:
  TAcadOpenObjList();
  ~TAcadOpenObjList();
  TAcadOpenObjList(const TAcadOpenObjList&) = delete;
  TAcadOpenObjList& operator=(const TAcadOpenObjList&) = delete;

  // The record of the id, shared when the id is open already; null when the
  // object cannot be opened, or when it is asked for write and cannot be made
  // writable.
  TAcadOpenObj* Open(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode, const qorString& caller);
  // Releases the caller's share; the caller's pointer is nulled whenever the
  // share ends. Returns a TAcadCloseResult.
  int Close(TAcadOpenObj** record, bool changed, const qorString& caller);
  // Closes every record until none is left, each as often as it is held.
  void CloseAll(bool changed, const qorString& caller);
  // Deletes every record without closing its object.
  void Clear();
  // Deletes the record without closing its object; true when it was listed.
  bool Drop(TAcadOpenObj** record);
  TAcadOpenObj* Find(acad::AcDbObjectId id) const;

  // The end of a document's transaction: while it is still active, the ids of
  // the entities taken through it; after it ended, those ids leave the work set
  // of the current long transaction, and the records are forgotten.
  acad::AcDbObjectIdArray GetTransactionEntityIds(acad::AcDbDatabase* database) const;
  void EndLongTransaction(acad::AcDbDatabase* database, const acad::AcDbObjectIdArray& ids) const;
  void ForgetTransactionObjects(acad::AcDbDatabase* database);

  int CountObjects(acad::AcDbDatabase* database) const;
  using TCollectCallback = std::function<void(const acad::AcArray<acad::AcDbObject*>&)>;
  // Calls back once with the open objects of the database (all for null), in
  // ascending id order.
  void CollectObjects(acad::AcDbDatabase* database, const TCollectCallback& callback) const;

  int GetCount() const { return static_cast<int>(table_.Count()); }

 private:
  // The records by id in a hash table with open addressing (linear probing),
  // as every open and close looks an id up and most find it once: no node per
  // record. Walks that report or close in ascending id order sort the ids.
  struct TSlot {
    std::int64_t Id = 0;
    TAcadOpenObj* Record = nullptr;  // null: the slot is free
    bool Used() const { return Record != nullptr; }
    std::uint64_t Key() const { return static_cast<std::uint64_t>(Id); }
  };

  bool Remove(TAcadOpenObj** record);
  // The slot that holds the key, or the free slot where its probe ends.
  std::size_t FindSlot(std::int64_t key) const;
  // Lists the record in the free slot its probe ended at (as FindSlot gave it).
  void Insert(std::size_t slot, std::int64_t key, TAcadOpenObj* record);
  void Erase(std::size_t slot);
  // Tells a record where the table moved it.
  auto Relink() {
    return [this](std::size_t slot) { table_[slot].Record->ListSlot = slot; };
  }
  // The listed entries in ascending id order.
  std::vector<TSlot> SortedSlots() const;

  TProbeTable<TSlot> table_;
  // Bumped whenever a record is listed: a walk over a snapshot of the ids
  // knows that no id came in behind it while this stays unchanged.
  std::uint64_t inserts_ = 0;
  // Bumped whenever a record is listed or unlisted: the free slot an open
  // found stays its slot while this stays unchanged.
  std::uint64_t changes_ = 0;
};

// The program-wide list, from _ObjectCacheCreate to _ObjectCacheFree.
void _ObjectCacheCreate();
// Closes what is still open (saved when a holder said changed, cancelled
// otherwise; objects of transactions are left to them) and frees the list.
void _ObjectCacheFree();
TAcadOpenObjList* _GetObjectCache();

TAcadOpenObj* _OpenAcDbObject(acad::AcDbDatabase* database, acad::AcDbObjectId id, acad::OpenMode mode,
                              const qorString& caller);
int _CloseAcDbObject(TAcadOpenObj** record, bool changed, const qorString& caller);

// The temporary switch of an opened object to write and back. An object that is
// in no database needs neither and gives true.
bool _UpgradeOpen(acad::AcDbObject* object, const qorString& caller);
bool _DowngradeOpen(acad::AcDbObject* object, const qorString& caller);

// Switches an object held for read to write for the span of one change: it
// upgrades only an object that is not writable and downgrades at its end only
// what it upgraded. Ok() is false when the upgrade failed.
class TAcadWriteSwitch {
 public:
  TAcadWriteSwitch(acad::AcDbObject* object, const qorString& upgradeLabel, const qorString& downgradeLabel);
  ~TAcadWriteSwitch();
  TAcadWriteSwitch(const TAcadWriteSwitch&) = delete;
  TAcadWriteSwitch& operator=(const TAcadWriteSwitch&) = delete;
  bool Ok() const { return ok_; }

 private:
  acad::AcDbObject* object_;
  qorString downgradeLabel_;
  bool upgraded_ = false;
  bool ok_ = true;
};

// The free forms of the transaction support and the diagnostics: nothing (an
// empty array, 0) without a list or a document.
acad::AcDbObjectIdArray _ObjectCacheGetTransactionEntityIds(acad::AcApDocument* document);
void _ObjectCacheEndLongTransaction(acad::AcApDocument* document, const acad::AcDbObjectIdArray& ids);
void _ObjectCacheForgetTransactionObjects(acad::AcApDocument* document);
int _ObjectCacheCountObjects(acad::AcDbDatabase* database);
void _ObjectCacheCollectObjects(acad::AcDbDatabase* database, const TAcadOpenObjList::TCollectCallback& callback);

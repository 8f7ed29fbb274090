// The host's database object: identity, open state, owner, erase state,
// extension dictionary, extended data, persistent reactors and filing.
//
// Open state as on the host: any number of readers or one writer; a new object
// is open for write until it is closed. A write open records undo, so that
// cancel() brings the object back as it was (see undoFiler).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/acad/DbDxfFiler.h"
#include "platform/acad/DbFiler.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/GiWorldDraw.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/RxObject.h"

namespace acad {

class AcDbObject;
class AcTransactionManager;
namespace detail {
// The host's own link of a reactor to an object whatever its open state (a
// leader to its annotation, an image to its definition), as the host does
// inside its classes; link false removes it. Marks nothing modified.
void linkReactor(AcDbObject* subject, AcDbObjectId reactor, bool link);
// One result-buffer item through a filer: its code, then its value by kind;
// the reader answers null when the code cannot be read.
void fileOutResbuf(AcDbDwgFiler* filer, const resbuf* item);
resbuf* fileInResbuf(AcDbDwgFiler* filer);
// The same as DXF groups: an item under its code (a point as x, y and z), and
// back from a group read (null for a code of no value kind).
void dxfOutResbuf(AcDbDxfFiler* filer, const resbuf* item);
resbuf* resbufOfDxfGroup(const DxfGroup& group);
// A module's image is about to go: every closed object of a database whose
// code the test says lies in it is replaced, under its own id, by one made by
// its class's registered constructor, or by a proxy keeping its filed data
// when that constructor lies in the image too. Answers how many were replaced.
int replaceObjectsOfCode(const std::function<bool(const AcDbObject*)>& inLeavingImage);
// The host's own change of an object whatever its open state (a field's
// owner taking the field's new text): one open for read elsewhere is written
// in place; the change counts as a modification of the object.
void hostChange(AcDbObject* object, const std::function<void(AcDbObject*)>& change);
// The objects in memory that no database holds: what a caller made and has
// neither appended nor deleted yet. A debugging aid of the host's kind, for
// finding objects a function leaves behind.
std::size_t objectsOutsideDatabases();
}  // namespace detail

class AcDbIdMapping;

enum OpenMode { kForRead = 0, kForWrite = 1, kForNotify = 2 };

class AcDbObject : public AcGiDrawable {
 public:
  ACAD_DECLARE_MEMBERS(AcDbObject)
  AcDbObject();
  ~AcDbObject() override;
  AcDbObject(const AcDbObject&) = delete;
  AcDbObject& operator=(const AcDbObject&) = delete;

  AcDbObjectId objectId() const;
  AcDbObjectId ownerId() const { return owner_; }
  ErrorStatus setOwnerId(AcDbObjectId owner);
  AcDbDatabase* database() const;
  void getAcDbHandle(AcDbHandle& handle) const { handle = objectId().handle(); }

  bool isReadEnabled() const { return readers_ > 0 || writer_; }
  bool isWriteEnabled() const { return writer_; }
  bool isNotifyEnabled() const { return notifiers_ > 0; }
  bool isErased() const;
  // Changed since it was opened for write (assertWriteEnabled with modification
  // recording was called).
  bool isModified() const { return modified_; }
  virtual bool isAProxy() const { return false; }

  // The host's assertions: an object that is not open as required stops the host,
  // as a fault of the caller. The first assertWriteEnabled with autoUndo of a
  // write open files the whole object for undo (its image).
  void assertReadEnabled() const;
  void assertWriteEnabled(bool autoUndo = true, bool recordModified = true);

  // Partial undo, the host's way for an object whose change touches a small
  // part of a large state: it asserts with autoUndo false and files into
  // undoFiler() what takes the change back, the address of its class first.
  // Each call begins one record; null outside a write open that records undo.
  // A cancel takes the records back newest first: the image through
  // dwgInFields, a partial record through applyPartialUndo with the class
  // read from it. A class reads its own records and hands others to its
  // parent; the base has none.
  AcDbDwgFiler* undoFiler();
  virtual ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj);
  // While a cancel reads undo records back.
  bool isUndoing() const { return undoing_; }

  ErrorStatus upgradeOpen();
  ErrorStatus downgradeOpen();
  ErrorStatus close();
  // Ends the open and discards what was changed since it was opened for write.
  ErrorStatus cancel();
  // Erase and the two clones go through the overrules of the object's class
  // (Overrule.h) before the host's own.
  ErrorStatus erase(bool erasing = true);
  // A copy in the owner's database: an entity is appended to an owner that is a
  // block record, any other object is added with the owner as its owner. What
  // the object owns (its extension dictionary, a dictionary's entries) is
  // copied with it, each through its own deepClone. The mapping receives the
  // pairs; the copy stays open for write for the caller, references among the
  // copies are the caller's to translate (AcDbDatabase::deepCloneObjects). An
  // object that is in the mapping already gives no copy.
  ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap, bool isPrimary = true) const;
  // A copy into the owner of another database: an entity into a block record,
  // taking its layer along (found by name, or copied), a symbol table record
  // into its table as the mapping's duplicate-record rule says, what a copy
  // owns with that copy as owner; other primary copies eWrongObjectType.
  ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap, bool isPrimary = true) const;

  ErrorStatus createExtensionDictionary();
  AcDbObjectId extensionDictionary() const { return extensionDictionary_; }
  // Erases the extension dictionary when it is empty and forgets it.
  ErrorStatus releaseExtensionDictionary();

  // A copy of the extended data of the application (all applications for null),
  // beginning with its 1001 item; null when it has none. The caller frees it with
  // acutRelRb.
  resbuf* xData(const wchar_t* regappName = nullptr) const;
  // Replaces the data of every application named by a 1001 item of the chain; an
  // application followed by no items loses its data. An application that is not
  // in the database's application table gives eRegappIdNotFound and changes
  // nothing; so does data beyond the host's 16 KB per object, all applications
  // together (eXdataSizeExceeded).
  ErrorStatus setXData(const resbuf* xdata);

  ErrorStatus addPersistentReactor(AcDbObjectId reactor);
  ErrorStatus removePersistentReactor(AcDbObjectId reactor);
  const std::vector<AcDbObjectId>& persistentReactors() const { return reactors_; }

  // The base data: owner, extension dictionary, reactors, extended data. Classes
  // file their own fields after it.
  virtual ErrorStatus dwgInFields(AcDbDwgFiler* filer);
  virtual ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const;
  // The DXF form of the base data: handle, reactors, extension dictionary and
  // owner. Classes write their subclass marker and groups after it.
  virtual ErrorStatus dxfInFields(AcDbDxfFiler* filer);
  virtual ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const;

  // Gives this object's identity (id, handle, owner, reactors; extended data
  // and extension dictionary when kept) to a new object that is in no
  // database. The new object takes this one's place, open for write; this one
  // leaves the database and the call answers eObjectToBeDeleted: the caller
  // deletes it.
  ErrorStatus handOverTo(AcDbObject* newObject, bool keepXData = true, bool keepExtDict = true);

  // A new object of the same class with the same fields (through filing), not in
  // a database; null when the class does not allow it (proxies without the
  // cloning flag).
  virtual AcDbObject* clone() const;

 protected:
  // Hooks of derived classes: an erase the class refuses, an open for write it
  // refuses (an entity on a locked layer).
  virtual ErrorStatus subErase(bool /*erasing*/) { return eOk; }
  virtual ErrorStatus subOpenForWrite() { return eOk; }
  // Before the identity goes to the new object: a refusal stops the hand-over.
  // Classes that own objects of their own let go of them here.
  virtual ErrorStatus subHandOverTo(AcDbObject* /*newObject*/) { return eOk; }
  // The object has just become resident (appended, or handed an identity):
  // objects it owns that are not resident yet follow it into the database.
  virtual void becameResident() {}
  // The host's own clones, which the overrules' base implementations reach.
  virtual ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                   bool isPrimary) const;
  virtual ErrorStatus subWblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                     bool isPrimary) const;

 private:
  friend class AcDbDatabase;
  friend class AcDbDictionary;
  friend class AcDbSymbolTable;
  friend class AcDbBlockTableRecord;
  friend class AcDbGroup;
  friend class AcDbEntity;
  friend void detail::linkReactor(AcDbObject* subject, AcDbObjectId reactor, bool link);
  friend void detail::hostChange(AcDbObject* object, const std::function<void(AcDbObject*)>& change);
  friend ErrorStatus acdbOpenAcDbObject(AcDbObject*&, AcDbObjectId, OpenMode, bool);
  friend class AcDbObjectOverrule;
  friend class AcTransactionManager;
  friend int detail::replaceObjectsOfCode(const std::function<bool(const AcDbObject*)>& inLeavingImage);
  // The host's own erase, past the overrules.
  ErrorStatus eraseObject(bool erasing);
  // A write open begins: nothing recorded yet.
  void beginUndo();
  // Before a change: the image, unless this write open has one already.
  void recordUndo();
  void takeUndoImage();
  void endWrite(bool keep);
  // The changes that write opens made while a transaction held the object,
  // taken back (its abort) or forgotten (its end).
  void takeBackHeldChanges();
  void forgetHeldChanges();
  // Ends one open of any mode; a write open keeps or discards its changes.
  ErrorStatus endOpen(bool keepChanges);

  struct XData {
    std::wstring application;
    resbuf* chain = nullptr;  // the items after the 1001 item
  };

  // What every open and close reads comes first, so that it takes one cache
  // line of the object: a read of many objects is bound by their memory.
  detail::IdStub* stub_ = nullptr;
  AcDbObjectId owner_;
  AcDbObjectId extensionDictionary_;
  int readers_ = 0;
  int notifiers_ = 0;
  bool writer_ = true;  // a new object is open for write
  bool modified_ = false;
  // The entity's graphics changed since it was opened (AcDbEntity).
  bool modifiedGraphics_ = false;
  bool recordsUndo_ = false;  // opened (or upgraded) for write
  bool hasUndoImage_ = false;
  bool undoing_ = false;
  bool erasedAtOpen_ = false;
  // This write open's undo records, oldest first.
  struct UndoRecord {
    std::unique_ptr<MemoryFiler> filer;
    bool image = false;
  };
  std::vector<UndoRecord> undo_;
  // Reads the records back, newest first, and gives the object the erase
  // state it had before them.
  void replayUndo(std::vector<UndoRecord>& records, bool erasedBefore);
  // The records of the write opens that ended while a transaction held the
  // object (a downgrade keeps the object in the transaction), oldest first,
  // and the erase state before the first of them: an abort takes them back.
  std::vector<UndoRecord> heldUndo_;
  bool erasedWhenHeld_ = false;
  std::vector<AcDbObjectId> reactors_;
  std::vector<XData> xdata_;
  // The transaction manager that holds the object and how many of its
  // transactions' entries do; a second manager's holds are kept by it.
  const AcTransactionManager* heldBy_ = nullptr;
  int heldCount_ = 0;
};

// Opens the object of the id. Erased objects are refused (eWasErased) unless
// openErased is set. Read on an object open for write gives eWasOpenForWrite,
// write on one open for read eWasOpenForRead, as on the host.
ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, OpenMode mode, bool openErased = false);

// Typed form: an object of another class is closed again and gives
// eNotThatKindOfClass.
template <class T>
ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, OpenMode mode, bool openErased = false) {
  object = nullptr;
  AcDbObject* opened = nullptr;
  const ErrorStatus status = acdbOpenAcDbObject(opened, id, mode, openErased);
  if (status != eOk) return status;
  if (T* typed = T::cast(opened)) {
    object = typed;
    return eOk;
  }
  opened->close();
  return eNotThatKindOfClass;
}

}  // namespace acad

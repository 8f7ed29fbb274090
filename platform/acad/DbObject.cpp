/*
 * Runs the life of a database object: opening, changing, undoing, erasing, filing, copying and
 * replacing it. acdbOpenAcDbObject grants readers, one writer or notifiers, and a write open
 * starts an undo record. Changing methods call recordUndo before they touch a field, then set
 * modified_; endWrite reads the records back on a cancel, or notifies the database of a kept
 * change and passes the records on to a transaction holding the object. Filing is shared:
 * dwgOutFields and dwgInFields carry undo images and clones as well as plain filing, so the two
 * must agree field by field.
 */
#include "platform/acad/DbObject.h"

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/HostText.h"
#include "platform/win/CodePage.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbObject, L"AcDbObject")

namespace {
// Every AcDbObject from its constructor to its destructor; the lock guards the set, so objects may
// be made and deleted on several threads.
struct LiveObjects {
  std::mutex lock;
  std::unordered_set<const AcDbObject*> objects;
};
LiveObjects& liveObjects() {
  static LiveObjects* live = new LiveObjects;  // outlives every static object
  return *live;
}
}  // namespace

// Walks all live objects under the lock and counts those without a database, which includes one
// that gave its identity away in handOverTo and still waits for its delete.
std::size_t detail::objectsOutsideDatabases() {
  LiveObjects& live = liveObjects();
  std::lock_guard<std::mutex> guard(live.lock);
  std::size_t count = 0;
  for (const AcDbObject* object : live.objects)
    if (!object->database()) ++count;
  return count;
}

AcDbObject::AcDbObject() {
  LiveObjects& live = liveObjects();
  std::lock_guard<std::mutex> guard(live.lock);
  live.objects.insert(this);
}

// The chains in xdata_ are raw pointers owned by the object, so they are released here. The
// address must leave the live set too, or objectsOutsideDatabases would read a deleted object.
AcDbObject::~AcDbObject() {
  for (XData& data : xdata_) acutRelRb(data.chain);
  LiveObjects& live = liveObjects();
  std::lock_guard<std::mutex> guard(live.lock);
  live.objects.erase(this);
}

AcDbObjectId AcDbObject::objectId() const { return AcDbObjectId(stub_); }

// The stub is the object's link to its database: null before the object is added and again after
// handOverTo. Other methods test database() to tell a resident object from a loose one.
AcDbDatabase* AcDbObject::database() const { return stub_ ? stub_->database : nullptr; }

// The erase flag lives in the stub, not in the object, so filed images do not carry it and undo
// has to restore it separately.
bool AcDbObject::isErased() const { return stub_ && stub_->erased; }

ErrorStatus AcDbObject::setOwnerId(AcDbObjectId owner) {
  assertWriteEnabled();
  owner_ = owner;
  return eOk;
}

void AcDbObject::assertReadEnabled() const {
  if (!isReadEnabled()) acrx_abort(L"%ls: not open for read", isA() ? isA()->name().c_str() : L"AcDbObject");
}

// The image is taken before this returns, so callers must assert first and change fields after; an
// assert made after the change would file the changed state as the one to restore.
void AcDbObject::assertWriteEnabled(bool autoUndo, bool recordModified) {
  if (!writer_) acrx_abort(L"%ls: not open for write", isA() ? isA()->name().c_str() : L"AcDbObject");
  if (autoUndo) recordUndo();
  if (recordModified) modified_ = modifiedGraphics_ = true;
}

namespace {

// The host files an object for undo at its first change. Classes of modules,
// the dictionary, the block record and the curves that drawings hold by the
// ten thousand (line, circle, arc, light-weight polyline) assert before every
// change, as the host requires; the stand-in's other classes do not all, so
// theirs is filed at the open. A walk that opens every element for write and
// changes few of them then copies only those.
bool imageAtFirstChange(const AcDbObject* object) {
  const AcRxClass* rxClass = object->isA();
  return rxClass && (!rxClass->appName().empty() || rxClass == AcDbDictionary::desc() ||
                     rxClass == AcDbBlockTableRecord::desc() || rxClass == AcDbPolyline::desc() ||
                     rxClass == AcDbLine::desc() || rxClass == AcDbCircle::desc() || rxClass == AcDbArc::desc());
}

}  // namespace

// Starts a fresh record for one write open, from an open or an upgrade. The erase state is noted
// here because no record holds it. Classes that do not wait for their first change are filed at
// once.
void AcDbObject::beginUndo() {
  undo_.clear();
  hasUndoImage_ = false;
  recordsUndo_ = true;
  erasedAtOpen_ = isErased();
  if (!imageAtFirstChange(this)) takeUndoImage();
}

// Does nothing in three cases: a new object, which has no earlier state to return to; an open that
// has its image already; and a replay, where dwgInFields calls this and a new record would grow
// the vector being walked.
void AcDbObject::recordUndo() {
  if (recordsUndo_ && !hasUndoImage_ && !undoing_) takeUndoImage();
}

// dwgOutFields is virtual, so the image holds the fields that derived classes file as well as the
// base data. A field a class leaves out of its filing does not come back on cancel.
void AcDbObject::takeUndoImage() {
  auto image = std::make_unique<MemoryFiler>(database(), kUndoFiler);
  dwgOutFields(image.get());
  undo_.push_back(UndoRecord{std::move(image), true});
  hasUndoImage_ = true;
}

// The object keeps ownership of the returned filer. The pointer holds until the open ends or, once
// an image exists, until the next call, which may drop that record.
AcDbDwgFiler* AcDbObject::undoFiler() {
  if (!writer_ || !recordsUndo_ || undoing_) return nullptr;
  // After the image a partial record would restore nothing the image does
  // not: the last one is written over.
  if (hasUndoImage_ && !undo_.back().image) undo_.pop_back();
  // Example: partial records P1 and P2, an image I, then P3 give P1, P2, I, P3; a further call
  // replaces P3 by P4. Replay runs P4, I, P2, P1: the image restores the state after P2, and the
  // two older records take back the rest.
  undo_.push_back(UndoRecord{std::make_unique<MemoryFiler>(database(), kUndoFiler), false});
  return undo_.back().filer.get();
}

ErrorStatus AcDbObject::applyPartialUndo(AcDbDwgFiler* /*undoFiler*/, AcRxClass* /*classObj*/) {
  return eWrongObjectType;
}

// Each record undoes the change made just after it was filed, so only the order newest to oldest
// leads back to the start. The records are used up: their bytes are taken and the list is cleared.
void AcDbObject::replayUndo(std::vector<UndoRecord>& records, bool erasedBefore) {
  const bool wasWriter = writer_;
  writer_ = true;  // reading the records back is a write
  // Stops recordUndo and undoFiler from adding records while the fields are read back.
  undoing_ = true;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    MemoryFiler reader(database(), record->filer->takeBytes(), kUndoFiler);
    if (record->image) {
      dwgInFields(&reader);
    } else {
      // A partial record starts with the address of the class that filed it. It is read here, so
      // applyPartialUndo finds the reader already past it.
      void* classObj = nullptr;
      reader.readAddress(&classObj);
      applyPartialUndo(&reader, static_cast<AcRxClass*>(classObj));
    }
  }
  records.clear();
  undoing_ = false;
  // Reset last and straight in the stub, since the erase flag is in none of the records.
  if (stub_) stub_->erased = erasedBefore;
  writer_ = wasWriter;
}

// Ends a write open. keep false takes back what the open recorded.
void AcDbObject::endWrite(bool keep) {
  writer_ = false;
  if (!keep && recordsUndo_) {
    replayUndo(undo_, erasedAtOpen_);
  } else if (keep && modified_ && database()) {
    // The host tells its reactors with the object readable.
    ++readers_;
    database()->notifyModified(this);
    --readers_;
  }
  // A kept change can still be taken back by the transaction that holds the object, so its records
  // move to heldUndo_ and are not dropped.
  if (keep && heldBy_ && recordsUndo_ && !undo_.empty()) {
    // Only the first write open sets the erase state to return to. With records A from a first
    // open and B from a second, the list is A, B; an abort replays B, then A, then restores the
    // state from before A.
    if (heldUndo_.empty()) erasedWhenHeld_ = erasedAtOpen_;
    for (UndoRecord& record : undo_) heldUndo_.push_back(std::move(record));
  }
  undo_.clear();
  recordsUndo_ = hasUndoImage_ = false;
  modified_ = modifiedGraphics_ = false;
}

void AcDbObject::takeBackHeldChanges() {
  if (!heldUndo_.empty() && database()) replayUndo(heldUndo_, erasedWhenHeld_);
}

void AcDbObject::forgetHeldChanges() { heldUndo_.clear(); }

// The object pointer is set only on success and is null after every refusal. Checks run from the
// id to the object to its open state, and a refused open leaves counts and flags as they were.
ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, OpenMode mode, bool openErased) {
  object = nullptr;
  if (id.isNull()) return eNullObjectId;
  AcDbObject* target = detail::objectOf(id);
  if (!target) return eInvalidObject;
  if (target->isErased() && !openErased) return eWasErased;
  switch (mode) {
    case kForRead:
      if (target->writer_) return eWasOpenForWrite;
      ++target->readers_;
      target->modified_ = target->modifiedGraphics_ = false;
      break;
    case kForWrite: {
      if (target->writer_) return eWasOpenForWrite;
      if (target->readers_ > 0) return eWasOpenForRead;
      // The class may refuse, so it is asked before any state changes.
      const ErrorStatus refused = target->subOpenForWrite();
      if (refused != eOk) return refused;
      // Set before beginUndo, which may file the whole object at once: the filing then runs on an
      // object that counts as readable.
      target->writer_ = true;
      target->modified_ = target->modifiedGraphics_ = false;
      target->beginUndo();
      break;
    }
    // A notify open conflicts with nothing: it is granted beside readers and beside a writer.
    case kForNotify:
      ++target->notifiers_;
      break;
    default:
      return eInvalidInput;
  }
  object = target;
  return eOk;
}

// Turns the caller's read open into the write open, so it must be the only one: with readers_ at 2
// the other reader would see the object change under it. If the class refuses, the read open stays
// as it was.
ErrorStatus AcDbObject::upgradeOpen() {
  if (writer_) return eWasOpenForWrite;
  if (readers_ == 0) return eNotOpenForRead;
  if (readers_ > 1) return eHadMultipleReaders;
  const ErrorStatus refused = subOpenForWrite();
  if (refused != eOk) return refused;
  readers_ = 0;
  writer_ = true;
  modified_ = false;
  beginUndo();
  return eOk;
}

// Ends the write open as a close would, with notification, and leaves one reader. A later cancel
// ends only that read open and no longer takes the changes back.
ErrorStatus AcDbObject::downgradeOpen() {
  if (!writer_) return readers_ > 0 ? eWasOpenForRead : eNotOpenForWrite;
  if (!database()) return eNotInDatabase;
  endWrite(true);
  readers_ = 1;
  return eOk;
}

// Ends a single open, the strongest first: writer, then reader, then notifier. An object in no
// database cannot be closed; whoever made it adds it or deletes it.
ErrorStatus AcDbObject::endOpen(bool keepChanges) {
  if (!database()) return eNotInDatabase;
  if (writer_) {
    endWrite(keepChanges);
  } else if (readers_ > 0) {
    --readers_;
  } else if (notifiers_ > 0) {
    --notifiers_;
  } else {
    return eNotOpenForRead;
  }
  return eOk;
}

ErrorStatus AcDbObject::close() { return endOpen(true); }

ErrorStatus AcDbObject::cancel() { return endOpen(false); }

// Erasing only sets a flag in the stub; the object stays in memory and can be unerased. Erasing
// twice gives eWasErased, while unerasing a live object is accepted as done already.
ErrorStatus AcDbObject::eraseObject(bool erasing) {
  if (!writer_) return eNotOpenForWrite;
  if (!stub_ || !stub_->database) return eNotInDatabase;
  if (stub_->erased == erasing) return erasing ? eWasErased : eOk;
  recordUndo();
  const ErrorStatus refused = subErase(erasing);
  if (refused != eOk) return refused;
  // The flag changes after the class has agreed and before the database is told, so those notified
  // see the new state.
  stub_->erased = erasing;
  modified_ = true;
  database()->notifyErased(this, erasing);
  return eOk;
}

// Extension dictionary

ErrorStatus AcDbObject::createExtensionDictionary() {
  if (!writer_) return eNotOpenForWrite;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  // An erased dictionary does not count as present: a new one takes its place and its id
  // overwrites the old one.
  if (!extensionDictionary_.isNull() && !extensionDictionary_.isErased()) return eAlreadyHasExtensionDictionary;
  recordUndo();
  auto* dictionary = new AcDbDictionary;
  AcDbObjectId id;
  const ErrorStatus status = db->addAcDbObject(id, dictionary);
  if (status != eOk) {
    // The database did not take the dictionary, so it is still ours to delete.
    delete dictionary;
    return status;
  }
  // A new object is open for write, which setOwnerId demands; the owner must therefore be set
  // before the close.
  dictionary->setOwnerId(objectId());
  dictionary->close();
  modified_ = true;
  extensionDictionary_ = id;
  return eOk;
}

ErrorStatus AcDbObject::releaseExtensionDictionary() {
  if (!writer_) return eNotOpenForWrite;
  if (extensionDictionary_.isNull()) return eOk;
  recordUndo();
  AcDbDictionary* dictionary = nullptr;
  ErrorStatus status = acdbOpenObject(dictionary, extensionDictionary_, kForWrite);
  // The dictionary was erased by other means, so only the id is left to forget.
  if (status == eWasErased) {
    extensionDictionary_ = AcDbObjectId::kNull;
    modified_ = true;
    return eOk;
  }
  if (status != eOk) return status;
  // A dictionary with entries is kept, and so is the link to it; the caller has to empty it first.
  if (dictionary->numEntries() > 0) {
    dictionary->close();
    return eContainerNotEmpty;
  }
  dictionary->erase();
  dictionary->close();
  extensionDictionary_ = AcDbObjectId::kNull;
  modified_ = true;
  return eOk;
}

// Extended data

resbuf* AcDbObject::xData(const wchar_t* regappName) const {
  // The answer is one joined list: application A with two items and B with one come back as A, a1,
  // a2, B, b1. All five items are copies, so the caller may change or free them without touching
  // the object.
  resbuf* head = nullptr;
  resbuf* tail = nullptr;
  for (const XData& data : xdata_) {
    if (regappName && hostCompareNoCase(data.application, regappName) != 0) continue;
    resbuf* name = acutNewRb(kXdRegAppName);
    acutNewString(data.application.c_str(), name->resval.rstring);
    name->rbnext = acutCopyRb(data.chain);
    if (tail)
      tail->rbnext = name;
    else
      head = name;
    tail = acutLastRb(name);
  }
  return head;
}

namespace {

// What one item of extended data takes of the host's limit: its group code
// (2 bytes) and its value; texts by their bytes in the file (UTF-8) and a
// 2-byte length.
constexpr size_t kXdataSizeLimit = 16383;
constexpr size_t kXdAppNameSize = 2 + 8;  // the application's code and handle

// Sizes follow the kind of the value, not the memory it takes here: a point counts 26 bytes and a
// real 10.
size_t xdataItemSize(const resbuf* item) {
  switch (resbufValueKind(item->restype)) {
    case ResValueKind::kString: {
      // The text's length in UTF-8, counted without making the text: an
      // ASCII text (nearly all) is as long as it is wide.
      const wchar_t* text = item->resval.rstring;
      if (!text) return 2 + 2;
      size_t length = 0;
      while (text[length] && static_cast<unsigned>(text[length]) < 0x80) ++length;
      // L"Wall" ends here with length 4 and counts 2 + 2 + 4 = 8 bytes.
      if (!text[length]) return 2 + 2 + length;
      return 2 + 2 +
             static_cast<size_t>(win::WideCharToMultiByte(win::CP_UTF8, 0, text, static_cast<int>(std::wcslen(text)),
                                                          nullptr, 0, nullptr, nullptr));
    }
    case ResValueKind::kPoint:
      return 2 + 24;
    case ResValueKind::kReal:
      return 2 + 8;
    case ResValueKind::kShort:
      return 2 + 2;
    case ResValueKind::kLong:
      return 2 + 4;
    default:
      return 2 + 1;
  }
}

// Expects the items after the application's name; the name itself is charged through
// kXdAppNameSize.
size_t xdataSize(const resbuf* chain) {
  size_t size = 0;
  for (const resbuf* item = chain; item; item = item->rbnext) size += xdataItemSize(item);
  return size;
}

}  // namespace

// Works in two passes over the chain: the first checks names and total size without changing
// anything, the second writes. A refusal thus leaves both the object and its undo record
// untouched.
ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
  if (!writer_) return eNotOpenForWrite;
  // The chain must open with an application, because the loops below take each stretch up to the
  // next name as that application's items.
  if (!xdata || xdata->restype != kXdRegAppName || !xdata->resval.rstring) return eInvalidInput;
  AcDbDatabase* db = database();
  // Every application of the chain must be registered before anything changes.
  if (db) {
    // If the table cannot be reached, no name counts as registered.
    auto* regApps = AcDbSymbolTable::cast(detail::objectOf(db->regAppTableId()));
    for (const resbuf* item = xdata; item; item = item->rbnext)
      if (item->restype == kXdRegAppName && (!item->resval.rstring || !regApps || !regApps->has(item->resval.rstring)))
        return eRegappIdNotFound;
  }
  // The host's limit over all applications of the object, after the change.
  // An object carries few applications: a list compared without case does.
  struct AppSize {
    // Views into xdata_ and the caller's chain; they hold because neither changes before the total
    // has been checked.
    std::wstring_view application;
    size_t size;
  };
  std::vector<AppSize> sizes;
  sizes.reserve(xdata_.size() + 1);
  const auto sizeOf = [&sizes](std::wstring_view application) {
    return std::find_if(sizes.begin(), sizes.end(),
                        [&](const AppSize& known) { return hostCompareNoCase(known.application, application) == 0; });
  };
  for (const XData& data : xdata_) {
    const auto known = sizeOf(data.application);
    if (known == sizes.end())
      sizes.push_back({data.application, xdataSize(data.chain)});
    else
      known->size = xdataSize(data.chain);
  }
  for (const resbuf* item = xdata; item;) {
    const resbuf* end = item->rbnext;
    while (end && end->restype != kXdRegAppName) end = end->rbnext;
    size_t size = 0;
    for (const resbuf* value = item->rbnext; value != end; value = value->rbnext) size += xdataItemSize(value);
    // An application named twice in the chain counts with its last stretch only, just as the
    // second pass lets the later stretch replace the earlier one.
    const auto known = sizeOf(item->resval.rstring);
    if (known == sizes.end()) {
      if (size) sizes.push_back({item->resval.rstring, size});
    } else if (size) {
      known->size = size;
    } else {
      sizes.erase(known);
    }
    item = end;
  }
  // Example: the object holds A with 100 bytes and B with 50, and the chain gives A 40 bytes and
  // names B without items. B's entry is gone, so the total is 10 + 40 = 50, down from 170.
  size_t total = 0;
  for (const AppSize& known : sizes) total += kXdAppNameSize + known.size;
  if (total > kXdataSizeLimit) return eXdataSizeExceeded;
  // Recorded only once every check has passed, and before the first old item is reused, since the
  // writing below overwrites the old chain in place.
  recordUndo();

  for (const resbuf* item = xdata; item;) {
    const std::wstring_view application = item->resval.rstring;
    const resbuf* first = item->rbnext;
    const resbuf* end = first;
    while (end && end->restype != kXdRegAppName) end = end->rbnext;
    auto it = std::find_if(xdata_.begin(), xdata_.end(),
                           [&](const XData& data) { return hostCompareNoCase(data.application, application) == 0; });
    // Copy the items of this application only, into the application's old
    // items as far as they go: data that grows item by item is not made anew
    // at every write.
    resbuf* spare = it != xdata_.end() ? it->chain : nullptr;
    resbuf* chain = nullptr;
    resbuf** tail = &chain;
    for (const resbuf* value = first; value != end; value = value->rbnext) {
      resbuf* copy = spare;
      wchar_t* oldText = nullptr;
      if (copy) {
        spare = spare->rbnext;
        // The old text is set aside before resval is overwritten, or its buffer would be lost. It
        // is either used again or deleted below.
        if (resbufValueKind(copy->restype) == ResValueKind::kString) oldText = copy->resval.rstring;
        copy->restype = value->restype;
        copy->rbnext = nullptr;
      } else {
        copy = acutNewRb(value->restype);
      }
      // For a text this copies the caller's pointer too; the branch below must replace it, or two
      // chains would own one buffer.
      copy->resval = value->resval;
      if (resbufValueKind(value->restype) == ResValueKind::kString) {
        const wchar_t* text = value->resval.rstring ? value->resval.rstring : L"";
        const size_t length = std::wcslen(text);
        // The present text's length is the room the buffer is known to have: L"Wall" fits over
        // L"Door12", 5 characters with the terminator. The reverse gets a new buffer.
        if (oldText && std::wcslen(oldText) >= length) {
          std::wmemcpy(oldText, text, length + 1);
          copy->resval.rstring = oldText;
          oldText = nullptr;
        } else {
          acutNewString(text, copy->resval.rstring);
        }
      }
      // Still set when the text was too long for the buffer or the item is no longer a text; null
      // otherwise.
      delete[] oldText;
      *tail = copy;
      tail = &copy->rbnext;
    }
    // What is left when the old chain was longer than the new one. The chain pointer in xdata_ may
    // point at freed items until the next lines replace it or remove the entry, so nothing may
    // read it in between.
    acutRelRb(spare);
    if (it != xdata_.end()) {
      if (chain)
        it->chain = chain;
      else
        xdata_.erase(it);
    } else if (chain) {
      // Only a chain with items gets an entry, so xdata_ holds no application without data.
      xdata_.push_back(XData{std::wstring(application), chain});
    }
    item = end;
  }
  modified_ = true;
  return eOk;
}

// Persistent reactors

ErrorStatus AcDbObject::addPersistentReactor(AcDbObjectId reactor) {
  if (!writer_) return eNotOpenForWrite;
  if (reactor.isNull()) return eNullObjectId;
  recordUndo();
  // A reactor already in the list is not added twice, though the call still succeeds and marks the
  // object modified.
  if (std::find(reactors_.begin(), reactors_.end(), reactor) == reactors_.end()) reactors_.push_back(reactor);
  modified_ = true;
  return eOk;
}

ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId reactor) {
  if (!writer_) return eNotOpenForWrite;
  auto it = std::find(reactors_.begin(), reactors_.end(), reactor);
  // An unknown reactor is answered before anything is recorded or marked.
  if (it == reactors_.end()) return eKeyNotFound;
  recordUndo();
  reactors_.erase(it);
  modified_ = true;
  return eOk;
}

// Filing

namespace detail {

// The code goes first because fileInResbuf derives the kind of the value from it. A null text is
// written as an empty one and comes back empty; an item of no value kind is its code alone.
void fileOutResbuf(AcDbDwgFiler* filer, const resbuf* item) {
  filer->writeInt16(item->restype);
  switch (resbufValueKind(item->restype)) {
    case ResValueKind::kString:
      filer->writeString(item->resval.rstring ? item->resval.rstring : L"");
      break;
    case ResValueKind::kPoint:
      filer->writePoint3d(item->resval.rpoint);
      break;
    case ResValueKind::kReal:
      filer->writeDouble(item->resval.rreal);
      break;
    case ResValueKind::kShort:
      filer->writeInt16(item->resval.rint);
      break;
    case ResValueKind::kLong:
      filer->writeInt32(item->resval.rlong);
      break;
    case ResValueKind::kNone:
      break;
  }
}

// The caller owns the item. Only an unreadable code gives null; a failure in the value shows in
// the filer's status, which dwgInFields tests before it reads on.
resbuf* fileInResbuf(AcDbDwgFiler* filer) {
  int16_t code = 0;
  if (filer->readInt16(&code) != eOk) return nullptr;
  resbuf* item = acutNewRb(code);
  switch (resbufValueKind(code)) {
    case ResValueKind::kString: {
      std::wstring text;
      filer->readString(&text);
      acutNewString(text.c_str(), item->resval.rstring);
      break;
    }
    case ResValueKind::kPoint:
      filer->readPoint3d(item->resval.rpoint);
      break;
    case ResValueKind::kReal:
      filer->readDouble(&item->resval.rreal);
      break;
    case ResValueKind::kShort:
      filer->readInt16(&item->resval.rint);
      break;
    case ResValueKind::kLong: {
      int32_t value = 0;
      filer->readInt32(&value);
      item->resval.rlong = value;
      break;
    }
    case ResValueKind::kNone:
      break;
  }
  return item;
}

// Unlike fileOutResbuf, an item of no value kind leaves nothing behind, not even its code.
void dxfOutResbuf(AcDbDxfFiler* filer, const resbuf* item) {
  switch (resbufValueKind(item->restype)) {
    case ResValueKind::kString:
      filer->writeString(item->restype, item->resval.rstring ? item->resval.rstring : L"");
      break;
    case ResValueKind::kPoint:
      filer->writePoint3d(item->restype, {item->resval.rpoint[0], item->resval.rpoint[1], item->resval.rpoint[2]});
      break;
    case ResValueKind::kReal:
      filer->writeDouble(item->restype, item->resval.rreal);
      break;
    case ResValueKind::kShort:
      filer->writeInt16(item->restype, item->resval.rint);
      break;
    case ResValueKind::kLong:
      filer->writeInt32(item->restype, item->resval.rlong);
      break;
    case ResValueKind::kNone:
      break;
  }
}

// The caller owns the item. The group's integer is narrowed to the width of its kind, short or 32
// bits.
resbuf* resbufOfDxfGroup(const DxfGroup& group) {
  const ResValueKind kind = resbufValueKind(static_cast<short>(group.code));
  if (kind == ResValueKind::kNone) return nullptr;
  resbuf* item = acutNewRb(group.code);
  if (kind == ResValueKind::kString) acutNewString(group.text.c_str(), item->resval.rstring);
  if (kind == ResValueKind::kPoint) {
    item->resval.rpoint[0] = group.point.x;
    item->resval.rpoint[1] = group.point.y;
    item->resval.rpoint[2] = group.point.z;
  }
  if (kind == ResValueKind::kReal) item->resval.rreal = group.real;
  if (kind == ResValueKind::kShort) item->resval.rint = static_cast<short>(group.integer);
  if (kind == ResValueKind::kLong) item->resval.rlong = static_cast<int32_t>(group.integer);
  return item;
}

}  // namespace detail

// The order here is the format: a field added, dropped or moved must change in dwgInFields the
// same way, or undo and clone read the wrong values.
ErrorStatus AcDbObject::dwgOutFields(AcDbDwgFiler* filer) const {
  filer->writeSoftPointerId(owner_);
  filer->writeHardOwnershipId(extensionDictionary_);
  writeIdList(filer, &AcDbDwgFiler::writeSoftPointerId, reactors_);
  filer->writeUInt32(static_cast<uint32_t>(xdata_.size()));
  for (const XData& data : xdata_) {
    filer->writeString(data.application);
    // The chain is counted first, since the reader needs the number of items before them.
    uint32_t count = 0;
    for (const resbuf* item = data.chain; item; item = item->rbnext) ++count;
    filer->writeUInt32(count);
    for (const resbuf* item = data.chain; item; item = item->rbnext) detail::fileOutResbuf(filer, item);
  }
  return filer->filerStatus();
}

// Counts read from a filer are trusted only as far as the filer can deliver:
// every loop stops at the first failure, so a damaged count cannot run long.
ErrorStatus AcDbObject::dwgInFields(AcDbDwgFiler* filer) {
  // Reading fields into an object open for write changes it (not while an undo reads its records).
  recordUndo();
  filer->readSoftPointerId(&owner_);
  filer->readHardOwnershipId(&extensionDictionary_);
  readIdList(filer, &AcDbDwgFiler::readSoftPointerId, reactors_);
  // The old chains are freed before the list is cleared, because XData does not free its own.
  for (XData& data : xdata_) acutRelRb(data.chain);
  xdata_.clear();
  // Starts at zero, so a count that cannot be read means no rounds of the loop.
  uint32_t applications = 0;
  filer->readUInt32(&applications);
  for (uint32_t a = 0; a < applications && filer->filerStatus() == eOk; ++a) {
    XData data;
    filer->readString(&data.application);
    uint32_t items = 0;
    filer->readUInt32(&items);
    resbuf** tail = &data.chain;
    for (uint32_t i = 0; i < items && filer->filerStatus() == eOk; ++i) {
      resbuf* item = detail::fileInResbuf(filer);
      if (!item) break;
      *tail = item;
      tail = &item->rbnext;
    }
    // XData has no destructor, so this copy simply takes over the chain. An application that got
    // no items is dropped, which keeps empty entries out of xdata_.
    if (data.chain) xdata_.push_back(data);
  }
  return filer->filerStatus();
}

// Code 330 serves both for reactors and for the owner; only the enclosing 102 pair tells them
// apart, so the owner must be written outside it. Extended data is not written here.
ErrorStatus AcDbObject::dxfOutFields(AcDbDxfFiler* filer) const {
  filer->writeObjectId(5, objectId());
  if (!reactors_.empty()) {
    filer->writeString(102, L"{ACAD_REACTORS");
    for (const AcDbObjectId& reactor : reactors_) filer->writeObjectId(330, reactor);
    filer->writeString(102, L"}");
  }
  if (!extensionDictionary_.isNull()) {
    filer->writeString(102, L"{ACAD_XDICTIONARY");
    filer->writeObjectId(360, extensionDictionary_);
    filer->writeString(102, L"}");
  }
  filer->writeObjectId(330, owner_);
  return filer->filerStatus();
}

// The groups before the first subclass marker; the handle is the reader's.
ErrorStatus AcDbObject::dxfInFields(AcDbDxfFiler* filer) {
  recordUndo();
  reactors_.clear();
  extensionDictionary_ = AcDbObjectId::kNull;
  owner_ = AcDbObjectId::kNull;
  // The 102 group being read. Example: 102 {ACAD_REACTORS, 330 A, 330 B, 102 }, 330 C gives the
  // reactors A and B and the owner C.
  enum { kNone, kReactors, kExtension, kOther } group = kNone;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    if (item.code == 102) {
      // Any other opening brace becomes kOther, so that a 330 inside an unfamiliar group is not
      // taken for the owner; a text without a brace in front, such as the closing one, ends the
      // group.
      group = item.text == L"{ACAD_REACTORS" ? kReactors
              : item.text == L"{ACAD_XDICTIONARY" ? kExtension
              : item.text.rfind(L"{", 0) == 0 ? kOther
                                              : kNone;
    } else if (item.code == 330 && group == kReactors) {
      if (!item.id.isNull()) reactors_.push_back(item.id);
    } else if (item.code == 360 && group == kExtension) {
      extensionDictionary_ = item.id;
    } else if (item.code == 330 && group == kNone) {
      owner_ = item.id;
    }
  }
  return filer->filerStatus();
}

// Success is answered with eObjectToBeDeleted, not eOk. All refusals, the class's own included,
// come before the first change, so both objects are then as before.
ErrorStatus AcDbObject::handOverTo(AcDbObject* newObject, bool keepXData, bool keepExtDict) {
  if (!newObject || newObject == this) return eInvalidInput;
  if (!writer_) return eNotOpenForWrite;
  if (!stub_ || !stub_->database) return eNotInDatabase;
  if (newObject->stub_) return eAlreadyInDb;
  const ErrorStatus refused = subHandOverTo(newObject);
  if (refused != eOk) return refused;
  detail::IdStub* stub = stub_;
  // The stub itself moves, so ids already held elsewhere lead to the new object from here on.
  stub->object = newObject;
  newObject->stub_ = stub;
  stub_ = nullptr;
  newObject->owner_ = owner_;
  newObject->reactors_ = reactors_;
  // The swap leaves the new object's former data here, to be freed with this object. Without
  // keepXData the old data stays and goes the same way.
  if (keepXData) std::swap(newObject->xdata_, xdata_);
  if (keepExtDict) newObject->extensionDictionary_ = std::exchange(extensionDictionary_, AcDbObjectId::kNull);
  newObject->writer_ = true;
  newObject->readers_ = 0;
  newObject->modified_ = true;
  // This object is out of the database now: no open state, no image to restore.
  writer_ = false;
  readers_ = 0;
  modified_ = false;
  undo_.clear();
  recordsUndo_ = hasUndoImage_ = false;
  // Called last, when the new object has its stub, owner and write state, so that its class can
  // bring owned objects into the database.
  newObject->becameResident();
  return eObjectToBeDeleted;
}

// Copies by filing into memory and reading back into a fresh object of the same class; only what
// the class files is copied. The caller owns the result, which is open for write and in no
// database.
AcDbObject* AcDbObject::clone() const {
  AcRxClass* rxClass = isA();
  auto* copy = rxClass ? AcDbObject::cast(rxClass->create()) : nullptr;
  if (!copy) return nullptr;
  MemoryFiler filer(database(), kCopyFiler);
  dwgOutFields(&filer);
  MemoryFiler reader(database(), filer.takeBytes(), kCopyFiler);
  if (copy->dwgInFields(&reader) != eOk) {
    delete copy;
    return nullptr;
  }
  // A copy belongs to nobody until it is added somewhere, and shares no
  // extension dictionary with its original.
  copy->owner_ = AcDbObjectId::kNull;
  copy->extensionDictionary_ = AcDbObjectId::kNull;
  return copy;
}

}  // namespace acad

namespace acad::detail {

// Linking twice or removing a missing link changes nothing. recordUndo has effect only within a
// write open that records, so a link made on a closed object is not taken back by a later cancel.
void linkReactor(AcDbObject* subject, AcDbObjectId reactor, bool link) {
  if (!subject || reactor.isNull()) return;
  subject->recordUndo();
  auto& reactors = subject->reactors_;
  const auto it = std::find(reactors.begin(), reactors.end(), reactor);
  if (link && it == reactors.end()) reactors.push_back(reactor);
  if (!link && it != reactors.end()) reactors.erase(it);
}

}  // namespace acad::detail

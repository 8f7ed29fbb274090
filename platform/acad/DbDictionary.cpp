/*
 * Maps names to object ids, sorted without regard to case, and owns the objects it names. Erasing
 * an object does not remove its entry: the entry stays in the map and is passed over by lookups,
 * counts, iteration and filing until something replaces it. Edits go through addEntry and
 * eraseEntry, which write an undo record before they touch the map, and applyPartialUndo plays
 * such a record backwards. The two readers fill the map directly, without undo records.
 */
#include "platform/acad/DbDictionary.h"

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbObjectAccess.h"
#include "platform/acad/HostText.h"

namespace acad {

ACAD_DEFINE_MEMBERS(AcDbDictionary, L"AcDbDictionary")

AcDbDictionary::Key::Key(std::wstring_view text) : size_(static_cast<std::uint32_t>(text.size())) {
  // A text of up to kInline characters sits in the key itself; a longer one gets an array of
  // exactly its size. No terminator is stored, so the text can be read only together with size_.
  if (size_ > kInline) {
    long_ = new wchar_t[size_];
    text.copy(long_, size_);
  } else {
    text.copy(inline_, size_);
  }
}

bool AcDbDictionary::Less::operator()(std::wstring_view a, std::wstring_view b) const {
  // Names that differ only in case are one key: "Plan" and "PLAN" find the same entry.
  return hostCompareNoCase(a, b) < 0;
}

AcDbDictionary::Entries::const_iterator AcDbDictionary::findLive(const wchar_t* key) const {
  // A null key and an entry whose object is erased both look like a missing one. Code that must
  // see erased entries asks entries_ directly.
  if (!key) return entries_.end();
  auto it = entries_.find(std::wstring_view(key));
  return it != entries_.end() && !it->second.isErased() ? it : entries_.end();
}

AcDbDictionary::Entries::const_iterator AcDbDictionary::findLive(AcDbObjectId id) const {
  // The map is sorted by name, so finding an id means walking it. The early return spares the walk
  // and keeps a null id from matching.
  if (id.isNull() || id.isErased()) return entries_.end();
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second == id) return it;
  return entries_.end();
}

ErrorStatus AcDbDictionary::getAt(const wchar_t* key, AcDbObjectId& id) const {
  assertReadEnabled();
  auto it = findLive(key);
  // The caller's id is left as it was when the key is missing.
  if (it == entries_.end()) return eKeyNotFound;
  id = it->second;
  return eOk;
}

ErrorStatus AcDbDictionary::getAt(const wchar_t* key, AcDbObject*& object, OpenMode mode) const {
  object = nullptr;
  AcDbObjectId id;
  const ErrorStatus status = getAt(key, id);
  return status != eOk ? status : acdbOpenAcDbObject(object, id, mode);
}

ErrorStatus AcDbDictionary::nameAt(AcDbObjectId id, std::wstring& key) const {
  assertReadEnabled();
  auto it = findLive(id);
  if (it == entries_.end()) return eKeyNotFound;
  key = it->first.str();
  return eOk;
}

bool AcDbDictionary::has(const wchar_t* key) const { return findLive(key) != entries_.end(); }
bool AcDbDictionary::has(AcDbObjectId id) const { return findLive(id) != entries_.end(); }

uint32_t AcDbDictionary::numEntries() const {
  uint32_t count = 0;
  // Erasing an object leaves the map alone, so its size is no answer: three entries with one
  // erased count as 2.
  for (const auto& entry : entries_)
    if (!entry.second.isErased()) ++count;
  return count;
}

std::wstring AcDbDictionary::anonymousKey() const {
  // With three entries the first try is "*A4", then "*A5" if that is taken. The search sees erased
  // entries too, so their names are not given out again. It must end, as the map holds finitely
  // many keys.
  for (size_t n = entries_.size() + 1;; ++n) {
    std::wstring key = L"*A" + std::to_wstring(n);
    if (entries_.find(key) == entries_.end()) return key;
  }
}

// The field order is a contract with applyPartialUndo, which reads the flag, the key and the id in
// this order; the class descriptor in front is what it is matched by. Without an undo filer
// nothing is recorded.
void AcDbDictionary::recordEntry(bool added, const std::wstring& key, AcDbObjectId id) {
  assertWriteEnabled(false);
  if (AcDbDwgFiler* filer = undoFiler()) {
    filer->writeAddress(desc());
    filer->writeBool(added);
    filer->writeString(key);
    filer->writeHardOwnershipId(id);
  }
}

void AcDbDictionary::addEntry(const std::wstring& key, AcDbObjectId id) {
  recordEntry(true, key, id);
  // emplace keeps an entry that already stands under the key, so callers must remove that one
  // first.
  entries_.emplace(key, id);
}

void AcDbDictionary::eraseEntry(Entries::const_iterator entry) {
  // The record copies the key and id while the entry still exists; the iterator is invalid
  // afterwards.
  recordEntry(false, entry->first.str(), entry->second);
  entries_.erase(entry);
}

ErrorStatus AcDbDictionary::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
  // A record that another class wrote is handed to the base class.
  if (classObj != desc()) return AcDbObject::applyPartialUndo(filer, classObj);
  bool added = false;
  std::wstring key;
  AcDbObjectId id;
  filer->readBool(&added);
  filer->readString(&key);
  filer->readHardOwnershipId(&id);
  // One check after the three reads is enough, and it comes before the map changes, so a broken
  // record alters nothing.
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // An addition is undone by removal and a removal by putting the entry back. The map is changed
  // directly, so playing back a record writes no new one here.
  if (added) {
    entries_.erase(key);
  } else {
    entries_.emplace(key, id);
    // The removal cleared the entry's owner, on an object that need not have
    // been open for write (so its own undo may not know): it is ours again.
    if (AcDbObject* object = detail::objectOf(id)) object->owner_ = objectId();
  }
  return eOk;
}

// Files the object under the key and takes ownership. The argument checks come before any change.
// The key "*" asks for a made-up name.
ErrorStatus AcDbDictionary::setAt(const wchar_t* key, AcDbObject* object, AcDbObjectId& id) {
  if (!writer_) return eNotOpenForWrite;
  if (!key || !*key) return eInvalidInput;
  if (!object) return eNullObjectPointer;
  AcDbDatabase* db = database();
  if (!db) return eNoDatabase;
  if (object->database() && object->database() != db) return eWrongDatabase;
  const std::wstring name = std::wcscmp(key, L"*") == 0 ? anonymousKey() : std::wstring(key);

  // Looks past findLive on purpose: an erased entry under the name must also be found, or it would
  // block the new one.
  auto existing = entries_.find(name);
  // The same object under the same key is already done. The null test matters for an object not
  // yet in a database, whose null id must not pass for a match.
  if (existing != entries_.end() && existing->second == object->objectId() && !object->objectId().isNull()) {
    id = existing->second;
    return eOk;
  }
  if (!object->database()) {
    const ErrorStatus status = db->addAcDbObject(id, object);
    if (status != eOk) return status;
  } else {
    id = object->objectId();
    // An object moves: its old entry here goes.
    auto old = findLive(id);
    // This is never the entry that existing points at, because the same object under the same key
    // has returned above.
    if (old != entries_.end()) eraseEntry(old);
    // Recorded before owner_ changes, so that undo can bring back the former owner.
    object->recordUndo();
  }
  object->owner_ = objectId();
  if (existing != entries_.end()) {
    // The replaced entry is erased, as the host does.
    AcDbObject* replaced = detail::objectOf(existing->second);
    if (replaced && !replaced->isErased()) {
      // erase needs the object open for write, which the caller has not arranged. The flag is
      // raised for the call and then put back to what it was.
      const bool wasWriter = replaced->writer_;
      replaced->writer_ = true;
      replaced->erase();
      replaced->writer_ = wasWriter;
    }
    eraseEntry(existing);
  }
  addEntry(name, id);
  modified_ = true;
  return eOk;
}

ErrorStatus AcDbDictionary::remove(const wchar_t* key) {
  AcDbObjectId id;
  return remove(key, id);
}

// Takes the entry out without erasing the object, which stays in the database with no owner; the
// id lets the caller file it elsewhere.
ErrorStatus AcDbDictionary::remove(const wchar_t* key, AcDbObjectId& id) {
  if (!writer_) return eNotOpenForWrite;
  auto it = findLive(key);
  if (it == entries_.end()) return eKeyNotFound;
  id = it->second;
  if (AcDbObject* object = detail::objectOf(id)) {
    // As in setAt, the undo record must precede the change of owner.
    object->recordUndo();
    object->owner_ = AcDbObjectId::kNull;
  }
  eraseEntry(it);
  modified_ = true;
  return eOk;
}

// The same by id, at the cost of a walk through the entries.
ErrorStatus AcDbDictionary::remove(AcDbObjectId id) {
  if (!writer_) return eNotOpenForWrite;
  auto it = findLive(id);
  if (it == entries_.end()) return eKeyNotFound;
  if (AcDbObject* object = detail::objectOf(id)) {
    object->recordUndo();
    object->owner_ = AcDbObjectId::kNull;
  }
  eraseEntry(it);
  modified_ = true;
  return eOk;
}

ErrorStatus AcDbDictionary::setName(const wchar_t* oldKey, const wchar_t* newKey) {
  if (!writer_) return eNotOpenForWrite;
  if (!newKey || !*newKey) return eInvalidInput;
  auto it = findLive(oldKey);
  if (it == entries_.end()) return eKeyNotFound;
  const auto clash = entries_.find(newKey);
  // A new name that differs only in case finds the entry itself, as with "Plan" to "PLAN", and
  // that is no clash.
  const bool clashes = clash != entries_.end() && clash != it;
  if (clashes && !clash->second.isErased()) return eDuplicateKey;
  // Saved first, since eraseEntry ends the iterator. Undo sees the renaming as a removal and an
  // addition.
  const AcDbObjectId id = it->second;
  eraseEntry(it);
  // An erased entry under the new name makes room.
  if (clashes) eraseEntry(clash);
  addEntry(newKey, id);
  modified_ = true;
  return eOk;
}

std::unique_ptr<AcDbDictionaryIterator> AcDbDictionary::newIterator() const {
  assertReadEnabled();
  // The iterator keeps a plain pointer, so the dictionary must outlive it.
  return std::make_unique<AcDbDictionaryIterator>(this);
}

ErrorStatus AcDbDictionary::dwgOutFields(AcDbDwgFiler* filer) const {
  const ErrorStatus status = AcDbObject::dwgOutFields(filer);
  if (status != eOk) return status;
  // Counted by the same test that skips entries below, so the number always matches the pairs that
  // follow.
  const uint32_t count = numEntries();
  filer->writeUInt32(count);
  for (const auto& [key, id] : entries_) {
    if (id.isErased()) continue;
    filer->writeString(key.str());
    filer->writeHardOwnershipId(id);
  }
  return filer->filerStatus();
}

ErrorStatus AcDbDictionary::dwgInFields(AcDbDwgFiler* filer) {
  const ErrorStatus status = AcDbObject::dwgInFields(filer);
  if (status != eOk) return status;
  entries_.clear();
  uint32_t count = 0;
  filer->readUInt32(&count);
  // The status check ends the loop when the data runs out, whatever count claims. For a key that
  // stands twice the later id wins, unlike in dxfInFields.
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    std::wstring key;
    AcDbObjectId id;
    filer->readString(&key);
    filer->readHardOwnershipId(&id);
    // An entry whose object is not in the drawing is dropped.
    if (!key.empty() && !id.isNull()) entries_[key] = id;
  }
  return filer->filerStatus();
}

// AcDbDictionaryIterator

AcDbDictionaryIterator::AcDbDictionaryIterator(const AcDbDictionary* dictionary) : dictionary_(dictionary) {
  settle(dictionary_->entries_.begin());
}

void AcDbDictionaryIterator::settle(AcDbDictionary::Entries::const_iterator it) {
  while (it != dictionary_->entries_.end() && it->second.isErased()) ++it;
  // Past the last live entry, key and id are emptied so no stale values remain.
  if (it == dictionary_->entries_.end()) {
    done_ = true;
    key_.clear();
    id_ = AcDbObjectId::kNull;
    return;
  }
  // Key and id are copied out, so the iterator holds no position inside the map.
  key_ = it->first.str();
  id_ = it->second;
}

bool AcDbDictionaryIterator::next() {
  if (done_) return false;
  // Looks for the first key after the current one instead of stepping, so entries may come and go
  // during the walk. If "B" of "A", "B", "C" is removed while current, the next is still "C".
  settle(dictionary_->entries_.upper_bound(key_));
  return !done_;
}

ErrorStatus AcDbDictionaryIterator::getObject(AcDbObject*& object, OpenMode mode) const {
  object = nullptr;
  return done_ ? eInvalidInput : acdbOpenAcDbObject(object, id_, mode);
}

ErrorStatus AcDbDictionary::dxfOutFields(AcDbDxfFiler* filer) const {
  const ErrorStatus status = AcDbObject::dxfOutFields(filer);
  if (status != eOk) return status;
  filer->writeSubclassMarker(L"AcDbDictionary");
  filer->writeInt16(281, 1);  // duplicate records on merge: kept
  for (const auto& [key, id] : entries_) {
    // An entry is left out when the filer does not hold its object. No count is written, so
    // leaving one out upsets nothing.
    if (id.isErased() || !filer->holds(id)) continue;
    filer->writeString(3, key.str());
    filer->writeObjectId(350, id);
  }
  return filer->filerStatus();
}

ErrorStatus AcDbDictionary::dxfInFields(AcDbDxfFiler* filer) {
  const ErrorStatus status = AcDbObject::dxfInFields(filer);
  if (status != eOk) return status;
  entries_.clear();
  // Without the subclass data the dictionary stays empty, and the filer's status decides whether
  // that is an error.
  if (!filer->atSubclassData(L"AcDbDictionary")) return filer->filerStatus();
  std::wstring key;
  bool hasKey = false;
  DxfGroup item;
  while (filer->readItem(item) == eOk) {
    // A name waits for the id that follows and is used up by it, so an id with no name before it
    // is ignored. Of two names in a row the second counts.
    if (item.code == 3) {
      key = item.text;
      hasKey = true;
    } else if ((item.code == 350 || item.code == 360) && hasKey) {
      // An entry whose object the file lacks is dropped; the first of a key
      // that stands twice is kept.
      if (!item.id.isNull()) entries_.emplace(key, item.id);
      hasKey = false;
    }
  }
  return filer->filerStatus();
}

}  // namespace acad

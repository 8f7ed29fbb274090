/*
 * Keeps an attribute's settings and its index, and files both. The index is held in three ways
 * that must agree: index_ orders the entries by key, byId_ holds each object's iterators into it,
 * and byValue_ is a sorted copy built on demand by IndexNumRange. Each change of the index ends in
 * IndexChanged, which stops a walk and drops that copy. Single entries come and go through
 * AddEntry and EraseEntry, which file an undo record that applyPartialUndo plays backwards.
 */
#include "objects/qorAttrDef.h"

#include <algorithm>
#include <cwchar>
#include <string>

using namespace acad;

QOR_DEFINE_MEMBERS(qorAttrDef)

namespace {
constexpr TCADUsrAttrType kText = 11;
constexpr TCADUsrAttrType kByteBlock = 13;
}  // namespace

bool qorAttrDef::get_bIndexed() const {
  assertReadEnabled();
  return attrType_ == kByteBlock ? false : indexed_;
}
ErrorStatus qorAttrDef::put_bIndexed(bool indexed) {
  assertWriteEnabled();
  if (indexed != indexed_) ClearIndex();
  indexed_ = indexed;
  return eOk;
}
TCADUsrAttrType qorAttrDef::get_AttrType() const {
  assertReadEnabled();
  return attrType_;
}
ErrorStatus qorAttrDef::put_AttrType(TCADUsrAttrType type) {
  assertWriteEnabled();
  attrType_ = type;
  return eOk;
}
std::int16_t qorAttrDef::get_StructIndex() const {
  assertReadEnabled();
  return structIndex_;
}
ErrorStatus qorAttrDef::put_StructIndex(std::int16_t index) {
  assertWriteEnabled();
  structIndex_ = index;
  return eOk;
}
std::int32_t qorAttrDef::get_Status() const {
  assertReadEnabled();
  return status_;
}
ErrorStatus qorAttrDef::put_Status(std::int32_t status) {
  assertWriteEnabled();
  status_ = status;
  return eOk;
}
const qorString& qorAttrDef::get_Values() const {
  assertReadEnabled();
  return values_;
}
ErrorStatus qorAttrDef::put_Values(qorString values) {
  assertWriteEnabled();
  values_ = std::move(values);
  return eOk;
}
const qorString& qorAttrDef::Get_Name() { return _QorGetNameInOwner(this, name_, L"AttrDef", L"qorAttrDef::Get_Name"); }
void qorAttrDef::Set_Name(qorString name) { name_ = std::move(name); }

// Object 4660 with 2.5 gets "4660-2.5", and with 0.1 "4660-0.10000000000000001". A null id gives
// an empty key.
qorString qorAttrDef::GetKey(AcDbObjectId id, double value) {
  qorString key;
  if (!id.isNull()) key.Format(L"%Id-%.17lg", id.asOldId(), value);
  return key;
}

// The number a numeric key holds; read once, when the entry comes.
double qorAttrDef::GetValueFromKey(const qorString& key, AcDbObjectId id) {
  if (id.isNull()) return 0.0;
  const std::wstring prefix = std::to_wstring(id.asOldId()) + L'-';
  const wchar_t* text = key.GetWide();
  // For object 4660 the key "4660-2.5" leaves "2.5" after the prefix and gives 2.5, "4660--3"
  // gives -3, and a text such as "Main" has no prefix and gives 0.0.
  const wchar_t* at = std::wcsstr(text, prefix.c_str());
  if (!at) return 0.0;
  // The text around the prefix, as if it were cut out; keys put it first.
  std::wstring cut;
  const wchar_t* rest = at + prefix.size();
  if (at != text) {
    cut.assign(text, at);
    cut += rest;
    rest = cut.c_str();
  }
  wchar_t* end = nullptr;
  const double value = std::wcstod(rest, &end);
  return end == rest ? 0.0 : value;
}

// byId_ holds iterators into index_, so the two are emptied together. No entry is recorded for
// undo here; the callers' assertWriteEnabled() with automatic undo covers it.
void qorAttrDef::ClearIndex() {
  index_.clear();
  byId_.clear();
  IndexChanged();
}

void qorAttrDef::RecordEntry(bool added, Index::const_iterator entry) {
  AcDbDwgFiler* filer = undoFiler();
  if (!filer) return;
  // A going entry comes back at its place among those of the same key.
  std::int32_t place = 0;
  // Needs the entry still in index_. If three objects share a key and the third goes, place is 2;
  // for an added entry it stays 0 and undo ignores it.
  if (!added)
    for (auto it = index_.lower_bound(entry->first); it != entry; ++it) ++place;
  filer->writeAddress(desc());
  filer->writeBool(added);
  _QorWriteString(filer, entry->first);
  filer->writeSoftPointerId(entry->second.id);
  filer->writeDouble(entry->second.value);
  filer->writeInt32(place);
}

// The undo record comes first because it counts places in index_, and index_.erase comes last
// because the iterator is needed to find the entry in byId_.
void qorAttrDef::EraseEntry(Index::iterator entry) {
  RecordEntry(false, entry);
  const std::int64_t id = entry->second.id.asOldId();
  auto& entries = byId_[id];
  entries.erase(std::find(entries.begin(), entries.end(), entry));
  // An object without entries has no list, which lets IndexDeleteKey take front() unchecked.
  if (entries.empty()) byId_.erase(id);
  index_.erase(entry);
  IndexChanged();
}

// Puts a removed entry back on undo: place 2 steps over two entries of the same key and inserts
// before the third. When fewer are left, it goes behind the last.
void qorAttrDef::InsertEntry(const qorString& key, Entry entry, std::int32_t place) {
  auto [at, end] = index_.equal_range(key);
  for (; place > 0 && at != end; --place) ++at;
  byId_[entry.id.asOldId()].push_back(index_.emplace_hint(at, key, entry));
  IndexChanged();
}

// With keepOld false, one entry of the object, the first in key order, is removed beforehand; with
// true, the object can gather several keys. A key it already holds counts as success.
bool qorAttrDef::AddEntry(AcDbObjectId id, qorString key, double value, bool keepOld) {
  if (id.isNull()) return false;
  if (!keepOld) IndexDeleteKey(id);
  // The same object under the same key once only.
  const auto held = byId_.find(id.asOldId());
  if (held != byId_.end())
    for (const auto& entry : held->second)
      if (entry->first == key) return true;
  // upper_bound puts the entry behind others with the same key. std::move is just a cast here, so
  // the key is still whole when upper_bound reads it.
  const auto added = index_.emplace_hint(index_.upper_bound(key), std::move(key), Entry{id, value});
  byId_[id.asOldId()].push_back(added);
  IndexChanged();
  RecordEntry(true, added);
  return true;
}

bool qorAttrDef::IndexClear() {
  assertWriteEnabled();
  ClearIndex();
  return true;
}

bool qorAttrDef::IndexDeleteKey(AcDbObjectId id) {
  // False turns off the automatic undo copy of the whole object; EraseEntry records the one entry
  // instead.
  assertWriteEnabled(false);
  if (id.isNull()) return false;
  const auto held = byId_.find(id.asOldId());
  if (held == byId_.end()) return false;
  // Its first entry in key order.
  Index::iterator first = held->second.front();
  for (const auto& entry : held->second)
    if (entry->first < first->first) first = entry;
  EraseEntry(first);
  return true;
}

bool qorAttrDef::IndexAddStrValue(AcDbObjectId id, qorString key, bool keepOld) {
  assertWriteEnabled(false);
  if (id.isNull()) return false;
  const double value = GetValueFromKey(key, id);
  return AddEntry(id, std::move(key), value, keepOld);
}

bool qorAttrDef::IndexAddNumValue(AcDbObjectId id, double value, bool keepOld) {
  assertWriteEnabled(false);
  if (id.isNull()) return false;
  return AddEntry(id, GetKey(id, value), value, keepOld);
}

ErrorStatus qorAttrDef::applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* classObj) {
  if (classObj != desc()) return AcDbObject::applyPartialUndo(filer, classObj);
  bool added = false;
  qorString key;
  AcDbObjectId id;
  double value = 0.0;
  std::int32_t place = 0;
  filer->readBool(&added);
  _QorReadString(filer, key);
  filer->readSoftPointerId(&id);
  filer->readDouble(&value);
  filer->readInt32(&place);
  if (filer->filerStatus() != eOk) return filer->filerStatus();
  // The change is reversed: a recorded removal is put back, a recorded addition is taken out.
  if (!added) {
    InsertEntry(key, Entry{id, value}, place);
    return eOk;
  }
  const auto held = byId_.find(id.asOldId());
  if (held == byId_.end()) return eOk;
  for (const auto& entry : held->second) {
    if (entry->first == key) {
      EraseEntry(entry);
      // EraseEntry shrinks or drops the list this loop walks, so the loop must not go on.
      break;
    }
  }
  return eOk;
}

AcDbObjectId qorAttrDef::IndexFindStrValue(qorString key) const {
  assertReadEnabled();
  // lower_bound lands on the earliest of several equal keys, while a multimap's find may return
  // any of them.
  const auto found = index_.lower_bound(key);
  return found == index_.end() || found->first != key ? AcDbObjectId::kNull : found->second.id;
}

// The IndexFirst and IndexNext functions share one position_, so two walks cannot run side by
// side. A walk that has ended hands back a null id with an empty key or 0.0.
AcDbObjectId qorAttrDef::Walk(bool first, qorString* key, double* value) const {
  assertReadEnabled();
  if (key) key->Empty();
  if (value) *value = 0.0;
  if (index_.empty()) return AcDbObjectId::kNull;
  if (first) {
    position_ = index_.begin();
  } else {
    // IndexChanged and a finished walk both leave position_ at the end, which must not be
    // incremented; IndexFirst starts anew.
    if (position_ == index_.end()) return AcDbObjectId::kNull;
    if (++position_ == index_.end()) return AcDbObjectId::kNull;
  }
  if (key) *key = position_->first;
  if (value) *value = position_->second.value;
  return position_->second.id;
}

AcDbObjectId qorAttrDef::IndexFirst(double& value) const { return Walk(true, nullptr, &value); }
AcDbObjectId qorAttrDef::IndexNext(double& value) const { return Walk(false, nullptr, &value); }
AcDbObjectId qorAttrDef::IndexFirst(qorString& key) const { return Walk(true, &key, nullptr); }
AcDbObjectId qorAttrDef::IndexNext(qorString& key) const { return Walk(false, &key, nullptr); }

std::span<const qorAttrDef::NumEntry> qorAttrDef::IndexNumRange(double lower, double upper) const {
  assertReadEnabled();
  if (!byValueValid_) {
    byValue_.clear();
    byValue_.reserve(index_.size());
    for (const auto& [key, entry] : index_) byValue_.emplace_back(entry.value, entry.id);
    // The stable sort keeps the key order of index_ among equal values.
    std::stable_sort(byValue_.begin(), byValue_.end(),
                     [](const NumEntry& a, const NumEntry& b) { return a.first < b.first; });
    byValueValid_ = true;
  }
  const auto from = std::lower_bound(byValue_.begin(), byValue_.end(), lower,
                                     [](const NumEntry& entry, double value) { return entry.first < value; });
  // With the values 1, 2, 2, 5 and the range 2 to 3, from is the first 2 and to stops at 5, giving
  // two entries. A lower above upper gives an empty span.
  auto to = from;
  while (to != byValue_.end() && to->first <= upper) ++to;
  return {from, to};
}

int qorAttrDef::IndexCount() const {
  assertReadEnabled();
  return static_cast<int>(index_.size());
}

ErrorStatus qorAttrDef::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  const ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  filer->writeBool(indexed_);
  filer->writeUInt8(attrType_);
  filer->writeInt16(structIndex_);
  filer->writeInt32(status_);
  _QorWriteString(filer, values_);
  if (indexed_) {
    filer->writeInt32(static_cast<int32_t>(index_.size()));
    for (const auto& [key, entry] : index_) {
      // An entry whose object is gone is filed with a null id, so the count written above still
      // holds; dwgInFields drops it.
      const AcDbObjectId written = _QorLiveId(this, entry.id);
      if (attrType_ == kText) {
        _QorWriteString(filer, key);
      } else {
        filer->writeDouble(written.isNull() ? 0.0 : entry.value);
      }
      filer->writeSoftPointerId(written);
    }
  }
  return filer->filerStatus();
}

ErrorStatus qorAttrDef::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  const ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  if (version == 0) return filer->filerStatus();
  filer->readBool(&indexed_);
  filer->readUInt8(&attrType_);
  filer->readInt16(&structIndex_);
  filer->readInt32(&status_);
  _QorReadString(filer, values_);
  if (indexed_) {
    ClearIndex();
    int32_t count = 0;
    // For version 1 no count is read, and the index starts empty.
    if (version >= 2) filer->readInt32(&count);
    for (int32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
      qorString key;
      double value = 0.0;
      AcDbObjectId id;
      if (attrType_ == kText) {
        _QorReadString(filer, key);
      } else {
        filer->readDouble(&value);
      }
      if (filer->readSoftPointerId(&id) != eOk) break;
      // Skipped after both fields have been read, so that the filer stands at the next entry.
      if (_QorLiveId(this, id).isNull()) continue;
      if (attrType_ == kText) {
        // An object may hold several texts but one number, hence the different keepOld. Reading in
        // filed order restores the order of claim among equal keys.
        IndexAddStrValue(id, key, true);
      } else {
        IndexAddNumValue(id, value, false);
      }
    }
  }
  return filer->filerStatus();
}

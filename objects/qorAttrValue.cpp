/*
 * Holds a typed value as one block of anzEntry_ times sizeEntry_ bytes and files it. put_Data
 * drives a write: links from the old references are taken back, the block is made anew for the
 * count and type, the data is copied in and links for the new references are made. References lie
 * in the block as 8-byte ids; get_Value and dwgOutFields pass them through GetObjEntry, which
 * turns dead ones into null ids. Reading rebuilds the block without touching parent links.
 */
#include "objects/qorAttrValue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "foundation/qorUtils.h"
#include "objects/qorObject.h"
#include "platform/acad/DbEntity.h"

using namespace acad;

QOR_DEFINE_MEMBERS(qorAttrValue)

namespace {

constexpr TCADUsrAttrType kText = 11;
constexpr TCADUsrAttrType kReference = 12;
constexpr TCADUsrAttrType kByteBlock = 13;
constexpr TCADUsrAttrType kReferenceList = 14;

AcDbObjectId entryId(const void* block, int index) {
  std::int64_t value = 0;
  // Entry 2 lies in bytes 16 to 23. Copying avoids reading an integer through a pointer that may
  // not be aligned; the caller keeps the index in range.
  std::memcpy(&value, static_cast<const std::uint8_t*>(block) + 8 * static_cast<size_t>(index), 8);
  return AcDbObjectId::fromOldId(value);
}

bool liveIn(AcDbDatabase* database, AcDbObjectId id) {
  return !id.isNull() && id.isValid() && !id.isErased() && id.database() == database;
}

// Makes or takes back the parent links of the referenced objects: a user object
// lists the parent, an entity carries it as a persistent reactor. Answers how
// many links were made.
int parentConnectionFromData(AcDbDatabase* database, AcDbObjectId parent, const void* block, std::int32_t count,
                             bool set) {
  const qorString caller = set ? L"setParentConnectionFromData" : L"removeParentConnectionFromData";
  int made = 0;
  if (!block || count <= 0) return made;
  for (int i = 0; i < count; ++i) {
    const AcDbObjectId id = entryId(block, i);
    // Null, erased and foreign ids are passed over, so links are made just within the value's own
    // database.
    if (!liveIn(database, id)) continue;
    TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, caller);
    if (!record) continue;
    if (qorObject* object = qorObject::cast(record->Object)) {
      // The object is opened for read and upgraded once it proves to be a user object; entities
      // are changed through their id instead.
      if (_UpgradeOpen(object, caller)) {
        const ErrorStatus status = set ? object->add_ParentObj(parent) : object->del_ParentObj(parent);
        if (set && status == eOk) ++made;
      }
    } else if (AcDbEntity::cast(record->Object)) {
      if (set ? acadSetEntityParent(database, id, parent) : acadRemoveEntityParent(database, id, parent))
        if (set) ++made;
    }
    _CloseAcDbObject(&record, true, caller);
  }
  return made;
}

}  // namespace

qorAttrValue::qorAttrValue() { ApplyType(kByteBlock); }

qorAttrValue::qorAttrValue(TCADUsrAttrType type) { ApplyType(type); }

qorAttrValue::~qorAttrValue() { _AcadFree(&block_); }

bool qorAttrValue::IsReference() const { return attrType_ == kReference || attrType_ == kReferenceList; }

void qorAttrValue::Reallocate(std::int32_t count, std::int32_t size) {
  _AcadFree(&block_);
  // Taken in 64 bits: 100000 entries of 50000 bytes make 5000000000, more than 32 bits hold.
  const std::int64_t bytes = static_cast<std::int64_t>(count) * size;
  if (bytes <= 0) return;
  block_ = _AcadMalloc(static_cast<size_t>(bytes));
  if (block_) {
    std::memset(block_, 0, static_cast<size_t>(bytes));
  } else {
    anzEntry_ = 0;  // no block: no entries to copy or file
  }
}

// Types 0 to 10 and 12 get one entry, whatever count was set before; 13 and 14 keep the count.
// Text returns early, so the block and size made by put_AnzSizeEntry stay. For the other known
// types the block is made anew and its old contents are lost.
void qorAttrValue::ApplyType(TCADUsrAttrType type) {
  attrType_ = type;
  if (type <= 10 || type == kReference) {
    anzEntry_ = 1;
  } else if (type != kByteBlock && type != kReferenceList) {
    return;  // text keeps its size, unknown types change nothing else
  }
  sizeEntry_ = _GetAttrTypeSize(type);
  Reallocate(anzEntry_, sizeEntry_);
}

TCADUsrAttrType qorAttrValue::get_AttrType() const {
  assertReadEnabled();
  return attrType_;
}
std::int32_t qorAttrValue::get_AnzEntry() const {
  assertReadEnabled();
  return anzEntry_;
}
std::int32_t qorAttrValue::get_SizeEntry() const {
  assertReadEnabled();
  return sizeEntry_;
}

// A value without a block leaves the caller's buffer untouched, and the answer is still true.
bool qorAttrValue::get_Value(void* destination) const {
  assertReadEnabled();
  if (!destination) return true;
  if (IsReference()) {
    for (int i = 0; i < anzEntry_; ++i) {
      const std::int64_t value = GetObjEntry(i);
      std::memcpy(static_cast<std::uint8_t*>(destination) + 8 * static_cast<size_t>(i), &value, 8);
    }
  } else if (block_ && anzEntry_ > 0) {
    std::memcpy(destination, block_, static_cast<size_t>(anzEntry_) * static_cast<size_t>(sizeEntry_));
  }
  return true;
}

bool qorAttrValue::IsEqual(AcDbObjectId /*object*/, const void* data, TCADUsrAttrType type, std::int32_t count) const {
  assertReadEnabled();
  if (type != attrType_) return false;
  // Single-entry types accept count 0 for their one entry. For text, byte blocks and lists the
  // count must match exactly, so a list of three does not equal data with count 0.
  if ((count != 0 || type == kText || type == kByteBlock || type == kReferenceList) && count != anzEntry_) return false;
  if (!block_) return data == nullptr;
  if (!data) return false;
  return std::memcmp(block_, data, static_cast<size_t>(anzEntry_) * static_cast<size_t>(sizeEntry_)) == 0;
}

// put_AnzSizeEntry frees the block, so the old links must be removed before it, and data must not
// point into this value's own block. Text with count 12 gets 12 entries of one byte. For a list of
// 3 the first block has 3 bytes, and put_AttrType replaces it with one for three ids. Null data
// leaves zeros.
bool qorAttrValue::put_Data(AcDbObjectId parent, const void* data, TCADUsrAttrType type, std::int32_t count) {
  assertWriteEnabled();
  if (!parent.isNull() && IsReference()) removeParentConnection(parent);
  put_AnzSizeEntry(count, 1);
  put_AttrType(type);
  put_Value(parent, data);
  return true;
}

ErrorStatus qorAttrValue::put_AnzSizeEntry(std::int32_t count, std::int32_t size) {
  assertWriteEnabled();
  anzEntry_ = count;
  sizeEntry_ = size;
  Reallocate(count, size);
  return eOk;
}

ErrorStatus qorAttrValue::put_AttrType(TCADUsrAttrType type) {
  assertWriteEnabled();
  ApplyType(type);
  return eOk;
}

ErrorStatus qorAttrValue::put_Value(AcDbObjectId parent, const void* data) {
  assertWriteEnabled();
  if (block_ && anzEntry_ > 0) {
    const size_t bytes = static_cast<size_t>(anzEntry_) * static_cast<size_t>(sizeEntry_);
    if (data) {
      std::memcpy(block_, data, bytes);
    } else {
      std::memset(block_, 0, bytes);
    }
  }
  if (!parent.isNull() && IsReference()) setParentConnection(parent);
  return eOk;
}

std::int64_t qorAttrValue::GetObjEntry(int index) const {
  if (index < 0 || index >= anzEntry_ || !block_) return 0;
  const AcDbObjectId id = entryId(block_, index);
  return _QorLiveId(this, id).asOldId();
}

void qorAttrValue::setParentConnection(AcDbObjectId parent) {
  if (!parent.isNull() && IsReference()) parentConnectionFromData(database(), parent, block_, anzEntry_, true);
}

void qorAttrValue::removeParentConnection(AcDbObjectId parent) {
  if (!parent.isNull() && IsReference()) parentConnectionFromData(database(), parent, block_, anzEntry_, false);
}

ErrorStatus qorAttrValue::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  ErrorStatus status = _QorDwgOutBegin(this, filer, kCurrentVersionNumber);
  if (status != eOk) return status;
  if ((status = filer->writeUInt8(attrType_)) != eOk) return status;
  if ((status = filer->writeInt32(anzEntry_)) != eOk) return status;
  if ((status = filer->writeInt32(sizeEntry_)) != eOk) return status;
  if (IsReference()) {
    // The ids go out as soft pointers, not as raw bytes, so that the filer can translate them;
    // dead ones are filed as null, which keeps the count right.
    for (int i = 0; i < anzEntry_; ++i)
      if ((status = filer->writeSoftPointerId(AcDbObjectId::fromOldId(GetObjEntry(i)))) != eOk) return status;
  } else if (block_ && anzEntry_ > 0 && sizeEntry_ > 0) {
    const auto bytes = static_cast<std::uint32_t>(static_cast<std::int64_t>(anzEntry_) * sizeEntry_);
    if ((status = filer->writeBytes(block_, bytes)) != eOk) return status;
  }
  return filer->filerStatus();
}

ErrorStatus qorAttrValue::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  std::uint32_t version = 0;
  ErrorStatus status = _QorDwgInBegin(this, filer, kCurrentVersionNumber, version);
  if (status != eOk) return status;
  if (version >= 1) {
    std::int32_t storedSize = 0;
    if ((status = filer->readUInt8(&attrType_)) != eOk) return status;
    if ((status = filer->readInt32(&anzEntry_)) != eOk) return status;
    if ((status = filer->readInt32(&storedSize)) != eOk) return status;
  }
  // The entry size follows from the type; the stored one is read just to move the filer past it.
  sizeEntry_ = _GetAttrTypeSize(attrType_);
  // The entries are read before the block is made: the count comes from the
  // file, and a damaged one must not size an allocation the data cannot fill.
  std::vector<std::uint8_t> entries;
  const std::int64_t bytes = static_cast<std::int64_t>(anzEntry_) * sizeEntry_;
  if (version >= 1 && bytes > 0) {
    if (IsReference()) {
      for (int i = 0; i < anzEntry_; ++i) {
        AcDbObjectId id;
        if (filer->readSoftPointerId(&id) != eOk) break;
        const std::int64_t value = id.asOldId();
        // Laid down as the same 8 bytes that entryId reads back.
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        entries.insert(entries.end(), raw, raw + 8);
      }
    } else if (bytes <= std::numeric_limits<std::uint32_t>::max()) {
      _QorReadBlock(filer, static_cast<std::uint32_t>(bytes), entries);
    } else {
      filer->setFilerStatus(eInvalidDwgFile);
    }
  }
  // After a failed read the value is left empty. Count and block are cleared together, since
  // get_Value and dwgOutFields go by the count.
  if (filer->filerStatus() != eOk) {
    anzEntry_ = 0;
    Reallocate(0, sizeEntry_);
    return filer->filerStatus();
  }
  Reallocate(anzEntry_, sizeEntry_);
  if (block_ && !entries.empty()) std::memcpy(block_, entries.data(), std::min<size_t>(entries.size(), bytes));
  return filer->filerStatus();
}

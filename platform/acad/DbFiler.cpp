/*
 * Keeps values in one growing byte block, each item a tag byte followed by its payload, and reads
 * them back by checking the tag before the payload. Writes append at the end wherever the read
 * position stands, so a reader must ask for the items in the order and with the types they were
 * written. The first failure is kept in status_ and stops the typed reads and writes until it is
 * reset. Ids travel as handles and become ids again through the resolver or the database. The two
 * list functions at the end build on any filer's own calls.
 */
#include "platform/acad/DbFiler.h"

#include <cstring>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"

namespace acad {

// Moves past the tag only when the item can be read, so a failure here leaves the position on the
// item. The caller then takes the payload and moves past it.
bool MemoryFiler::beginRead(Tag tag, size_t payload) {
  if (status_ != eOk) return false;
  // The first test keeps the unsigned subtraction from wrapping at the end of the block. A double
  // needs 9 bytes: with 8 left, 8 - 1 = 7 is less than 8 and the read fails.
  if (position_ >= bytes_.size() || bytes_.size() - position_ - 1 < payload) {
    status_ = eEndOfFile;
    return false;
  }
  // Tested after the size, so asking for a double where a bool is the last item gives eEndOfFile,
  // not eInvalidDwgFile.
  if (bytes_[position_] != tag) {
    status_ = eInvalidDwgFile;
    return false;
  }
  ++position_;
  return true;
}

// Does not look at the status: callers test it first, or a failed filer would gain a tag without a
// payload.
void MemoryFiler::beginWrite(Tag tag) { bytes_.push_back(tag); }

void MemoryFiler::put(const void* data, size_t size) {
  const auto* begin = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), begin, begin + size);
}

// Values are filed in the machine's byte order, little-endian on every target.
template <class T>
ErrorStatus MemoryFiler::readValue(Tag tag, T* value) {
  *value = T{};
  if (!beginRead(tag, sizeof(T))) return status_;
  // Copied rather than cast, since a payload behind a one-byte tag is seldom aligned for its type.
  std::memcpy(value, bytes_.data() + position_, sizeof(T));
  position_ += sizeof(T);
  return eOk;
}

// The tag and the value in one step: undo images file every point of an
// object opened for write this way.
template <class T>
ErrorStatus MemoryFiler::writeValue(Tag tag, T value) {
  if (status_ != eOk) return status_;
  const size_t at = bytes_.size();
  // Grows the block once for tag and payload together, by 5 bytes for an int32_t and 9 for a
  // double.
  bytes_.resize(at + 1 + sizeof(T));
  bytes_[at] = tag;
  std::memcpy(bytes_.data() + at + 1, &value, sizeof(T));
  return eOk;
}

ErrorStatus MemoryFiler::readBool(bool* value) {
  // Read through a byte, as a bool may hold only 0 or 1 while the block can hold any value. Every
  // nonzero byte gives true, a failed read false.
  uint8_t byte = 0;
  const ErrorStatus status = readValue(kBool, &byte);
  *value = byte != 0;
  return status;
}
ErrorStatus MemoryFiler::writeBool(bool value) { return writeValue<uint8_t>(kBool, value ? 1 : 0); }
ErrorStatus MemoryFiler::readUInt8(uint8_t* value) { return readValue(kUInt8, value); }
ErrorStatus MemoryFiler::writeUInt8(uint8_t value) { return writeValue(kUInt8, value); }
ErrorStatus MemoryFiler::readInt16(int16_t* value) { return readValue(kInt16, value); }
ErrorStatus MemoryFiler::writeInt16(int16_t value) { return writeValue(kInt16, value); }
ErrorStatus MemoryFiler::readInt32(int32_t* value) { return readValue(kInt32, value); }
ErrorStatus MemoryFiler::writeInt32(int32_t value) { return writeValue(kInt32, value); }
ErrorStatus MemoryFiler::readUInt32(uint32_t* value) { return readValue(kUInt32, value); }
ErrorStatus MemoryFiler::writeUInt32(uint32_t value) { return writeValue(kUInt32, value); }
ErrorStatus MemoryFiler::readDouble(double* value) { return readValue(kDouble, value); }
ErrorStatus MemoryFiler::writeDouble(double value) { return writeValue(kDouble, value); }

ErrorStatus MemoryFiler::readString(std::wstring* value) {
  value->clear();
  // Only the four length bytes are certain after this; the text itself is checked once its length
  // is known.
  if (!beginRead(kString, sizeof(uint32_t))) return status_;
  uint32_t length;
  std::memcpy(&length, bytes_.data() + position_, sizeof length);
  // A stored length of 10 with 6 bytes behind it stops here, before any text is built from bytes
  // past the end.
  if (bytes_.size() - position_ - sizeof length < length) {
    status_ = eEndOfFile;
    return status_;
  }
  position_ += sizeof length;
  *value = fromUtf8(std::string_view(reinterpret_cast<const char*>(bytes_.data() + position_), length));
  position_ += length;
  return eOk;
}

ErrorStatus MemoryFiler::writeString(const std::wstring& value) {
  if (status_ != eOk) return status_;
  const std::string text = toUtf8(value);
  beginWrite(kString);
  // Counts UTF-8 bytes, not characters, which is what readString steps over. An empty string still
  // takes 5 bytes, the tag and a zero length.
  const auto length = static_cast<uint32_t>(text.size());
  put(&length, sizeof length);
  put(text.data(), text.size());
  return eOk;
}

ErrorStatus MemoryFiler::readBytes(void* buffer, uint32_t length) {
  // An empty block may come with no buffer at all (an empty vector's data).
  if (length) std::memset(buffer, 0, length);
  if (!beginRead(kBytes, sizeof(uint32_t))) return status_;
  uint32_t stored;
  std::memcpy(&stored, bytes_.data() + position_, sizeof stored);
  // A block of another length than the reader expects is a damaged file.
  if (stored != length) {
    // Back onto the tag, so the position is where beginRead leaves it after a mismatch of its own.
    --position_;
    status_ = eInvalidDwgFile;
    return status_;
  }
  if (bytes_.size() - position_ - sizeof stored < length) {
    status_ = eEndOfFile;
    return status_;
  }
  position_ += sizeof stored;
  if (length) std::memcpy(buffer, bytes_.data() + position_, length);
  position_ += length;
  return eOk;
}

ErrorStatus MemoryFiler::writeBytes(const void* buffer, uint32_t length) {
  if (status_ != eOk) return status_;
  beginWrite(kBytes);
  // The length is filed although the reader passes its own, so that readBytes can compare the two.
  put(&length, sizeof length);
  put(buffer, length);
  return eOk;
}

ErrorStatus MemoryFiler::readPoint3d(double xyz[3]) {
  xyz[0] = xyz[1] = xyz[2] = 0.0;
  // One tag covers all three doubles, 25 bytes in all, so a point cannot be read back by three
  // readDouble calls.
  if (!beginRead(kPoint3d, 3 * sizeof(double))) return status_;
  std::memcpy(xyz, bytes_.data() + position_, 3 * sizeof(double));
  position_ += 3 * sizeof(double);
  return eOk;
}

ErrorStatus MemoryFiler::writePoint3d(const double xyz[3]) {
  if (status_ != eOk) return status_;
  beginWrite(kPoint3d);
  put(xyz, 3 * sizeof(double));
  return eOk;
}

ErrorStatus MemoryFiler::readAddress(void** address) { return readValue(kAddress, address); }
ErrorStatus MemoryFiler::writeAddress(const void* address) { return writeValue(kAddress, address); }

// The tag is the reference kind, so an id written as a soft pointer fails when read as a hard one.
// A resolver takes precedence over the database; with neither, the id stays null.
ErrorStatus MemoryFiler::readId(Tag tag, AcDbObjectId* id) {
  *id = AcDbObjectId::kNull;
  uint64_t handle = 0;
  const ErrorStatus status = readValue(tag, &handle);
  // Handle 0 is the filed null id: a good read with a null result, not a failure.
  if (status != eOk || handle == 0) return status;
  if (resolver_) {
    *id = resolver_(AcDbHandle(handle));
  } else if (database_) {
    // The answer is not passed on, so a handle the database cannot resolve does not fail the
    // filer.
    database_->getAcDbObjectId(*id, false, AcDbHandle(handle));
  }
  return eOk;
}

ErrorStatus MemoryFiler::writeId(Tag tag, const AcDbObjectId& id) {
  // An id of another database cannot be filed here: it is filed as the null id.
  // So is, in a drawing file, an id whose object the file does not hold (erased,
  // or never made): the file names only handles it holds.
  const bool filed = id.database() == database_ && (type_ != kFileFiler || (id.isValid() && !id.isErased()));
  // The item is written even when the id is not filed, so the reader still finds one item for each
  // id.
  return writeValue(tag, filed ? id.handle().value() : uint64_t{0});
}

ErrorStatus MemoryFiler::seek(int64_t offset, int method) {
  const int64_t base = method == kSeekFromStart     ? 0
                       : method == kSeekFromCurrent ? static_cast<int64_t>(position_)
                       : method == kSeekFromEnd     ? static_cast<int64_t>(bytes_.size())
                                                    : -1;
  // Compares offset with the room on either side instead of adding first, which could overflow.
  // With 10 bytes and position 4, kSeekFromCurrent takes -4 to 6; the end itself is allowed. The
  // base of -1 marks an unknown method. A refusal leaves the filer's status alone.
  if (base < 0 || offset < -base || offset > static_cast<int64_t>(bytes_.size()) - base) return eInvalidInput;
  position_ = static_cast<size_t>(base + offset);
  return eOk;
}

std::vector<uint8_t> MemoryFiler::readRemaining() {
  // The position can lie past the end after takeBytes has emptied the block; the clamp then gives
  // an empty rest.
  std::vector<uint8_t> rest(bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(position_, bytes_.size())),
                            bytes_.end());
  position_ = bytes_.size();
  return rest;
}

void MemoryFiler::writeRaw(const std::vector<uint8_t>& bytes) {
  // Adds no tag of its own, so the bytes must already be whole tagged items, such as readRemaining
  // gives from an item's start.
  if (status_ == eOk) bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

// Returns no status: the caller must ask the filer whether the list is complete. Nothing is
// reserved by the count, which may be damaged.
void readIdList(AcDbDwgFiler* filer, IdRead read, std::vector<AcDbObjectId>& ids) {
  ids.clear();
  uint32_t count = 0;
  filer->readUInt32(&count);
  for (uint32_t i = 0; i < count && filer->filerStatus() == eOk; ++i) {
    AcDbObjectId id;
    (filer->*read)(&id);
    if (!id.isNull()) ids.push_back(id);
  }
}

void writeIdList(AcDbDwgFiler* filer, IdWrite write, const std::vector<AcDbObjectId>& ids) {
  // Counts every id, also those writeId files as null. Three ids, one of another database, give a
  // count of 3 and come back as two.
  filer->writeUInt32(static_cast<uint32_t>(ids.size()));
  for (const AcDbObjectId& id : ids) (filer->*write)(id);
}

}  // namespace acad

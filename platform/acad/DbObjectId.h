// Object ids and handles of the host's drawing database.
//
// An id is 8 bytes: the number of the database's record for one handle and the
// record's generation. It is never one of the small values that callers use as
// pseudo-handles (152, 153), it fits a double exactly (as the old id of a
// pointer does), and it outlives its database: once the database is gone the id
// is no longer valid and names no database.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace acad {

class AcDbDatabase;
class AcDbObject;

// A handle: the database's permanent number of an object, shown as hexadecimal.
class AcDbHandle {
 public:
  AcDbHandle() = default;
  explicit AcDbHandle(uint64_t value) : value_(value) {}
  // Reads hexadecimal text; text that is no handle gives the null handle.
  explicit AcDbHandle(const wchar_t* text);
  bool isNull() const { return value_ == 0; }
  uint64_t value() const { return value_; }
  // Upper-case hexadecimal without leading zeros ("1F"); "0" for the null handle.
  std::wstring getIntoAsciiBuffer() const;
  auto operator<=>(const AcDbHandle&) const = default;

 private:
  uint64_t value_ = 0;
};

namespace detail {
// The database's record of one handle. A deleted database gives its records back
// for reuse with their generation counted up, so an id made before names no
// record any more and answers "not valid": the cost stays bounded by the records
// in use, and a recycled record never makes a stale id valid again.
struct IdStub {
  AcDbDatabase* database = nullptr;
  AcDbObject* object = nullptr;
  AcDbHandle handle;
  uint32_t index = 0;
  // Below 2^21 (the generation limit), so that the flags share its word and a
  // record takes 32 bytes: walks of many ids touch half a cache line each.
  uint32_t generation : 21 = 1;
  bool erased : 1 = false;
  // Named by the drawing being read, whose object is read later: its id is
  // valid already, as on the host, which resolves every handle of a file first.
  bool pending : 1 = false;
};
static_assert(sizeof(IdStub) == 32);

// A record for a new handle; its fields are cleared.
IdStub* acquireStub();
// Gives the record back: the ids that name it become stale.
void releaseStub(IdStub* stub);
// Every record in use, of every database of the process.
void forEachStub(const std::function<void(IdStub&)>& visit);
// The records of every database of the process, in chunks of a fixed power of
// two: a record keeps its address while the table grows (objects point at their
// records), and finding one by its number is a shift into a short, always cached
// list of chunks and one read of the record itself. Ids are looked up in walks
// over many objects, so the look-up is inline.
constexpr unsigned kIdChunkBits = 12;
constexpr uint32_t kIdChunkSize = 1u << kIdChunkBits;
struct IdTable {
  IdStub** chunks = nullptr;
  uint32_t chunkCapacity = 0;
  // Records made so far.
  uint32_t size = 0;
};
extern IdTable idTable;

// The record an id value names, or null for the null id, a stale id or a value
// that is no id.
inline IdStub* liveStub(uint64_t value) {
  const uint64_t index = value & 0xFFFFFFFFu;
  if (index >= idTable.size) return nullptr;
  IdStub& stub = idTable.chunks[index >> kIdChunkBits][index & (kIdChunkSize - 1)];
  return stub.generation == value >> 32 ? &stub : nullptr;
}
// The id value of a record in use: generation and record number.
inline uint64_t idValue(const IdStub* stub) { return stub ? uint64_t{stub->generation} << 32 | stub->index : 0; }
}  // namespace detail

class AcDbObjectId {
 public:
  AcDbObjectId() = default;
  static const AcDbObjectId kNull;

  bool isNull() const { return value_ == 0; }
  // The id names an object of a database that still exists.
  bool isValid() const {
    const detail::IdStub* stub = detail::liveStub(value_);
    return stub && stub->database && (stub->object || stub->pending);
  }
  bool isErased() const {
    const detail::IdStub* stub = detail::liveStub(value_);
    return stub && stub->erased;
  }
  AcDbDatabase* database() const {
    const detail::IdStub* stub = detail::liveStub(value_);
    return stub ? stub->database : nullptr;
  }
  AcDbHandle handle() const {
    const detail::IdStub* stub = detail::liveStub(value_);
    return stub ? stub->handle : AcDbHandle();
  }
  // The id as the host keeps it in memory: the pointer-size value.
  int64_t asOldId() const { return static_cast<int64_t>(value_); }
  static AcDbObjectId fromOldId(int64_t value) { return AcDbObjectId(static_cast<uint64_t>(value)); }

  bool operator==(const AcDbObjectId& other) const = default;
  bool operator<(const AcDbObjectId& other) const { return value_ < other.value_; }
  explicit operator bool() const { return !isNull(); }

 private:
  friend class AcDbDatabase;
  friend class AcDbObject;
  explicit AcDbObjectId(uint64_t value) : value_(value) {}
  explicit AcDbObjectId(const detail::IdStub* stub) : value_(detail::idValue(stub)) {}
  uint64_t value_ = 0;
};

static_assert(sizeof(AcDbObjectId) == 8);

inline const AcDbObjectId AcDbObjectId::kNull;

}  // namespace acad

template <>
struct std::hash<acad::AcDbObjectId> {
  size_t operator()(const acad::AcDbObjectId& id) const { return std::hash<int64_t>()(id.asOldId()); }
};

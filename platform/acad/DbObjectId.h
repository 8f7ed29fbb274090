// Object ids and handles of the host's drawing database.
//
// An id is 8 bytes: the address of the database's record for one handle. It is
// never one of the small values that callers use as pseudo-handles (152, 153),
// and it outlives its database: once the database is gone the id is no longer
// valid and names no database.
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
// The database's record of one handle. Records are never freed, so an id stays
// safe to ask after its database or object has gone.
struct IdStub {
  AcDbDatabase* database = nullptr;
  AcDbObject* object = nullptr;
  AcDbHandle handle;
  bool erased = false;
  // Named by the drawing being read, whose object is read later: its id is
  // valid already, as on the host, which resolves every handle of a file first.
  bool pending = false;
};
}  // namespace detail

class AcDbObjectId {
 public:
  AcDbObjectId() = default;
  static const AcDbObjectId kNull;

  bool isNull() const { return stub_ == nullptr; }
  // The id names an object of a database that still exists.
  bool isValid() const { return stub_ && stub_->database && (stub_->object || stub_->pending); }
  bool isErased() const { return stub_ && stub_->erased; }
  AcDbDatabase* database() const { return stub_ ? stub_->database : nullptr; }
  AcDbHandle handle() const { return stub_ ? stub_->handle : AcDbHandle(); }
  // The id as the host keeps it in memory: the pointer-size value.
  int64_t asOldId() const { return static_cast<int64_t>(reinterpret_cast<intptr_t>(stub_)); }
  static AcDbObjectId fromOldId(int64_t value) {
    return AcDbObjectId(reinterpret_cast<detail::IdStub*>(static_cast<intptr_t>(value)));
  }

  bool operator==(const AcDbObjectId& other) const = default;
  bool operator<(const AcDbObjectId& other) const { return asOldId() < other.asOldId(); }
  explicit operator bool() const { return !isNull(); }

 private:
  friend class AcDbDatabase;
  explicit AcDbObjectId(detail::IdStub* stub) : stub_(stub) {}
  detail::IdStub* stub_ = nullptr;
};

static_assert(sizeof(AcDbObjectId) == 8);

inline const AcDbObjectId AcDbObjectId::kNull;

}  // namespace acad

template <>
struct std::hash<acad::AcDbObjectId> {
  size_t operator()(const acad::AcDbObjectId& id) const { return std::hash<int64_t>()(id.asOldId()); }
};

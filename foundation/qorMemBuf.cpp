#include "foundation/qorMemBuf.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

qorMemBuf::qorMemBuf() = default;

qorMemBuf::qorMemBuf(std::size_t size) { Allocate(size); }

qorMemBuf::qorMemBuf(const qorMemBuf& other) : qorMemBuf(&other) {}

qorMemBuf::qorMemBuf(const qorMemBuf* other) : qorMemBuf(other, other ? other->GetSize() : 0) {}

qorMemBuf::qorMemBuf(const qorMemBuf* other, std::size_t length) {
  if (!other || length == 0) return;
  Allocate(length);
  if (block_ && other->block_) std::memcpy(block_, other->block_, std::min(length, other->GetSize()));
}

qorMemBuf& qorMemBuf::operator=(const qorMemBuf& other) {
  if (&other == this) return *this;
  Free();
  const std::size_t size = other.GetSize();
  if (size) {
    Allocate(size);
    if (block_) std::memcpy(block_, other.block_, size);
  }
  return *this;
}

qorMemBuf::qorMemBuf(qorMemBuf&& other) noexcept {
  swap(other);
  std::swap(block_, other.block_);
}

qorMemBuf& qorMemBuf::operator=(qorMemBuf&& other) noexcept {
  if (&other == this) return *this;
  // The old block goes with the emptied other.
  qorMemBuf taken(std::move(other));
  swap(taken);
  std::swap(block_, taken.block_);
  return *this;
}

qorMemBuf::~qorMemBuf() { delete[] block_; }

bool qorMemBuf::IsEmpty() const { return !block_ || GetSize() == 0; }

std::size_t qorMemBuf::GetSize() const { return static_cast<std::size_t>(epptr() - pbase()); }

void qorMemBuf::Install(char* block, std::size_t size) {
  delete[] block_;
  block_ = block;
  setg(block, block, block + size);
  setp(block, block + size);
}

// A failed allocation leaves the buffer empty.
void qorMemBuf::Allocate(std::size_t size) {
  Free();
  if (size == 0) return;
  char* block = new (std::nothrow) char[size]();
  if (block) Install(block, size);
}

void qorMemBuf::Free() { Install(nullptr, 0); }

void qorMemBuf::Rewind() {
  setg(eback(), eback(), egptr());
  setp(pbase(), epptr());
}

void qorMemBuf::SetLength(std::size_t length) {
  setg(block_, block_, block_ + length);
  setp(block_, block_ + length);
}

bool qorMemBuf::ReadFrom(std::ifstream& file, std::uint64_t position, std::size_t length) {
  if (!file.is_open()) return false;
  Allocate(length);
  file.seekg(static_cast<std::streamoff>(position));
  if (block_) file.read(block_, static_cast<std::streamsize>(length));
  return true;
}

bool qorMemBuf::WriteTo(std::fstream& file, std::uint64_t position) {
  if (!file.is_open()) return false;
  file.seekp(static_cast<std::streamoff>(position));
  if (block_) file.write(block_, static_cast<std::streamsize>(GetSize()));
  return true;
}

bool qorMemBuf::Fits(std::uint64_t offset, std::size_t width) const {
  const std::size_t size = GetSize();
  return block_ && width <= size && offset <= size - width;
}

template <class V>
V qorMemBuf::Get(std::uint64_t offset) const {
  V value{};
  if (Fits(offset, sizeof(V))) std::memcpy(&value, block_ + offset, sizeof(V));
  return value;
}

template <class V>
void qorMemBuf::Put(V value, std::uint64_t offset) {
  if (Fits(offset, sizeof(V))) std::memcpy(block_ + offset, &value, sizeof(V));
}

std::uint8_t qorMemBuf::GetByte(std::uint64_t offset) const { return Get<std::uint8_t>(offset); }
std::uint32_t qorMemBuf::GetUInt32(std::uint64_t offset) const { return Get<std::uint32_t>(offset); }
float qorMemBuf::GetFloat(std::uint64_t offset) const { return Get<float>(offset); }
double qorMemBuf::GetDouble(std::uint64_t offset) const { return Get<double>(offset); }
void qorMemBuf::PutByte(std::uint8_t value, std::uint64_t offset) { Put(value, offset); }
void qorMemBuf::PutInt32(std::int32_t value, std::uint64_t offset) { Put(value, offset); }
void qorMemBuf::PutFloat(float value, std::uint64_t offset) { Put(value, offset); }
void qorMemBuf::PutDouble(double value, std::uint64_t offset) { Put(value, offset); }

#include "platform/acad/DbObjectId.h"

#include <algorithm>
#include <cwchar>
#include <vector>

namespace acad {

namespace detail {

namespace {

// A generation that reaches this bound retires its record rather than wrap
// round to a value an old id may still hold. 21 bits of generation above 32 bits
// of record number keep every id below 2^53, exact as a double.
constexpr uint32_t kGenerationLimit = (1u << 21) - 1;

// The numbers of records given back, for reuse; never destroyed, like the table.
std::vector<uint32_t>& freeRecords() {
  static auto* records = new std::vector<uint32_t>;
  return *records;
}

}  // namespace

// Trivially destroyed and set up before any code runs, so that a database
// deleted late at exit still finds its records.
constinit IdTable idTable;

IdStub* acquireStub() {
  IdTable& table = idTable;
  std::vector<uint32_t>& free = freeRecords();
  if (!free.empty()) {
    const uint32_t index = free.back();
    free.pop_back();
    return &table.chunks[index >> kIdChunkBits][index & (kIdChunkSize - 1)];
  }
  if ((table.size & (kIdChunkSize - 1)) == 0) {
    const uint32_t chunk = table.size >> kIdChunkBits;
    if (chunk == table.chunkCapacity) {
      const uint32_t capacity = table.chunkCapacity ? 2 * table.chunkCapacity : 16;
      auto** grown = new IdStub*[capacity];
      std::copy(table.chunks, table.chunks + table.chunkCapacity, grown);
      delete[] table.chunks;
      table.chunks = grown;
      table.chunkCapacity = capacity;
    }
    table.chunks[chunk] = new IdStub[kIdChunkSize];
  }
  IdStub& stub = table.chunks[table.size >> kIdChunkBits][table.size & (kIdChunkSize - 1)];
  stub.index = table.size++;
  return &stub;
}

void forEachStub(const std::function<void(IdStub&)>& visit) {
  for (uint32_t i = 0; i < idTable.size; ++i) {
    IdStub& stub = idTable.chunks[i >> kIdChunkBits][i & (kIdChunkSize - 1)];
    if (stub.database) visit(stub);
  }
}

void releaseStub(IdStub* stub) {
  const uint32_t index = stub->index, generation = stub->generation + 1;
  *stub = IdStub{};
  stub->index = index;
  stub->generation = generation;
  if (generation < kGenerationLimit) freeRecords().push_back(index);
}

}  // namespace detail

AcDbHandle::AcDbHandle(const wchar_t* text) {
  if (!text || !*text) return;
  uint64_t value = 0;
  for (const wchar_t* c = text; *c; ++c) {
    int digit;
    if (*c >= L'0' && *c <= L'9')
      digit = *c - L'0';
    else if (*c >= L'A' && *c <= L'F')
      digit = *c - L'A' + 10;
    else if (*c >= L'a' && *c <= L'f')
      digit = *c - L'a' + 10;
    else
      return;
    if (value >> 60) return;  // more than 16 digits
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  value_ = value;
}

std::wstring AcDbHandle::getIntoAsciiBuffer() const {
  wchar_t text[17];
  std::swprintf(text, 17, L"%llX", static_cast<unsigned long long>(value_));
  return text;
}

}  // namespace acad

#include "platform/acad/DbObjectId.h"

#include <cwchar>
#include <deque>
#include <vector>

namespace acad {

namespace detail {

namespace {

// A generation that reaches this bound retires its record rather than wrap
// round to a value an old id may still hold. 21 bits of generation above 32 bits
// of record number keep every id below 2^53, exact as a double.
constexpr uint32_t kGenerationLimit = (1u << 21) - 1;

// The records of every database of the process. A deque keeps their addresses
// while it grows: objects point at their records.
struct IdTable {
  std::deque<IdStub> records;
  std::vector<uint32_t> free;
};

IdTable& idTable() {
  static IdTable table;
  return table;
}

}  // namespace

IdStub* acquireStub() {
  IdTable& table = idTable();
  if (!table.free.empty()) {
    IdStub* stub = &table.records[table.free.back()];
    table.free.pop_back();
    return stub;
  }
  IdStub& stub = table.records.emplace_back();
  stub.index = static_cast<uint32_t>(table.records.size() - 1);
  return &stub;
}

void forEachStub(const std::function<void(IdStub&)>& visit) {
  for (IdStub& stub : idTable().records)
    if (stub.database) visit(stub);
}

void releaseStub(IdStub* stub) {
  const uint32_t index = stub->index, generation = stub->generation + 1;
  *stub = IdStub{};
  stub->index = index;
  stub->generation = generation;
  if (generation < kGenerationLimit) idTable().free.push_back(index);
}

IdStub* liveStub(uint64_t value) {
  IdTable& table = idTable();
  const uint64_t index = value & 0xFFFFFFFFu;
  if (index >= table.records.size()) return nullptr;
  IdStub& stub = table.records[index];
  return stub.generation == value >> 32 ? &stub : nullptr;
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

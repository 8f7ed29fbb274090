#include "nas/import/writer/InsertedKeys.h"

#include <functional>

namespace NAS {

namespace {
// Filled up to 7/8 before the table doubles: linear probing stays short with
// a hash this well mixed, and the table stays near five bytes a key.
constexpr std::size_t initialSlots = 64;
bool overFull(std::size_t count, std::size_t slots) { return (count + 1) * 8 > slots * 7; }
}  // namespace

InsertedKeys::Hash InsertedKeys::hashOf(std::string_view key) {
  // The library's string hash is 64 bits wide; both halves go into the 32.
  const uint64_t wide = std::hash<std::string_view>{}(key);
  const Hash hash = static_cast<Hash>(wide ^ (wide >> 32));
  return hash ? hash : 1;
}

bool InsertedKeys::mayHold(Hash hash) const {
  if (slots.empty()) return false;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots[at] == hash) return true;
    if (slots[at] == 0) return false;
  }
}

void InsertedKeys::add(Hash hash) {
  if (slots.empty() || overFull(count, slots.size())) grow();
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (slots[at] == hash) return;
    if (slots[at] == 0) {
      slots[at] = hash;
      ++count;
      return;
    }
  }
}

void InsertedKeys::merge(const InsertedKeys& other) {
  for (Hash hash : other.slots)
    if (hash) add(hash);
}

void InsertedKeys::grow() {
  std::vector<Hash> old;
  old.swap(slots);
  slots.assign(old.empty() ? initialSlots : old.size() * 2, 0);
  count = 0;
  for (Hash hash : old)
    if (hash) add(hash);
}

}  // namespace NAS

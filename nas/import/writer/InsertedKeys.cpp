#include "nas/import/writer/InsertedKeys.h"

#include <functional>

namespace NAS {

namespace {
// Filled up to 7/8 before a shard doubles: linear probing stays short with a
// hash this well mixed.
constexpr std::size_t initialSlots = 8;
bool overFull(std::size_t count, std::size_t slots) { return (count + 1) * 8 > slots * 7; }
}  // namespace

InsertedKeys::Hash InsertedKeys::hashOf(std::string_view key) {
  // The library's string hash is 64 bits wide; both halves go into the 32.
  const uint64_t wide = std::hash<std::string_view>{}(key);
  const Hash hash = static_cast<Hash>(wide ^ (wide >> 32));
  return hash ? hash : 1;
}

// Within a shard the slot comes from the low bits; the top bits chose the shard.
bool InsertedKeys::mayHold(Hash hash) const {
  const Shard& shard = shardOf(shards, hash);
  if (shard.slots.empty()) return false;
  const std::size_t mask = shard.slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (shard.slots[at] == hash) return true;
    if (shard.slots[at] == 0) return false;
  }
}

void InsertedKeys::add(Hash hash) { insert(shards[hash >> (32 - shardBits)], hash, count); }

void InsertedKeys::insert(Shard& shard, Hash hash, std::size_t& total) {
  if (shard.slots.empty() || overFull(shard.count, shard.slots.size())) grow(shard);
  const std::size_t mask = shard.slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    if (shard.slots[at] == hash) return;
    if (shard.slots[at] == 0) {
      shard.slots[at] = hash;
      ++shard.count;
      ++total;
      return;
    }
  }
}

void InsertedKeys::merge(const InsertedKeys& other) {
  for (const Shard& shard : other.shards)
    for (Hash hash : shard.slots)
      if (hash) add(hash);
}

void InsertedKeys::grow(Shard& shard) {
  std::vector<Hash> old;
  old.swap(shard.slots);
  shard.slots.assign(old.empty() ? initialSlots : old.size() * 2, 0);
  shard.count = 0;
  std::size_t ignored = 0;
  for (Hash hash : old)
    if (hash) insert(shard, hash, ignored);
}

}  // namespace NAS

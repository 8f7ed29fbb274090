// The keys that insertDS queued for one table, kept as 32-bit hashes in
// open-addressing tables: about five bytes a key instead of a string each, so
// that a file of a million objects does not hold a million strings.
//
// A hash answers "certainly not inserted" or "perhaps inserted": two keys may
// share one. The writer settles a "perhaps" by asking the database for the
// row, which the unique key column answers; with 32 bits that happens for
// about one key in 2^32 / (keys so far) besides the true repeats.
//
// The hashes are spread over shards by their top bits, each shard a table of
// its own that doubles when it is 7/8 full: a doubling then holds the old and
// the new array of one shard at once, not of the whole register, so that the
// peak memory stays near what the hashes need.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace NAS {

class InsertedKeys {
 public:
  using Hash = uint32_t;

  // The hash of a key's UTF-8 bytes; never 0, which marks a free slot.
  static Hash hashOf(std::string_view key);

  bool mayHold(Hash hash) const;
  void add(Hash hash);
  // Every hash of `other` added (a committed file's keys).
  void merge(const InsertedKeys& other);
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }

 private:
  static constexpr int shardBits = 8;
  struct Shard {
    std::vector<Hash> slots;  // a power of two in size, 0 for free
    std::size_t count = 0;
  };
  static const Shard& shardOf(const std::array<Shard, 1 << shardBits>& shards, Hash hash) {
    return shards[hash >> (32 - shardBits)];
  }
  static void insert(Shard& shard, Hash hash, std::size_t& total);
  static void grow(Shard& shard);

  std::array<Shard, 1 << shardBits> shards;
  std::size_t count = 0;
};

}  // namespace NAS

// The keys that insertDS queued for one table, kept as 32-bit hashes in an
// open-addressing table: about five to ten bytes a key instead of a string
// each, so that a file of a million objects does not hold a million strings.
//
// A hash answers "certainly not inserted" or "perhaps inserted": two keys may
// share one. The writer settles a "perhaps" by asking the database for the
// row, which the unique key column answers; with 32 bits that happens for
// about one key in 2^32 / (keys so far) besides the true repeats.
#pragma once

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
  void grow();

  std::vector<Hash> slots;  // a power of two in size, 0 for free
  std::size_t count = 0;
};

}  // namespace NAS

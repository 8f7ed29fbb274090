// The keys that insertDS queued for one table, kept as 32-bit hashes: about
// five bytes a key instead of a string each, so that a file of a million
// objects does not hold a million strings.
//
// A hash answers "certainly not inserted" or "perhaps inserted": two keys may
// share one. The writer settles a "perhaps" by asking the database for the
// row, which the unique key column answers; with 32 bits that happens for
// about one key in 2^32 / (keys so far) besides the true repeats.
//
// The hashes lie sorted in blocks of at most blockLimit, found through a
// directory by their top bits; a full block splits in two at the next bit
// (extendible hashing). The register thus grows a block at a time: no array
// of the whole register is copied while its old copy is still held, and the
// heap is not left with the holes of ever larger arrays given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace NAS {

class InsertedKeys {
 public:
  using Hash = uint32_t;

  // The hash of a key's UTF-8 bytes.
  static Hash hashOf(std::string_view key);

  bool mayHold(Hash hash) const;
  void add(Hash hash);
  // Every hash of `other` added (a committed file's keys); `other` is used up
  // block by block, so that the two are never held twice over.
  void merge(InsertedKeys&& other);
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }

 private:
  static constexpr std::size_t blockLimit = 1024;
  struct Block {
    std::vector<Hash> hashes;  // sorted; all share the top `depth` bits
    int depth = 0;
  };
  Block* blockOf(Hash hash) const { return directory[depth == 0 ? 0 : hash >> (32 - depth)]; }
  void split(Block* block);

  std::vector<std::unique_ptr<Block>> blocks;
  std::vector<Block*> directory;  // 2^depth entries, by the hashes' top bits
  int depth = 0;
  std::size_t count = 0;
};

}  // namespace NAS

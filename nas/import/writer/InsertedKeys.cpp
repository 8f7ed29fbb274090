#include "nas/import/writer/InsertedKeys.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace NAS {

InsertedKeys::Hash InsertedKeys::hashOf(std::string_view key) {
  // The library's string hash is 64 bits wide; both halves go into the 32.
  const uint64_t wide = std::hash<std::string_view>{}(key);
  return static_cast<Hash>(wide ^ (wide >> 32));
}

bool InsertedKeys::mayHold(Hash hash) const {
  if (directory.empty()) return false;
  const std::vector<Hash>& hashes = blockOf(hash)->hashes;
  return std::binary_search(hashes.begin(), hashes.end(), hash);
}

void InsertedKeys::add(Hash hash) {
  if (directory.empty()) {
    blocks.push_back(std::make_unique<Block>());
    directory.push_back(blocks.back().get());
  }
  for (;;) {
    Block* block = blockOf(hash);
    std::vector<Hash>& hashes = block->hashes;
    const auto at = std::lower_bound(hashes.begin(), hashes.end(), hash);
    if (at != hashes.end() && *at == hash) return;
    // 32 bits deep a block holds one hash value only: it cannot be full.
    if (hashes.size() < blockLimit || block->depth == 32) {
      // A quarter more room at a time rather than twice as much: a block
      // keeps little room unused.
      if (hashes.size() == hashes.capacity()) {
        const std::size_t offset = static_cast<std::size_t>(at - hashes.begin());
        hashes.reserve(std::min(blockLimit, hashes.size() + hashes.size() / 4 + 8));
        hashes.insert(hashes.begin() + static_cast<std::ptrdiff_t>(offset), hash);
      } else {
        hashes.insert(at, hash);
      }
      ++count;
      return;
    }
    split(block);
  }
}

// The block's hashes share their top `depth` bits, so that those with the
// next bit set are the sorted run's tail, and the directory entries of the
// block are a contiguous range whose upper half passes to the new block.
void InsertedKeys::split(Block* block) {
  if (block->depth == depth) {
    std::vector<Block*> doubled(directory.size() * 2);
    for (std::size_t i = 0; i < directory.size(); ++i) doubled[2 * i] = doubled[2 * i + 1] = directory[i];
    directory.swap(doubled);
    ++depth;
  }
  ++block->depth;
  const Hash bit = Hash(1) << (32 - block->depth);
  std::vector<Hash>& hashes = block->hashes;
  const auto high = std::partition_point(hashes.begin(), hashes.end(), [bit](Hash hash) { return !(hash & bit); });
  auto fresh = std::make_unique<Block>();
  fresh->depth = block->depth;
  fresh->hashes.assign(high, hashes.end());
  hashes.erase(high, hashes.end());
  hashes.shrink_to_fit();
  const auto first = std::find(directory.begin(), directory.end(), block);
  const auto last = std::find_if(first, directory.end(), [block](Block* entry) { return entry != block; });
  std::fill(first + (last - first) / 2, last, fresh.get());
  blocks.push_back(std::move(fresh));
}

void InsertedKeys::merge(InsertedKeys&& other) {
  if (empty()) {
    *this = std::move(other);
  } else {
    for (auto& block : other.blocks) {
      for (Hash hash : block->hashes) add(hash);
      block.reset();
    }
  }
  other = InsertedKeys();
}

}  // namespace NAS

// A mesh's triangle keys and their list indices in one open table: a mesh of
// a million triangles would otherwise allocate and free a node per key, and
// building and dropping a sink's water mesh spent a fifth of its time there.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class TKeyIndex {
 public:
  std::size_t size() const { return count_; }
  bool count(std::int64_t key) const { return find(key) >= 0; }
  // The index filed under the key, -1 for none.
  int find(std::int64_t key) const {
    // Fresh keys count on beyond every key filed: no search for them.
    if (count_ == 0 || key > largest_) return -1;
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.index < 0) return -1;
      if (slot.key == key) return slot.index;
    }
  }
  // Files the index (not negative) unless the key is filed already.
  void emplace(std::int64_t key, int index) {
    if ((count_ + 1) * 2 > slots_.size()) resize(std::max<std::size_t>(slots_.size() * 2, 16));
    put(key, index);
  }
  // Files each pair (key, index) as emplace would, one after the other, with
  // the slots asked for some pairs ahead. Many pairs are filed region by
  // region of the table, where their searches start, instead of at random
  // over far more than the cache holds: what a key finds does not depend on
  // the order of filing, and two pairs of one key start in one region and
  // keep their order there, so the first still wins.
  void emplaceAll(const std::vector<std::pair<std::int64_t, int>>& pairs) {
    reserve(count_ + pairs.size());
    constexpr std::size_t kAhead = 16;
    constexpr std::size_t kRegionBits = 12;
    if (pairs.size() < (std::size_t{1} << 16) || slots_.size() <= (std::size_t{1} << kRegionBits)) {
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i + kAhead < pairs.size()) __builtin_prefetch(startOf(pairs[i + kAhead].first));
        emplace(pairs[i].first, pairs[i].second);
      }
      return;
    }
    int shift = 0;
    while ((slots_.size() >> shift) > (std::size_t{1} << kRegionBits)) ++shift;
    std::vector<std::uint32_t> starts((std::size_t{1} << kRegionBits) + 1, 0);
    for (const auto& pair : pairs) ++starts[(slotOf(pair.first) >> shift) + 1];
    for (std::size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
    std::vector<std::pair<std::int64_t, int>> byRegion(pairs.size());
    for (const auto& pair : pairs) byRegion[starts[slotOf(pair.first) >> shift]++] = pair;
    for (const auto& pair : byRegion) put(pair.first, pair.second);
  }
  void reserve(std::size_t keys) {
    if (keys * 2 > slots_.size()) resize(keys * 2);
  }
  void clear() {
    std::vector<Slot>().swap(slots_);
    count_ = 0;
    largest_ = INT64_MIN;
  }
  // Every index through the rule: a negative answer takes the key out, any
  // other is its new index.
  template <class Rule>
  void rewrite(const Rule& rule) {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::size_t capacity = old.size();
    slots_.assign(capacity, Slot{});
    count_ = 0;
    for (const Slot& slot : old) {
      if (slot.index < 0) continue;
      const int index = rule(slot.index);
      if (index >= 0) put(slot.key, index);
    }
  }

 private:
  struct Slot {
    std::int64_t key = 0;
    int index = -1;
  };
  std::size_t mask() const { return slots_.size() - 1; }
  // The slot a key's search starts at, which a table of a million keys
  // answers from memory, not from the cache: asked for some keys ahead.
  // The callers prefetch it themselves: a function that does no more than
  // prefetch counts as pure to the optimizer, and its calls are dropped.
  const Slot* startOf(std::int64_t key) const { return &slots_[slotOf(key)]; }
  std::size_t slotOf(std::int64_t key) const {
    std::uint64_t v = static_cast<std::uint64_t>(key);
    v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
    v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(v ^ (v >> 31)) & mask();
  }
  void put(std::int64_t key, int index) {
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask()) {
      Slot& slot = slots_[at];
      if (slot.index < 0) {
        slot = {key, index};
        ++count_;
        largest_ = std::max(largest_, key);
        return;
      }
      if (slot.key == key) return;
    }
  }
  // A power of two at least the given size.
  void resize(std::size_t wanted) {
    std::size_t capacity = 16;
    while (capacity < wanted) capacity *= 2;
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    count_ = 0;
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (i + kAhead < old.size() && old[i + kAhead].index >= 0) __builtin_prefetch(startOf(old[i + kAhead].key));
      if (old[i].index >= 0) put(old[i].key, old[i].index);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  // At least the largest key filed.
  std::int64_t largest_ = INT64_MIN;
};

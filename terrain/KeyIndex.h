// A mesh's triangle keys and their list indices. Keys mostly come in rising
// order with rising indices (the ids of a block's faces, the keys the mesh
// hands out itself): those are kept as runs of consecutive keys and indices,
// a few bytes for a whole drawing, searched by halving. Keys filed below the
// largest one go to an open table: a mesh of a million triangles would
// otherwise allocate and free a node per key, and a table of all its keys is
// tens of megabytes that the reading fills at random.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

class TKeyIndex {
 public:
  std::size_t size() const { return count_; }
  bool count(std::int64_t key) const { return find(key) >= 0; }
  // At least the largest key filed: a key above it is new.
  std::int64_t largest() const { return largest_; }
  // The index filed under the key, -1 for none.
  int find(std::int64_t key) const {
    if (count_ == 0 || key > largest_) return -1;
    const int index = findInRuns(key);
    return index >= 0 ? index : findInSlots(key);
  }
  // Files the index (not negative) unless the key is filed already.
  void emplace(std::int64_t key, int index) {
    if (key > largest_) {
      largest_ = key;
      append(key, index);
      return;
    }
    if (findInRuns(key) >= 0) return;
    reserve(hashed_ + 1);
    put(key, index);
  }
  // Files each pair (key, index) as emplace would, one after the other. Many
  // pairs for the table are filed region by region of it, where their
  // searches start, instead of at random over far more than the cache
  // holds, with the slots asked for some pairs ahead: what a key finds does
  // not depend on the order of filing, and two pairs of one key start in
  // one region and keep their order there, so the first still wins.
  void emplaceAll(const std::vector<std::pair<std::int64_t, int>>& pairs) {
    std::vector<std::pair<std::int64_t, int>> hashed;
    for (const auto& pair : pairs) {
      if (pair.first > largest_) {
        largest_ = pair.first;
        append(pair.first, pair.second);
      } else if (findInRuns(pair.first) < 0) {
        hashed.push_back(pair);
      }
    }
    if (hashed.empty()) return;
    reserve(hashed_ + hashed.size());
    constexpr std::size_t kAhead = 16;
    constexpr std::size_t kRegionBits = 12;
    if (hashed.size() < (std::size_t{1} << 16) || slots_.size() <= (std::size_t{1} << kRegionBits)) {
      for (std::size_t i = 0; i < hashed.size(); ++i) {
        if (i + kAhead < hashed.size()) __builtin_prefetch(startOf(hashed[i + kAhead].first));
        put(hashed[i].first, hashed[i].second);
      }
      return;
    }
    int shift = 0;
    while ((slots_.size() >> shift) > (std::size_t{1} << kRegionBits)) ++shift;
    std::vector<std::uint32_t> starts((std::size_t{1} << kRegionBits) + 1, 0);
    for (const auto& pair : hashed) ++starts[(slotOf(pair.first) >> shift) + 1];
    for (std::size_t r = 1; r < starts.size(); ++r) starts[r] += starts[r - 1];
    std::vector<std::pair<std::int64_t, int>> byRegion(hashed.size());
    for (const auto& pair : hashed) byRegion[starts[slotOf(pair.first) >> shift]++] = pair;
    for (const auto& pair : byRegion) put(pair.first, pair.second);
  }
  // Room in the table for so many keys filed below the largest one.
  void reserve(std::size_t keys) {
    if (keys * 2 > slots_.size()) resize(keys * 2);
  }
  void clear() {
    std::vector<Run>().swap(runs_);
    std::vector<Slot>().swap(slots_);
    count_ = hashed_ = 0;
    largest_ = INT64_MIN;
  }
  // Every index through the rule: a negative answer takes the key out, any
  // other is its new index.
  template <class Rule>
  void rewrite(const Rule& rule) {
    std::vector<Run> runs;
    runs.swap(runs_);
    std::vector<Slot> old;
    old.swap(slots_);
    count_ = hashed_ = 0;
    // Rising keys stay rising: the runs are made anew in their order.
    for (const Run& run : runs)
      for (std::int64_t k = 0; k < run.length; ++k) {
        const int index = rule(run.index + static_cast<int>(k));
        if (index >= 0) append(static_cast<std::int64_t>(static_cast<std::uint64_t>(run.key) + k), index);
      }
    slots_.assign(old.size(), Slot{});
    for (const Slot& slot : old) {
      if (slot.index < 0) continue;
      const int index = rule(slot.index);
      if (index >= 0) put(slot.key, index);
    }
  }

 private:
  // Keys key, key + 1, ... key + length - 1 under index, index + 1, ...
  struct Run {
    std::int64_t key = 0;
    int index = 0;
    int length = 0;
  };
  struct Slot {
    std::int64_t key = 0;
    int index = -1;
  };

  // A key above every key of the runs.
  void append(std::int64_t key, int index) {
    ++count_;
    if (!runs_.empty()) {
      Run& last = runs_.back();
      const std::uint64_t step = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(last.key);
      if (last.length < INT_MAX && step == static_cast<std::uint64_t>(last.length) &&
          static_cast<std::int64_t>(index) - last.index == last.length) {
        ++last.length;
        return;
      }
    }
    runs_.push_back({key, index, 1});
  }
  int findInRuns(std::int64_t key) const {
    if (runs_.empty() || key < runs_.front().key) return -1;
    // The last run that starts at or below the key.
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), key, [](std::int64_t k, const Run& run) { return k < run.key; });
    const Run& run = *(after - 1);
    const std::uint64_t offset = static_cast<std::uint64_t>(key) - static_cast<std::uint64_t>(run.key);
    return offset < static_cast<std::uint64_t>(run.length) ? run.index + static_cast<int>(offset) : -1;
  }
  int findInSlots(std::int64_t key) const {
    if (hashed_ == 0) return -1;
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask()) {
      const Slot& slot = slots_[at];
      if (slot.index < 0) return -1;
      if (slot.key == key) return slot.index;
    }
  }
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
  // Into the table, unless the key is there already.
  void put(std::int64_t key, int index) {
    for (std::size_t at = slotOf(key);; at = (at + 1) & mask()) {
      Slot& slot = slots_[at];
      if (slot.index < 0) {
        slot = {key, index};
        ++count_;
        ++hashed_;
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
    count_ -= hashed_;
    hashed_ = 0;
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (i + kAhead < old.size() && old[i + kAhead].index >= 0) __builtin_prefetch(startOf(old[i + kAhead].key));
      if (old[i].index >= 0) put(old[i].key, old[i].index);
    }
  }

  // Sorted by key, apart from each other.
  std::vector<Run> runs_;
  std::vector<Slot> slots_;
  // Keys in all, and of those in the table.
  std::size_t count_ = 0;
  std::size_t hashed_ = 0;
  // At least the largest key filed.
  std::int64_t largest_ = INT64_MIN;
};

// A hash table of 64-bit keys with open addressing and linear probing, for
// look-ups on hot paths that must not allocate per entry: one power-of-two
// array kept at most half full, Fibonacci hashing, and removal by backward
// shift, so that no marker is left and every probe still finds its key.
//
// The entries are the caller's Slot: a small struct, free when
// default-constructed, with `bool Used() const` and `std::uint64_t Key() const`.
// Callers that keep an entry's place learn each move through moved(slot).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Slot>
class TProbeTable {
 public:
  explicit TProbeTable(std::size_t slots) { Reset(slots); }

  // The slot that holds the key, or the free slot where its probe ends.
  std::size_t Find(std::uint64_t key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = Home(key);
    while (slots_[slot].Used() && slots_[slot].Key() != key) slot = (slot + 1) & mask;
    return slot;
  }

  // Puts the entry into the slot Find gave for its key (replacing what it
  // holds); the table doubles once it is more than half full.
  template <class Moved>
  void Put(std::size_t slot, const Slot& entry, Moved moved) {
    if (!slots_[slot].Used()) ++count_;
    slots_[slot] = entry;
    moved(slot);
    if (count_ * 2 > slots_.size()) Resize(slots_.size() * 2, moved);
  }

  // Frees the slot; each entry behind it whose probe passes it moves up.
  template <class Moved>
  void Erase(std::size_t hole, Moved moved) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t next = (hole + 1) & mask; slots_[next].Used(); next = (next + 1) & mask) {
      // The hole lies between the entry's home and its slot: a search passes it.
      if (((next - Home(slots_[next].Key())) & mask) >= ((next - hole) & mask)) {
        slots_[hole] = slots_[next];
        moved(hole);
        hole = next;
      }
    }
    slots_[hole] = Slot{};
    --count_;
  }

  // Empty again, with that many slots (a power of two).
  void Reset(std::size_t slots) {
    slots_.assign(slots, Slot{});
    shift_ = 64 - std::countr_zero(slots);
    count_ = 0;
  }

  std::size_t Count() const { return count_; }
  const std::vector<Slot>& Slots() const { return slots_; }
  Slot& operator[](std::size_t slot) { return slots_[slot]; }
  const Slot& operator[](std::size_t slot) const { return slots_[slot]; }

 private:
  // Keys differ mostly in their low bits (record numbers, heap addresses):
  // the multiplication spreads them over the top bits, which pick the slot.
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  template <class Moved>
  void Resize(std::size_t slots, Moved moved) {
    std::vector<Slot> old(slots);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots);
    for (const Slot& entry : old) {
      if (!entry.Used()) continue;
      const std::size_t slot = Find(entry.Key());
      slots_[slot] = entry;
      moved(slot);
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  int shift_ = 64;  // 64 - log2(slots_.size())
};

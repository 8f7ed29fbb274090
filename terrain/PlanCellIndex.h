// Items filed by the square plan cell of their position, so that the items
// within a distance of a position (the width given) are found without a scan
// of all of them. The cells are far wider than that distance, so that the box
// of the distance around a position mostly lies in one cell; the entries are
// one array sorted by cell on the first look-up after a change, a cell's
// entries found by halving (a block per cell made the filing of a contour's
// pieces most of its chaining time).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

class TPlanCellIndex {
 public:
  explicit TPlanCellIndex(double width, std::size_t expected = 0)
      : width_(width > 0 ? width : 1e-10), cell_(std::max(1024 * width_, 1e-6)) {
    entries_.reserve(expected);
  }

  // Filed once per cell: an item added twice at positions of one cell stays one entry there.
  void add(double x, double y, int item) {
    entries_.push_back({keyOf(cellOf(x), cellOf(y)), item});
    sorted_ = false;
  }

  // Calls back with every item filed in a cell that the box of the width
  // around x, y touches: among them every item within the width of x, y.
  template <class Visit>
  void forEachNear(double x, double y, const Visit& visit) const {
    if (!sorted_) sort();
    const std::int64_t x0 = cellOf(x - width_), x1 = cellOf(x + width_);
    const std::int64_t y0 = cellOf(y - width_), y1 = cellOf(y + width_);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
      for (std::int64_t cy = y0; cy <= y1; ++cy) {
        const std::uint64_t key = keyOf(cx, cy);
        auto it = std::lower_bound(entries_.begin(), entries_.end(), Entry{key, -1});
        for (; it != entries_.end() && it->key == key; ++it) visit(it->item);
      }
  }

 private:
  struct Entry {
    std::uint64_t key;
    int item;
    bool operator<(const Entry& other) const { return key < other.key || (key == other.key && item < other.item); }
    bool operator==(const Entry& other) const { return key == other.key && item == other.item; }
  };
  // Clamped, so that a far position's cell and its neighbours stay integers.
  std::int64_t cellOf(double value) const {
    constexpr double kLimit = 4.0e18;
    const double cell = std::floor(value / cell_);
    if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(cell > kLimit ? kLimit : cell);
  }
  static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
  }
  void sort() const {
    std::sort(entries_.begin(), entries_.end());
    entries_.erase(std::unique(entries_.begin(), entries_.end()), entries_.end());
    sorted_ = true;
  }

  double width_, cell_;
  mutable std::vector<Entry> entries_;
  mutable bool sorted_ = true;
};

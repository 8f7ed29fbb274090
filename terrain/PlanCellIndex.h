// Items filed by the square plan cell of a position, cells of a fixed width:
// two positions within the width of each other lie in the same or in
// neighbouring cells, so that the items near a position are found without a
// scan of all of them.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TPlanCellIndex {
 public:
  explicit TPlanCellIndex(double width, std::size_t expected = 0) : width_(width > 0 ? width : 1e-10) {
    cells_.reserve(expected);
  }

  // Filed once per cell: an item added twice at positions of one cell stays one entry there.
  void add(double x, double y, int item) {
    std::vector<int>& cell = cells_[keyOf(cellOf(x), cellOf(y))];
    if (cell.empty() || cell.back() != item) cell.push_back(item);
  }

  // Calls back with every item filed in the cell of x, y or a neighbouring one.
  template <class Visit>
  void forEachNear(double x, double y, const Visit& visit) const {
    const std::int64_t cx = cellOf(x), cy = cellOf(y);
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto found = cells_.find(keyOf(cx + dx, cy + dy));
        if (found != cells_.end())
          for (int item : found->second) visit(item);
      }
  }

 private:
  // Clamped, so that the neighbours of a far position's cell stay integers.
  std::int64_t cellOf(double value) const {
    constexpr double kLimit = 4.0e18;
    const double cell = std::floor(value / width_);
    if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    return static_cast<std::int64_t>(cell > kLimit ? kLimit : cell);
  }
  static std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
  }

  double width_;
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

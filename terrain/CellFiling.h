// Items filed by the grid cells their boxes cover, as one array: the items of
// cell c stand at items[starts[c]] up to items[starts[c + 1]], ascending, the
// cells row by row. Counted first, then placed, so that a mesh's million
// triangles take two arrays instead of a list per cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// span(i, range) gives item i's first column, first row, last column and last
// row. False, starts emptied, where the entries would pass the limit (a few
// huge boxes beside small ones would be filed in most cells).
template <class Span>
bool fileInCells(std::size_t count, int columns, int rows, std::int64_t limit, const Span& span,
                 std::vector<int>& starts, std::vector<int>& items) {
  starts.assign(static_cast<std::size_t>(columns) * rows + 1, 0);
  std::int64_t entries = 0;
  int range[4];
  for (std::size_t i = 0; i < count; ++i) {
    span(i, range);
    entries += static_cast<std::int64_t>(range[2] - range[0] + 1) * (range[3] - range[1] + 1);
    if (entries > limit) {
      std::vector<int>().swap(starts);
      return false;
    }
    for (int row = range[1]; row <= range[3]; ++row)
      for (int column = range[0]; column <= range[2]; ++column)
        ++starts[static_cast<std::size_t>(row) * columns + column + 1];
  }
  for (std::size_t c = 1; c < starts.size(); ++c) starts[c] += starts[c - 1];
  items.resize(static_cast<std::size_t>(entries));
  std::vector<int> fill(starts.begin(), starts.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    span(i, range);
    for (int row = range[1]; row <= range[3]; ++row)
      for (int column = range[0]; column <= range[2]; ++column)
        items[static_cast<std::size_t>(fill[static_cast<std::size_t>(row) * columns + column]++)] = static_cast<int>(i);
  }
  return true;
}

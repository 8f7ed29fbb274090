// The shift at a point: the finest sub-grid that holds it, bilinear interpolation
// between its four surrounding nodes, rows read from the file on first use.
#include <algorithm>
#include <bit>
#include <cstring>

#include "crs/ntv2/GridNTv2.h"
#include "crs/ntv2/NTv2Records.h"

namespace CRS {

using K = NTv2Constants;

// Hierarchical selection on the tree that load built: the first top-level
// sub-grid holding the point, then, level by level, the first child holding it.
// load refused every circle of parents, so the descent ends.
SubGrid* GridNTv2::findSubGrid(double lat, double lon) const {
  const Branch* current = nullptr;
  for (int root : roots_)
    if (tree_[root].grid->contains(lat, lon)) {
      current = &tree_[root];
      break;
    }
  while (current) {
    const Branch* next = nullptr;
    for (int child : current->children)
      if (tree_[child].grid->contains(lat, lon)) {
        next = &tree_[child];
        break;
      }
    if (!next) break;
    current = next;
  }
  return current ? current->grid : nullptr;
}

bool GridNTv2::fetchRows(SubGrid& g, int row, int nextRow) {
  if (g.rowTable_[row] && g.rowTable_[nextRow]) return true;
  std::ifstream file(path_.GetNarrow(), std::ios::binary);
  const std::size_t bytes = static_cast<std::size_t>(g.columns_) * K::C_RECORD_SIZE;
  for (int r : {row, nextRow}) {
    if (g.rowTable_[r]) continue;
    GridRow* fresh = new GridRow(0);
    // A row the file no longer holds in full is an error, never a row of zeros.
    if (!file.is_open() || !NTv2Records::readExactly(file, fresh->records,
                                                     g.nodeOffset(static_cast<std::int64_t>(r) * g.columns_), bytes)) {
      delete fresh;
      failed_ = true;
      return false;
    }
    g.rowTable_[r] = fresh;
  }
  return true;
}

// The hot path of every grid transformation: no call but the first read of a row,
// the four nodes' shifts read in place from the cached rows.
bool GridNTv2::shiftAt(double lat, double lon, double& latShift, double& lonShift) {
  if (!loaded_) return false;
  SubGrid* g = findSubGrid(lat, lon);
  lastSubGrid_ = g;
  if (!g || g->rowTable_.IsEmpty()) return false;

  // The sub-grid holds the point, so x and y are not negative and their integer
  // parts are their floors; rows x columns fits an int, and so do they.
  const double x = (lon - g->eLong_) / g->longInc_;
  const double y = (lat - g->sLat_) / g->latInc_;
  const int ix = static_cast<int>(x), iy = static_cast<int>(y);
  const int c = std::min(ix, g->columns_ - 1);
  const int r = std::min(iy, g->rows_ - 1);
  const int c1 = c + 1 < g->columns_ ? c + 1 : c;
  const int r1 = r + 1 < g->rows_ ? r + 1 : r;
  const GridRow* lowerRow = g->rowTable_[r];
  const GridRow* upperRow = g->rowTable_[r1];
  if (!lowerRow || !upperRow) {
    if (!fetchRows(*g, r, r1)) return false;
    lowerRow = g->rowTable_[r];
    upperRow = g->rowTable_[r1];
  }

  // A node record starts with its latitude and longitude shift, two floats.
  static_assert(std::endian::native == std::endian::little, "node records are read in place, little-endian");
  constexpr int S = K::C_RECORD_SIZE;
  float n00[2], n10[2], n01[2], n11[2];
  const char* lower = lowerRow->records.GetData();
  const char* upper = upperRow->records.GetData();
  std::memcpy(n00, lower + static_cast<std::size_t>(c) * S, sizeof n00);
  std::memcpy(n10, lower + static_cast<std::size_t>(c1) * S, sizeof n10);
  std::memcpy(n01, upper + static_cast<std::size_t>(c) * S, sizeof n01);
  std::memcpy(n11, upper + static_cast<std::size_t>(c1) * S, sizeof n11);
  const double dx = x - ix, dy = y - iy;
  const double w00 = (1 - dx) * (1 - dy), w10 = dx * (1 - dy), w01 = (1 - dx) * dy, w11 = dx * dy;
  latShift = w00 * n00[0] + w10 * n10[0] + w01 * n01[0] + w11 * n11[0];
  lonShift = w00 * n00[1] + w10 * n10[1] + w01 * n01[1] + w11 * n11[1];
  return true;
}

DoubleArray GridNTv2::getShiftVals(double lat, double lon) {
  double latShift = 0.0, lonShift = 0.0;
  if (!shiftAt(lat, lon, latShift, lonShift)) return DoubleArray();
  return makeResult(latShift, lonShift);
}

// A fixed four rounds: the shifts change so slowly across a cell that the fourth
// round is far inside the accuracy of any grid.
DoubleArray GridNTv2::getShiftReverseVals(double lat, double lon) {
  if (mode_ != K::MODE_READ || !loaded_ || failed_) return DoubleArray();
  double pLat = lat, pLon = lon;
  for (int round = 0; round < 4; ++round) {
    double latShift = 0.0, lonShift = 0.0;
    if (!shiftAt(pLat, pLon, latShift, lonShift)) return DoubleArray();
    pLat = lat - latShift;
    pLon = lon - lonShift;
  }
  return makeResult(pLat, pLon);
}

}  // namespace CRS

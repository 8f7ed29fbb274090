// The shift at a point: the finest sub-grid that holds it, bilinear interpolation
// between its four surrounding nodes, rows read from the file on first use.
#include <algorithm>
#include <cmath>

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

bool GridNTv2::shiftAt(double lat, double lon, double& latShift, double& lonShift) {
  if (!loaded_) return false;
  SubGrid* g = findSubGrid(lat, lon);
  lastSubGrid_ = g;
  if (!g || g->rowTable_.IsEmpty()) return false;

  const double x = (lon - g->eLong_) / g->longInc_;
  const double y = (lat - g->sLat_) / g->latInc_;
  const double fx = std::floor(x), fy = std::floor(y);
  const int c = std::min(static_cast<int>(fx), g->columns_ - 1);
  const int r = std::min(static_cast<int>(fy), g->rows_ - 1);
  const int c1 = c + 1 < g->columns_ ? c + 1 : c;
  const int r1 = r + 1 < g->rows_ ? r + 1 : r;
  if (!fetchRows(*g, r, r1)) return false;

  const qorMemBuf& lower = g->rowTable_[r]->records;
  const qorMemBuf& upper = g->rowTable_[r1]->records;
  constexpr int S = K::C_RECORD_SIZE;
  auto value = [&](const qorMemBuf& row, int column, int field) {
    return static_cast<double>(row.GetFloat(static_cast<std::uint64_t>(column) * S + field * 4));
  };
  const double dx = x - fx, dy = y - fy;
  const double w00 = (1 - dx) * (1 - dy), w10 = dx * (1 - dy), w01 = (1 - dx) * dy, w11 = dx * dy;
  latShift =
      w00 * value(lower, c, 0) + w10 * value(lower, c1, 0) + w01 * value(upper, c, 0) + w11 * value(upper, c1, 0);
  lonShift =
      w00 * value(lower, c, 1) + w10 * value(lower, c1, 1) + w01 * value(upper, c, 1) + w11 * value(upper, c1, 1);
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

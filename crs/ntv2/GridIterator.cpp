#include <cmath>

#include "crs/ntv2/GridItem.h"
#include "crs/ntv2/GridNTv2.h"
#include "crs/ntv2/NTv2Records.h"

namespace CRS {

using K = NTv2Constants;

GridNTv2::iterator::iterator(const qorString& name, const SubGrid* subGrid, const qorString& path, bool advance)
    : subGrid_(subGrid), name_(name), path_(path) {
  if (subGrid_) {
    file_ = new std::ifstream(path_.GetNarrow(), std::ios::binary);
    rowBuffer_ = new qorMemBuf;
  }
  if (advance) ++*this;
}

GridNTv2::iterator::iterator(const iterator& other)
    : subGrid_(other.subGrid_),
      name_(other.name_),
      path_(other.path_),
      yielded_(other.yielded_),
      row_(other.row_),
      column_(other.column_),
      needRow_(other.needRow_),
      current_(other.current_ ? new GridItem(*other.current_) : nullptr) {
  if (subGrid_) {
    file_ = new std::ifstream(path_.GetNarrow(), std::ios::binary);
    rowBuffer_ = new qorMemBuf(*other.rowBuffer_);
  }
}

GridNTv2::iterator::~iterator() {
  delete file_;
  delete current_;
  delete rowBuffer_;
}

bool GridNTv2::iterator::more() const { return subGrid_ && yielded_ < subGrid_->getGsCount(); }

bool GridNTv2::iterator::readRow() {
  ++row_;
  column_ = 0;
  needRow_ = false;
  if (row_ >= subGrid_->getRows() || !file_->is_open()) return false;
  const std::size_t bytes = static_cast<std::size_t>(subGrid_->getColumns()) * K::C_RECORD_SIZE;
  return NTv2Records::readExactly(
      *file_, *rowBuffer_, subGrid_->nodeOffset(static_cast<std::int64_t>(row_) * subGrid_->getColumns()), bytes);
}

// A row the file does not hold in full ends the walk: its nodes are unknown.
GridNTv2::iterator& GridNTv2::iterator::operator++() {
  delete current_;
  current_ = nullptr;
  if (!more()) return *this;
  if ((needRow_ || column_ >= subGrid_->getColumns()) && !readRow()) {
    yielded_ = subGrid_->getGsCount();
    return *this;
  }
  constexpr int S = K::C_RECORD_SIZE;
  const int latSec = static_cast<int>(std::floor(subGrid_->getSLat() + row_ * subGrid_->getLatInc() + 0.5));
  const int lonSec = static_cast<int>(std::floor(subGrid_->getELong() + column_ * subGrid_->getLongInc() + 0.5));
  current_ = new GridItem(latSec, lonSec, rowBuffer_->GetFloat(static_cast<std::uint64_t>(column_) * S),
                          rowBuffer_->GetFloat(static_cast<std::uint64_t>(column_) * S + 4));
  ++column_;
  ++yielded_;
  return *this;
}

bool GridNTv2::iterator::operator==(const iterator& other) const {
  return subGrid_ == other.subGrid_ && name_ == other.name_ && current_ == other.current_;
}

}  // namespace CRS

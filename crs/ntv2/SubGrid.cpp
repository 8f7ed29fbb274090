#include "crs/ntv2/SubGrid.h"

#include <climits>
#include <cmath>

#include "crs/ntv2/NTv2Constants.h"

namespace CRS {

GridRow::~GridRow() = default;

SubGrid::SubGrid() = default;

SubGrid::~SubGrid() { deleteRows(); }

void SubGrid::deleteRows() {
  for (GridRow* row : rowTable_) delete row;
  rowTable_.RemoveAll();
}

namespace {

qorString upperTrimmed(const qorString& text) {
  qorString t = text.Trim();
  t.MakeUpper();
  return t;
}

bool fieldLengthOk(const qorString& text) { return text.GetLength() >= 1 && text.GetLength() <= 8; }

// floor(span / increment + 0.5) + 1 in doubles, so that a hostile header cannot
// overflow the integer it ends up in.
double nodeCount(double span, double increment) { return std::floor(span / increment + 0.5) + 1.0; }

}  // namespace

bool SubGrid::setHdr(const qorString& name, const qorString& parent, const qorString& created, const qorString& updated,
                     double sLat, double nLat, double eLong, double wLong, double latInc, double longInc) {
  valid_ = false;
  name_ = upperTrimmed(name);
  parent_ = upperTrimmed(parent);
  created_ = created.Trim();
  updated_ = updated.Trim();
  sLat_ = sLat;
  nLat_ = nLat;
  eLong_ = eLong;
  wLong_ = wLong;
  latInc_ = latInc;
  longInc_ = longInc;
  return initAndCheck();
}

bool SubGrid::computeShape() {
  rows_ = columns_ = 0;
  const double values[] = {sLat_, nLat_, eLong_, wLong_, latInc_, longInc_};
  for (double v : values)
    if (!std::isfinite(v)) return false;
  if (latInc_ <= 0.0 || longInc_ <= 0.0 || nLat_ < sLat_ || wLong_ < eLong_) return false;
  const double rows = nodeCount(nLat_ - sLat_, latInc_);
  const double columns = nodeCount(wLong_ - eLong_, longInc_);
  if (!(rows * columns <= static_cast<double>(INT_MAX))) return false;
  rows_ = static_cast<int>(rows);
  columns_ = static_cast<int>(columns);
  return true;
}

bool SubGrid::initAndCheck() {
  valid_ = false;
  if (!computeShape()) {
    gsCount_ = 0;
    return false;
  }
  gsCount_ = rows_ * columns_;
  valid_ = nLat_ > sLat_ && wLong_ > eLong_ && fieldLengthOk(name_) && fieldLengthOk(parent_) &&
           fieldLengthOk(created_) && fieldLengthOk(updated_) && !name_.IsEqual(parent_, false);
  return valid_;
}

std::int64_t SubGrid::nodeOffset(std::int64_t index) const {
  return fileOffset_ + NTv2Constants::C_GRID_HDR_SIZE + index * NTv2Constants::C_RECORD_SIZE;
}

qorString SubGrid::toString() const {
  qorString text;
  text.Format(L" [SubGrid: %s/%s ] ", parent_.GetWide(), name_.GetWide());
  return text;
}

}  // namespace CRS

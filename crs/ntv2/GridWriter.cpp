#include "crs/ntv2/GridWriter.h"

#include <cmath>

#include "crs/ntv2/GridItem.h"
#include "crs/ntv2/NTv2Constants.h"
#include "crs/ntv2/NTv2Records.h"
#include "crs/ntv2/SubGrid.h"

namespace CRS {

using K = NTv2Constants;

GridWriter::~GridWriter() { close(); }

bool GridWriter::open(const qorString& path) {
  close();
  if (!subGrid_ || subGrid_->getFileOffset() < K::C_NTV2_HDR_SIZE) return false;
  file_.open(path.Trim().GetNarrow(), std::ios::binary | std::ios::in | std::ios::out);
  if (!file_.is_open()) return false;
  qorMemBuf header(K::C_GRID_HDR_SIZE);
  NTv2Records::writeSubGridHeader(header, *subGrid_);
  header.WriteTo(file_, static_cast<std::uint64_t>(subGrid_->getFileOffset()));
  open_ = file_.good();
  if (!open_) file_.close();
  return open_;
}

void GridWriter::close() {
  if (file_.is_open()) file_.close();
  open_ = false;
}

void GridWriter::writeNode(long long index, double latShift, double lonShift, double latAcc, double lonAcc) {
  qorMemBuf record(K::C_RECORD_SIZE);
  record.PutFloat(static_cast<float>(latShift), 0);
  record.PutFloat(static_cast<float>(lonShift), 4);
  record.PutFloat(static_cast<float>(latAcc), 8);
  record.PutFloat(static_cast<float>(lonAcc), 12);
  record.WriteTo(file_, static_cast<std::uint64_t>(subGrid_->nodeOffset(index)));
}

void GridWriter::put(int index, const GridItem* item) {
  if (!open_ || !item || index < 0 || index >= subGrid_->getGsCount()) return;
  writeNode(index, item->getLatShift(), item->getLonShift(), item->getLatAcc(), item->getLonAcc());
}

bool GridWriter::writeItem(double latSec, double lonSec, double latShift, double lonShift, double latAcc,
                           double lonAcc) {
  if (!open_) return false;
  const double r = std::floor((latSec - subGrid_->getSLat()) / subGrid_->getLatInc());
  const double c = std::floor((lonSec - subGrid_->getELong()) / subGrid_->getLongInc());
  // Written as comparisons that a NaN fails.
  if (!(r >= 0 && r < subGrid_->getRows() && c >= 0 && c < subGrid_->getColumns())) return false;
  writeNode(static_cast<long long>(r) * subGrid_->getColumns() + static_cast<long long>(c), latShift, lonShift, latAcc,
            lonAcc);
  return file_.good();
}

bool GridWriter::writeItem(const GridItem* item) {
  return item && writeItem(item->getLatSec(), item->getLonSec(), item->getLatShift(), item->getLonShift(),
                           item->getLatAcc(), item->getLonAcc());
}

}  // namespace CRS

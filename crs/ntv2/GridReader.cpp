#include "crs/ntv2/GridReader.h"

#include "crs/ntv2/GridItem.h"
#include "crs/ntv2/NTv2Constants.h"
#include "crs/ntv2/NTv2Records.h"
#include "crs/ntv2/SubGrid.h"

namespace CRS {

using K = NTv2Constants;

GridReader::~GridReader() { close(); }

SubGrid* GridReader::open(const qorString& path, long offset) {
  close();
  file_.open(path.Trim().GetNarrow(), std::ios::binary);
  if (!file_.is_open()) return nullptr;
  qorMemBuf header;
  SubGrid* g = new SubGrid;
  g->fileOffset_ = offset;
  if (offset < 0 || !NTv2Records::readExactly(file_, header, offset, K::C_GRID_HDR_SIZE) ||
      !NTv2Records::readSubGridHeader(header, *g) || !g->initAndCheck()) {
    delete g;
    file_.close();
    return nullptr;
  }
  subGrid_ = g;
  open_ = true;
  return g;
}

GridItem* GridReader::getGridItem(int index) {
  if (!open_ || index < 0 || index >= subGrid_->getGsCount()) return nullptr;
  qorMemBuf record;
  if (!NTv2Records::readExactly(file_, record, subGrid_->nodeOffset(index), K::C_RECORD_SIZE)) return nullptr;
  return new GridItem(-1, -1, record.GetFloat(0), record.GetFloat(4), record.GetFloat(8), record.GetFloat(12));
}

void GridReader::close() {
  if (file_.is_open()) file_.close();
  open_ = false;
}

}  // namespace CRS

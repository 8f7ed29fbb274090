// Reads one sub-grid header of an NTv2 file at a given offset and then its node
// records one at a time.
#pragma once

#include <cstdint>
#include <fstream>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class GridItem;
class SubGrid;

class CRS_EXPORT GridReader {
 public:
  GridReader() = default;
  GridReader(const GridReader&) = delete;
  GridReader& operator=(const GridReader&) = delete;
  // Closes the file; the sub-grid of open belongs to the caller.
  virtual ~GridReader();

  // The sub-grid whose header starts at the offset, owned by the caller; null
  // when the file does not open or no valid header stands there.
  SubGrid* open(const qorString& path, long offset);
  // A new item owned by the caller, position -1; null when not open, the index is
  // outside 0 .. GS_COUNT - 1 or the file does not hold the record.
  GridItem* getGridItem(int index);
  void close();
  bool isOpen() const { return open_; }

 private:
  std::ifstream file_;
  bool open_ = false;
  SubGrid* subGrid_ = nullptr;
};

}  // namespace CRS

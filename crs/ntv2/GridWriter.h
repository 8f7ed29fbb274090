// Writes the header and the node records of one sub-grid into an NTv2 file that
// createFile has laid out.
#pragma once

#include <fstream>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class GridItem;
class SubGrid;

class CRS_EXPORT GridWriter {
 public:
  explicit GridWriter(SubGrid* subGrid) : subGrid_(subGrid) {}
  GridWriter(const GridWriter&) = delete;
  GridWriter& operator=(const GridWriter&) = delete;
  virtual ~GridWriter();

  // Opens the existing file for update and rewrites the sub-grid's header. Refuses
  // a sub-grid that was never placed in a file: its header would land on the
  // overview header.
  bool open(const qorString& path);
  void close();
  bool isOpen() const { return open_; }

  // Node record index; nothing outside 0 .. GS_COUNT - 1 or when not open.
  void put(int index, const GridItem* item);
  // The node whose cell holds the point (seconds, longitude positive west).
  bool writeItem(double latSec, double lonSec, double latShift, double lonShift, double latAcc, double lonAcc);
  bool writeItem(const GridItem* item);

 private:
  void writeNode(long long index, double latShift, double lonShift, double latAcc, double lonAcc);

  SubGrid* subGrid_;
  std::fstream file_;
  bool open_ = false;
};

}  // namespace CRS

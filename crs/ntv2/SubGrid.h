// One sub-grid of an NTv2 file: its header values (seconds of arc, longitude
// positive west) and the rows of node records read from the file so far.
#pragma once

#include <cstdint>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "foundation/qorMemBuf.h"

namespace CRS {

// One row of node records as the file holds it: columns x 16 bytes, each record four
// floats (latitude shift, longitude shift, latitude accuracy, longitude accuracy).
class CRS_EXPORT GridRow {
 public:
  explicit GridRow(std::size_t bytes) : records(bytes) {}
  GridRow(const GridRow&) = delete;
  GridRow& operator=(const GridRow&) = delete;
  virtual ~GridRow();

  qorMemBuf records;
};

using GridRowArray = qorArray<GridRow*, qorArrayMemCopy<GridRow*>>;

class CRS_EXPORT SubGrid {
 public:
  SubGrid();
  SubGrid(const SubGrid&) = delete;
  SubGrid& operator=(const SubGrid&) = delete;
  ~SubGrid();

  // Name and parent are stored trimmed and upper-cased, the dates trimmed.
  bool setHdr(const qorString& name, const qorString& parent, const qorString& created, const qorString& updated,
              double sLat, double nLat, double eLong, double wLong, double latInc, double longInc);
  // Rows, columns and GS_COUNT from the bounds and increments, and the valid flag.
  bool initAndCheck();
  qorString toString() const;

  const qorString& getName() const { return name_; }
  const qorString& getParent() const { return parent_; }
  const qorString& getCreated() const { return created_; }
  const qorString& getUpdated() const { return updated_; }
  double getSLat() const { return sLat_; }
  double getNLat() const { return nLat_; }
  double getELong() const { return eLong_; }
  double getWLong() const { return wLong_; }
  double getLatInc() const { return latInc_; }
  double getLongInc() const { return longInc_; }
  int getGsCount() const { return gsCount_; }
  std::int64_t getFileOffset() const { return fileOffset_; }
  int getRows() const { return rows_; }
  int getColumns() const { return columns_; }
  bool isValid() const { return valid_; }

  // Bounds inclusive on all four sides.
  bool contains(double lat, double lon) const { return sLat_ <= lat && lat <= nLat_ && eLong_ <= lon && lon <= wLong_; }
  // The file offset of node record index, counted from the sub-grid's header.
  std::int64_t nodeOffset(std::int64_t index) const;

 private:
  friend class GridNTv2;
  friend class GridReader;
  friend struct NTv2Records;

  // Rows and columns from the header, or false when the header cannot describe a
  // grid (bounds or increments not finite, increments not positive, a bound pair
  // reversed, more nodes than a count can hold).
  bool computeShape();
  void deleteRows();

  qorString name_, parent_, created_, updated_;
  double sLat_ = 0.0, nLat_ = 0.0, eLong_ = 0.0, wLong_ = 0.0, latInc_ = 0.0, longInc_ = 0.0;
  int gsCount_ = 0;
  std::int64_t fileOffset_ = 0;
  int rows_ = 0;
  int columns_ = 0;
  GridRowArray rowTable_;
  bool valid_ = false;
};

}  // namespace CRS

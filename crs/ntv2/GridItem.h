// One node of an NTv2 sub-grid: its position in whole seconds (-1 when not known)
// and its four values in seconds, longitude values positive west.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class CRS_EXPORT GridItem {
 public:
  GridItem(int latSec, int lonSec, double latShift, double lonShift)
      : GridItem(latSec, lonSec, latShift, lonShift, 0.0, 0.0) {}
  GridItem(int latSec, int lonSec, double latShift, double lonShift, double latAcc, double lonAcc)
      : latSec_(latSec), lonSec_(lonSec), latShift_(latShift), lonShift_(lonShift), latAcc_(latAcc), lonAcc_(lonAcc) {}

  int getLatSec() const { return latSec_; }
  int getLonSec() const { return lonSec_; }
  double getLatShift() const { return latShift_; }
  double getLonShift() const { return lonShift_; }
  double getLatAcc() const { return latAcc_; }
  double getLonAcc() const { return lonAcc_; }
  void setLatSec(int v) { latSec_ = v; }
  void setLonSec(int v) { lonSec_ = v; }
  void setLatShift(double v) { latShift_ = v; }
  void setLonShift(double v) { lonShift_ = v; }
  void setLatAcc(double v) { latAcc_ = v; }
  void setLonAcc(double v) { lonAcc_ = v; }

  qorString toString() const;

 private:
  int latSec_;
  int lonSec_;
  double latShift_;
  double lonShift_;
  double latAcc_;
  double lonAcc_;
};

}  // namespace CRS

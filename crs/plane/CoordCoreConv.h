// Coordinates of two catalogue systems that differ only in their false easting
// and northing (UTM with and without the zone number in front, say).
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class CrsDef;
class CrsDefs;

class CRS_EXPORT CoordCoreConv {
 public:
  // Keeps the catalogue (not owned) and the two systems when all three are given.
  CoordCoreConv(CrsDefs* crsDefs, int sourceCrs, int targetCrs);
  CoordCoreConv(const CoordCoreConv&) = delete;
  CoordCoreConv& operator=(const CoordCoreConv&) = delete;
  virtual ~CoordCoreConv();

  // Same ellipsoid and method, and map projections equal but for the false origin;
  // the shifts are 0 until this succeeds.
  bool isUsable();
  double toTrgEast(double e) const { return e - srcFalseEasting_ + trgFalseEasting_; }
  double toTrgNorth(double n) const { return n - srcFalseNorthing_ + trgFalseNorthing_; }
  DoubleArray toTrg(double e, double n) const { return makeResult(toTrgEast(e), toTrgNorth(n)); }
  double toSrcEast(double e) const { return e - trgFalseEasting_ + srcFalseEasting_; }
  double toSrcNorth(double n) const { return n - trgFalseNorthing_ + srcFalseNorthing_; }
  DoubleArray toSrc(double e, double n) const { return makeResult(toSrcEast(e), toSrcNorth(n)); }

 private:
  CrsDefs* crsDefs_ = nullptr;
  CrsDef* source_ = nullptr;
  CrsDef* target_ = nullptr;
  double srcFalseEasting_ = 0.0, srcFalseNorthing_ = 0.0;
  double trgFalseEasting_ = 0.0, trgFalseNorthing_ = 0.0;
};

}  // namespace CRS

// A local plane system defined by two points of a projected system: the first
// point is the origin, the second lies on the positive h axis, and local distances
// are ground distances at the site's height rather than grid distances.
#pragma once

#include "crs/projection/AbstractCrsTrans.h"

namespace CRS {

class CrsDef;
class ProjConv;
class TransPP2D4P;

class CRS_EXPORT CrsLtkSa : public AbstractCrsTrans {
 public:
  CrsLtkSa();
  CrsLtkSa(const CrsLtkSa&) = delete;
  CrsLtkSa& operator=(const CrsLtkSa&) = delete;
  ~CrsLtkSa() override;

  // (x1, y1) and (x2, y2) are projected coordinates of the system, h the height of
  // the site in metres. True when the local system could be fitted.
  bool setSourcePoints(const CrsDef& system, double x1, double y1, double x2, double y2, double h);
  // System coordinates to local (r, h), and back.
  DoubleArray doTrans(double x, double y) const override;
  DoubleArray doTransInv(double r, double h) const override;
  CrsDefs* getCrsDefs() const override { return crsDefs_; }
  qorString getVersion() const override;

 private:
  ProjConv* projConv_ = nullptr;
  TransPP2D4P* similarity_;
  CrsDefs* crsDefs_;
  double earthRadius_ = 6383000.0;
};

}  // namespace CRS

// Plane transformations between two projected systems, in the surveying notation
// of an r axis (easting) and an h axis (northing):
// (r', h') = (Tr + A r + B h, Th + C r + D h).
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

// One control-point pair per row, six values: source r, source h, target r,
// target h, correction r, correction h.
using PointPairArray = qorArray<DoubleArray, qorArrayObjectCopy<DoubleArray>>;

class CRS_EXPORT AbstractTrans2D {
 public:
  virtual qorString getMethodeName() const = 0;
  virtual double getTranslat_r() const = 0;
  virtual double getTranslat_h() const = 0;
  virtual double getRot_alpha() const = 0;
  virtual double getRot_beta() const = 0;
  virtual double getM1() const = 0;
  virtual double getM2() const = 0;

 protected:
  ~AbstractTrans2D() = default;
};

// A transformation fitted to control-point pairs. trans and transInv answer four
// values: the point with the spread corrections added, and the two corrections;
// the exponent weights the pairs by inverse distance.
class CRS_EXPORT AbstractTransPP2D : public AbstractTrans2D {
 public:
  virtual DoubleArray trans(double r, double h, double exponent) const = 0;
  virtual DoubleArray transInv(double r, double h, double exponent) const = 0;

 protected:
  ~AbstractTransPP2D() = default;
};

}  // namespace CRS

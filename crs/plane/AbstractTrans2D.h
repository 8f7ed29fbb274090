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

// The six reported parameters with their getters, for the transformations that
// keep them as fields.
template <class Base>
class CRS_EXPORT Trans2DParams : public Base {
 public:
  double getTranslat_r() const override { return tr_; }
  double getTranslat_h() const override { return th_; }
  double getRot_alpha() const override { return alpha_; }
  double getRot_beta() const override { return beta_; }
  double getM1() const override { return m1_; }
  double getM2() const override { return m2_; }

 protected:
  ~Trans2DParams() = default;

  double tr_ = 0.0, th_ = 0.0;
  double alpha_ = 0.0, beta_ = 0.0;
  double m1_ = 0.0, m2_ = 0.0;
};

}  // namespace CRS

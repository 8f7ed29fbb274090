// The affine transformation fitted to control-point pairs by least squares. Its
// reported angles have the opposite sign of the ones that reproduce it in Trans2D6P.
#pragma once

#include "crs/plane/AbstractTrans2D.h"

namespace CRS {

class CRS_EXPORT TransPP2D6P : public Trans2DParams<AbstractTransPP2D> {
 public:
  TransPP2D6P() = default;
  virtual ~TransPP2D6P();

  // As the similarity's, with at least three pairs. Collinear or coincident source
  // points give the identity matrix with the centroid shift.
  bool calcParam(PointPairArray& pairs);
  DoubleArray trans(double r, double h, double exponent) const override;
  // Empty as well when the fitted matrix has no inverse.
  DoubleArray transInv(double r, double h, double exponent) const override;

  qorString getMethodeName() const override;

 private:
  double srcR_ = 0.0, srcH_ = 0.0, trgR_ = 0.0, trgH_ = 0.0;
  double invTr_ = 0.0, invTh_ = 0.0;
  double d_ = 0.0, minusC_ = 0.0, a_ = 0.0, b_ = 0.0;
  double invA_ = 0.0, invB_ = 0.0, invC_ = 0.0, invD_ = 0.0;
  PointPairArray pairs_;
  bool valid_ = false;
  bool invertible_ = false;
};

}  // namespace CRS

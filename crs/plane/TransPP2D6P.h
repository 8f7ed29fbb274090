// The affine transformation fitted to control-point pairs by least squares.
#pragma once

#include "crs/plane/AbstractTrans2D.h"

namespace CRS {

class CRS_EXPORT TransPP2D6P : public AbstractTransPP2D {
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
  double getTranslat_r() const override { return tr_; }
  double getTranslat_h() const override { return th_; }
  // The reported angles have the opposite sign of the ones that reproduce the
  // transformation in Trans2D6P.
  double getRot_alpha() const override { return alpha_; }
  double getRot_beta() const override { return beta_; }
  double getM1() const override { return m1_; }
  double getM2() const override { return m2_; }

 private:
  DoubleArray withCorrections(double r, double h, double pointR, double pointH, double exponent) const;

  double srcR_ = 0.0, srcH_ = 0.0, trgR_ = 0.0, trgH_ = 0.0;
  double invTr_ = 0.0, invTh_ = 0.0;
  double d_ = 0.0, minusC_ = 0.0, a_ = 0.0, b_ = 0.0;
  double invA_ = 0.0, invB_ = 0.0, invC_ = 0.0, invD_ = 0.0;
  double tr_ = 0.0, th_ = 0.0;
  double alpha_ = 0.0, beta_ = 0.0, m1_ = 0.0, m2_ = 0.0;
  PointPairArray pairs_;
  bool valid_ = false;
  bool invertible_ = false;
};

}  // namespace CRS

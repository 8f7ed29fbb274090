// The affine plane transformation from six given parameters: two translations,
// two rotations and two scales.
#pragma once

#include "crs/plane/AbstractTrans2D.h"

namespace CRS {

class CRS_EXPORT Trans2D6P : public Trans2DParams<AbstractTrans2D> {
 public:
  Trans2D6P() = default;
  virtual ~Trans2D6P();

  // A = m2 cos(beta), B = m1 sin(alpha), C = -m2 sin(beta), D = m1 cos(alpha).
  // False, and not set, when the matrix cannot be inverted.
  bool setParam(double tr, double th, double alpha, double beta, double m1, double m2);
  // {r', h', 0, 0}; empty when not set.
  virtual DoubleArray trans(double r, double h) const;
  virtual DoubleArray transInv(double r, double h) const;
  // The same without an array, for loops over many points; false when not set.
  // Defined here so that a caller's point loop takes them in whole.
  bool transPoint(double r, double h, double& outR, double& outH) const {
    if (set_) affine(tr_, th_, a_, b_, c_, d_, r, h, outR, outH);
    return set_;
  }
  bool transInvPoint(double r, double h, double& outR, double& outH) const {
    if (set_) affine(invTr_, invTh_, invA_, invB_, invC_, invD_, r, h, outR, outH);
    return set_;
  }

  qorString getMethodeName() const override;

 private:
  // (r', h') = (tr + a r + b h, th + c r + d h); the outputs may be the inputs.
  static void affine(double tr, double th, double a, double b, double c, double d, double r, double h, double& outR,
                     double& outH) {
    const double newR = tr + a * r + b * h;
    outH = th + c * r + d * h;
    outR = newR;
  }

  double a_ = 0.0, b_ = 0.0, c_ = 0.0, d_ = 0.0;
  double invA_ = 0.0, invB_ = 0.0, invC_ = 0.0, invD_ = 0.0;
  double invTr_ = 0.0, invTh_ = 0.0;
  bool set_ = false;
};

}  // namespace CRS

// The similarity transformation fitted to control-point pairs by least squares:
// two translations, one rotation, one scale. r' = Tr + a r + b h, h' = Th - b r + a h.
#pragma once

#include "crs/plane/AbstractTrans2D.h"

namespace CRS {

class CRS_EXPORT TransPP2D4P : public Trans2DParams<AbstractTransPP2D> {
 public:
  TransPP2D4P() = default;
  virtual ~TransPP2D4P();

  // Keeps a copy of the pairs as passed, then fits them and writes each pair's
  // residual into its correction columns. False for fewer than two pairs, a row
  // without exactly six values, or source points that all coincide.
  bool calcParam(PointPairArray& pairs);
  DoubleArray trans(double r, double h, double exponent) const override;
  DoubleArray transInv(double r, double h, double exponent) const override;

  qorString getMethodeName() const override;

 protected:
  bool fixedScale_ = false;

 private:
  double b_ = 0.0, a_ = 0.0;
  double invB_ = 0.0, invA_ = 0.0;
  double invTr_ = 0.0, invTh_ = 0.0;
  bool valid_ = false;
  PointPairArray pairs_;
};

// The same with the scale held at 1.
class CRS_EXPORT TransPP2D3P : public TransPP2D4P {
 public:
  TransPP2D3P() { fixedScale_ = true; }
  ~TransPP2D3P() override;
  qorString getMethodeName() const override;
};

}  // namespace CRS

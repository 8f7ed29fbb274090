#include "crs/plane/TransPP2D4P.h"

#include <cmath>

#include "crs/plane/ControlPoints.h"

namespace CRS {

using namespace ControlPoints;

TransPP2D4P::~TransPP2D4P() = default;
TransPP2D3P::~TransPP2D3P() = default;

qorString TransPP2D4P::getMethodeName() const {
  return qorString("2D-Transformation (4P: Trans-r, Trans-h, Rot-r=Rot-h, Scale-r=Scale-h)");
}

qorString TransPP2D3P::getMethodeName() const {
  return qorString("2D-Transformation (3P: Trans-r, Trans-h, Rot-r=Rot-h, (Scale=1.0)");
}

bool TransPP2D4P::calcParam(PointPairArray& pairs) {
  pairs_ = pairs;
  valid_ = false;
  if (!wellFormed(pairs, 2)) return false;
  const Centroids c = centroids(pairs);
  double n = 0.0, sa = 0.0, sb = 0.0;
  for (const DoubleArray& row : pairs) {
    const double dr = row[SRC_R] - c.r, dh = row[SRC_H] - c.h;
    const double dR = row[TRG_R] - c.targetR, dH = row[TRG_H] - c.targetH;
    n += dr * dr + dh * dh;
    sa += dR * dr + dH * dh;
    sb += dR * dh - dH * dr;
  }
  // Coincident source points fix no rotation or scale.
  if (n == 0.0) return false;
  double a = sa / n, b = sb / n;
  const double m = std::sqrt(a * a + b * b);
  m1_ = m2_ = m;
  if (fixedScale_) {
    if (m == 0.0) return false;
    m1_ = m2_ = 1.0;
    a /= m;
    b /= m;
  }
  a_ = a;
  b_ = b;
  tr_ = c.targetR - a * c.r - b * c.h;
  th_ = c.targetH + b * c.r - a * c.h;
  alpha_ = beta_ = std::atan2(b, a);
  for (DoubleArray& row : pairs) {
    row[COR_R] = row[TRG_R] - (tr_ + a * row[SRC_R] + b * row[SRC_H]);
    row[COR_H] = row[TRG_H] - (th_ - b * row[SRC_R] + a * row[SRC_H]);
  }
  const double u = a * a + b * b;
  if (u == 0.0) return false;
  invA_ = a / u;
  invB_ = -b / u;
  invTr_ = -(invA_ * tr_ + invB_ * th_);
  invTh_ = invB_ * tr_ - invA_ * th_;
  valid_ = true;
  return true;
}

DoubleArray TransPP2D4P::trans(double r, double h, double exponent) const {
  if (!valid_) return DoubleArray();
  return corrected(pairs_, tr_ + a_ * r + b_ * h, th_ - b_ * r + a_ * h, r, h, exponent, Weighting::Similarity);
}

DoubleArray TransPP2D4P::transInv(double r, double h, double exponent) const {
  if (!valid_) return DoubleArray();
  return corrected(pairs_, invTr_ + invA_ * r + invB_ * h, invTh_ - invB_ * r + invA_ * h, r, h, exponent,
                   Weighting::Similarity);
}

}  // namespace CRS

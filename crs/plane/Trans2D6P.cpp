#include "crs/plane/Trans2D6P.h"

#include <cmath>

#include "crs/plane/ControlPoints.h"

namespace CRS {

Trans2D6P::~Trans2D6P() = default;

qorString Trans2D6P::getMethodeName() const {
  return qorString("2D-Transformation (6P: Trans-r, Trans-h, Rot-r, Rot-h, Scale-r, Scale-h)");
}

bool Trans2D6P::setParam(double tr, double th, double alpha, double beta, double m1, double m2) {
  set_ = false;
  tr_ = tr;
  th_ = th;
  alpha_ = alpha;
  beta_ = beta;
  m1_ = m1;
  m2_ = m2;
  a_ = m2 * std::cos(beta);
  b_ = m1 * std::sin(alpha);
  c_ = -m2 * std::sin(beta);
  d_ = m1 * std::cos(alpha);
  // A singular matrix (a zero scale, or the two axes turned onto one line) has no
  // inverse; it is refused rather than answering infinite coordinates. g is
  // m1·m2·cos(alpha − beta), which rounding leaves a little off zero for axes a
  // quarter turn apart: the test is relative to the scales.
  const double g = a_ * d_ - b_ * c_;
  if (!std::isfinite(g) || std::abs(g) <= 1e-12 * std::abs(m1 * m2)) return false;
  invA_ = d_ / g;
  invB_ = -b_ / g;
  invC_ = -c_ / g;
  invD_ = a_ / g;
  invTr_ = -(d_ * tr - b_ * th) / g;
  invTh_ = -(-c_ * tr + a_ * th) / g;
  set_ = true;
  return true;
}

DoubleArray Trans2D6P::trans(double r, double h) const {
  double outR, outH;
  if (!transPoint(r, h, outR, outH)) return DoubleArray();
  return fourValues(outR, outH, 0.0, 0.0);
}

DoubleArray Trans2D6P::transInv(double r, double h) const {
  double outR, outH;
  if (!transInvPoint(r, h, outR, outH)) return DoubleArray();
  return fourValues(outR, outH, 0.0, 0.0);
}

}  // namespace CRS

/*
 * Fits one linear equation per target axis to control-point pairs and applies them, or their
 * inverse, to single points. calcParam must succeed first: it stores the matrix, shift and inverse
 * that trans and transInv read, and writes each pair's remaining error into the caller's rows.
 * Without a valid fit both answer an empty array.
 */
#include "crs/plane/TransPP2D6P.h"

#include <cmath>

#include "crs/plane/ControlPoints.h"

namespace CRS {

using namespace ControlPoints;

TransPP2D6P::~TransPP2D6P() = default;

qorString TransPP2D6P::getMethodeName() const {
  return qorString("2D-Transformation (6P: Trans-r, Trans-h, Rot-r, Rot-h, Scale-r, Scale-h)");
}

bool TransPP2D6P::calcParam(PointPairArray& pairs) {
  pairs_ = pairs;
  valid_ = false;
  if (!wellFormed(pairs, 3)) return false;
  const Centroids c = centroids(pairs);
  srcR_ = c.r;
  srcH_ = c.h;
  trgR_ = c.targetR;
  trgH_ = c.targetH;
  double srr = 0, shh = 0, srh = 0, sRr = 0, sRh = 0, sHr = 0, sHh = 0;
  for (const DoubleArray& row : pairs) {
    const double dr = row[SRC_R] - c.r, dh = row[SRC_H] - c.h;
    const double dR = row[TRG_R] - c.targetR, dH = row[TRG_H] - c.targetH;
    srr += dr * dr;
    shh += dh * dh;
    srh += dr * dh;
    sRr += dR * dr;
    sRh += dR * dh;
    sHr += dH * dr;
    sHh += dH * dh;
  }
  // Determinant of the normal equations. Source points 0/0, 1/1, 2/2 give srr = shh = srh = 2 and
  // q = 0, so the identity preset below stays; 0/0, 1/0, 0/1 give 4/9 - 1/9 = 1/3.
  const double q = srr * shh - srh * srh;
  double a = 1, b = 0, cc = 0, d = 1;
  if (q != 0.0) {
    a = (shh * sRr - srh * sRh) / q;
    b = (srr * sRh - srh * sRr) / q;
    cc = (shh * sHr - srh * sHh) / q;
    d = (srr * sHh - srh * sHr) / q;
  }
  a_ = a;
  b_ = b;
  // Stored negated, so trans has to subtract minusC_ * r to add cc * r.
  minusC_ = -cc;
  d_ = d;
  tr_ = c.targetR - a * c.r - b * c.h;
  th_ = c.targetH - cc * c.r - d * c.h;
  alpha_ = -std::atan2(b, d);
  beta_ = -std::atan2(-cc, a);
  m1_ = std::sqrt(b * b + d * d);
  m2_ = std::sqrt(a * a + cc * cc);
  for (DoubleArray& row : pairs) {
    row[COR_R] = row[TRG_R] - (tr_ + a * row[SRC_R] + b * row[SRC_H]);
    row[COR_H] = row[TRG_H] - (th_ + cc * row[SRC_R] + d * row[SRC_H]);
  }
  // A fit can be valid and still have j = 0, as when the target points share one coordinate; then
  // only transInv refuses.
  const double j = a * d - b * cc;
  invertible_ = j != 0.0;
  if (invertible_) {
    invA_ = d / j;
    invB_ = -b / j;
    invC_ = -cc / j;
    invD_ = a / j;
    invTr_ = (b * th_ - d * tr_) / j;
    invTh_ = (cc * tr_ - a * th_) / j;
  }
  valid_ = true;
  return true;
}

DoubleArray TransPP2D6P::trans(double r, double h, double exponent) const {
  if (!valid_) return DoubleArray();
  return corrected(pairs_, tr_ + a_ * r + b_ * h, th_ - minusC_ * r + d_ * h, r, h, exponent, Weighting::Affine);
}

DoubleArray TransPP2D6P::transInv(double r, double h, double exponent) const {
  if (!valid_ || !invertible_) return DoubleArray();
  return corrected(pairs_, invTr_ + invA_ * r + invB_ * h, invTh_ + invC_ * r + invD_ * h, r, h, exponent,
                   Weighting::Affine);
}

}  // namespace CRS

// What the control-point fits share: the shape of the pair rows, their centroids
// and the spreading of the pairs' corrections onto transformed points.
#pragma once

#include "crs/plane/AbstractTrans2D.h"

namespace CRS {

inline DoubleArray fourValues(double a, double b, double c, double d) {
  DoubleArray out = makeResult(a, b, c);
  out.Add(d);
  return out;
}

namespace ControlPoints {

constexpr int ROW_VALUES = 6;
constexpr int SRC_R = 0, SRC_H = 1, TRG_R = 2, TRG_H = 3, COR_R = 4, COR_H = 5;

// A pair row without corrections.
DoubleArray pairRow(double r, double h, double targetR, double targetH);

// At least minimumRows rows, each of exactly six values with finite coordinates:
// a fit reads every row whole and writes its corrections back into it.
bool wellFormed(const PointPairArray& pairs, int minimumRows);

struct Centroids {
  double r = 0.0, h = 0.0, targetR = 0.0, targetH = 0.0;
};
Centroids centroids(const PointPairArray& pairs);

// How a pair's weight follows from its distance d to the point.
enum class Weighting {
  // 1 / d^exponent, and no spreading for exponents near 0 (the similarity fits).
  Similarity,
  // 1 / max(d, 0.00001)^exponent, so exponent 0 gives equal weights (the affine fit).
  Affine,
};

struct Correction {
  double r = 0.0, h = 0.0;
};
// The weighted mean of the pairs' corrections at (r, h), distances taken to the
// pairs' source points.
Correction spread(const PointPairArray& pairs, double r, double h, double exponent, Weighting weighting);

// {r + correction, h + correction, the two corrections}: a transformed point
// (r, h) with the corrections spread at the given point.
DoubleArray corrected(const PointPairArray& pairs, double r, double h, double pointR, double pointH, double exponent,
                      Weighting weighting);

}  // namespace ControlPoints

}  // namespace CRS

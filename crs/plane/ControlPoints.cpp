#include "crs/plane/ControlPoints.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CRS::ControlPoints {

DoubleArray pairRow(double r, double h, double targetR, double targetH) {
  DoubleArray row = makeResult(r, h, targetR);
  for (double v : {targetH, 0.0, 0.0}) row.Add(v);
  return row;
}

bool wellFormed(const PointPairArray& pairs, int minimumRows) {
  if (pairs.GetCount() < minimumRows) return false;
  for (const DoubleArray& row : pairs) {
    if (row.GetCount() != ROW_VALUES) return false;
    // A coordinate that is no number would spread into every fitted parameter.
    for (int i = SRC_R; i <= TRG_H; ++i)
      if (!std::isfinite(row[i])) return false;
  }
  return true;
}

Centroids centroids(const PointPairArray& pairs) {
  Centroids c;
  for (const DoubleArray& row : pairs) {
    c.r += row[SRC_R];
    c.h += row[SRC_H];
    c.targetR += row[TRG_R];
    c.targetH += row[TRG_H];
  }
  const double n = pairs.GetCount();
  c.r /= n;
  c.h /= n;
  c.targetR /= n;
  c.targetH /= n;
  return c;
}

Correction spread(const PointPairArray& pairs, double r, double h, double exponent, Weighting weighting) {
  Correction none;
  if (pairs.IsEmpty()) return none;
  if (weighting == Weighting::Similarity && std::fabs(exponent) <= 0.001) return none;
  double s = 0.0, vr = 0.0, vh = 0.0;
  for (const DoubleArray& row : pairs) {
    const double d = std::hypot(r - row[SRC_R], h - row[SRC_H]);
    double w;
    if (weighting == Weighting::Affine) {
      w = 1.0 / std::pow(std::max(d, 0.00001), exponent);
    } else {
      // On a control point its own correction holds. The largest double as its
      // weight would overflow the weighted sums for corrections beyond 1 and turn
      // the result infinite or drop it.
      if (d < 0.0001) return Correction{row[COR_R], row[COR_H]};
      w = 1.0 / std::pow(d, exponent);
    }
    s += w;
    vr += w * row[COR_R];
    vh += w * row[COR_H];
  }
  if (vr == std::numeric_limits<double>::infinity() || !(s > 0.001)) return none;
  return Correction{vr / s, vh / s};
}

// Distances are taken from the given point to the pairs' source points, in both
// directions of a fit.
DoubleArray corrected(const PointPairArray& pairs, double r, double h, double pointR, double pointH, double exponent,
                      Weighting weighting) {
  const Correction k = spread(pairs, pointR, pointH, exponent, weighting);
  return fourValues(r + k.r, h + k.h, k.r, k.h);
}

}  // namespace CRS::ControlPoints

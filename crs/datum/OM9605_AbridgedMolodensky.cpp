/*
 * Adds small corrections to latitude, longitude and height in one step, without passing through
 * geocentric coordinates. The constructor derives the ellipsoid constants and the differences to
 * the target ellipsoid, and trans() applies them to each point. setParam() and reverse() only
 * refuse, with false and an empty array.
 */
#include "crs/datum/OM9605_AbridgedMolodensky.h"

#include <cmath>

namespace CRS {

OM9605_AbridgedMolodensky::OM9605_AbridgedMolodensky()
    : AbstractTrans(false, TDT_LLH, L"Abridged Molodensky transformation (9605)", 9605) {}

OM9605_AbridgedMolodensky::OM9605_AbridgedMolodensky(double a, double invF, double dX, double dY, double dZ,
                                                     double aTarget, double invFTarget)
    : OM9605_AbridgedMolodensky() {
  a_ = a;
  invF_ = invF;
  dX_ = dX;
  dY_ = dY;
  dZ_ = dZ;
  if (a > 0.01 && invF > 0.01 && aTarget > 0.01 && invFTarget > 0.01) {
    b_ = a - a / invF;
    e_ = std::sqrt(a * a - b_ * b_) / a;
    es_ = e_ * e_;
    df_ = 1.0 / invFTarget - 1.0 / invF;
    da_ = aTarget - a;
  }
}

OM9605_AbridgedMolodensky::~OM9605_AbridgedMolodensky() = default;

bool OM9605_AbridgedMolodensky::setParam(const ParamArray&) { return false; }

DoubleArray OM9605_AbridgedMolodensky::trans(DoubleArray& point) {
  // Exactly three values are needed; a longer array is refused as well.
  if (point.GetCount() != 3) return DoubleArray();
  return trans(point[0], point[1], point[2]);
}

DoubleArray OM9605_AbridgedMolodensky::reverse(DoubleArray&) { return DoubleArray(); }

// The angles are not normalised.
DoubleArray OM9605_AbridgedMolodensky::trans(double lat, double lon, double h) {
  const double f = invF_ != 0.0 ? 1.0 / invF_ : 0.0;
  const double sinLat = std::sin(lat), cosLat = std::cos(lat), sinLon = std::sin(lon), cosLon = std::cos(lon);
  const double w = 1.0 - es_ * sinLat * sinLat;
  const double rho = a_ * (1.0 - es_) / std::pow(w, 1.5);
  const double nu = a_ / std::sqrt(w);
  // The joint effect of the two ellipsoid differences, shared by the latitude and height
  // corrections.
  const double adf = a_ * df_ + f * da_;
  // At latitude 0 and longitude 0 the three corrections shrink to dZ_ / rho, dY_ / nu and dX_ -
  // da_.
  const double dLat = (-dX_ * sinLat * cosLon - dY_ * sinLat * sinLon + dZ_ * cosLat + adf * std::sin(2.0 * lat)) / rho;
  const double dLon = (-dX_ * sinLon + dY_ * cosLon) / (nu * cosLat);
  const double dH = dX_ * cosLat * cosLon + dY_ * cosLat * sinLon + dZ_ * sinLat + adf * sinLat * sinLat - da_;
  return makeResult(lat + dLat, lon + dLon, h + dH);
}

}  // namespace CRS

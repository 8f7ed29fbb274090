#include "crs/projection/P9814_SwissObliqueMercatorProjection.h"

#include <cmath>

#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/math/MapMath.h"

namespace CRS {

namespace {

double logTanHalf(double phi) { return std::log(std::tan(MapMath::QUARTER_PI + 0.5 * phi)); }

}  // namespace

P9814_SwissObliqueMercatorProjection::P9814_SwissObliqueMercatorProjection()
    : ProjConv(9814, L"Hotine_Oblique_Mercator_Azimuth_Center") {}

P9814_SwissObliqueMercatorProjection::~P9814_SwissObliqueMercatorProjection() = default;

// Azimuth and rectified skew (both 90 degrees for the Swiss systems) do not enter.
bool P9814_SwissObliqueMercatorProjection::initParam(Ellipsoid* ellipsoid, MapProjection* projection,
                                                     PrimeMeridian* primeMeridian) {
  if (!ellipsoid || !projection) return initialised_;
  takeParameters(*ellipsoid, *projection, primeMeridian);
  initialize();
  initialised_ = true;
  return true;
}

void P9814_SwissObliqueMercatorProjection::initialize() {
  ProjConv::initialize();
  halfE_ = 0.5 * e_;
  const double cp = std::cos(latOrigin_);
  c_ = MapMath::sqrtClamped(1.0 + es_ * cp * cp * cp * cp / (1.0 - es_));
  sinP0_ = std::sin(latOrigin_) / c_;
  const double p0 = MapMath::asinClamped(sinP0_);
  cosP0_ = std::cos(p0);
  const double sp = e_ * std::sin(latOrigin_);
  K_ = logTanHalf(p0) - c_ * (logTanHalf(latOrigin_) - halfE_ * std::log((1.0 + sp) / (1.0 - sp)));
  kR_ = k0_ * MapMath::sqrtClamped(1.0 - es_) / (1.0 - sp * sp);
}

DoubleArray P9814_SwissObliqueMercatorProjection::project(double lam, double phi) const {
  const double sp = e_ * std::sin(phi);
  const double phip =
      2.0 * std::atan(std::exp(c_ * (logTanHalf(phi) - halfE_ * std::log((1.0 + sp) / (1.0 - sp))) + K_)) -
      MapMath::HALF_PI;
  const double lamp = c_ * lam;
  const double cp = std::cos(phip);
  const double phipp = MapMath::asinClamped(cosP0_ * std::sin(phip) - sinP0_ * cp * std::cos(lamp));
  const double lampp = MapMath::asinClamped(cp * std::sin(lamp) / std::cos(phipp));
  return makeResult(kR_ * lampp, kR_ * logTanHalf(phipp));
}

// Returns the sixth approximation when the iteration has not settled by then.
DoubleArray P9814_SwissObliqueMercatorProjection::projectInverse(double x, double y) const {
  const double phipp = 2.0 * (std::atan(std::exp(y / kR_)) - MapMath::QUARTER_PI);
  const double lampp = x / kR_;
  const double cp = std::cos(phipp);
  double phip = MapMath::asinClamped(cosP0_ * std::sin(phipp) + sinP0_ * cp * std::cos(lampp));
  const double lamp = MapMath::asinClamped(cp * std::sin(lampp) / std::cos(phip));
  const double con = (K_ - logTanHalf(phip)) / c_;
  for (int i = 0; i < INVERSE_MAX_ITERATIONS; ++i) {
    const double esp = e_ * std::sin(phip);
    const double delta = (con + logTanHalf(phip) - halfE_ * std::log((1.0 + esp) / (1.0 - esp))) *
                         (1.0 - esp * esp) * std::cos(phip) / (1.0 - es_);
    phip -= delta;
    if (std::fabs(delta) < INVERSE_TOLERANCE) break;
  }
  return makeResult(phip, lamp / c_);
}

}  // namespace CRS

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

// The formulas work with ln tan(pi/4 + phi/2) = atanh(sin phi) and with the sine and
// cosine of the sphere's latitude, tanh and 1 / cosh of its isometric latitude, so that
// no latitude on the sphere is formed only to take its sine again.
DoubleArray P9814_SwissObliqueMercatorProjection::project(double lam, double phi) const {
  const double sinPhi = std::sin(phi);
  const double w = c_ * (std::atanh(sinPhi) - e_ * std::atanh(e_ * sinPhi)) + K_;
  const double sinPhip = std::tanh(w), cp = 1.0 / std::cosh(w);
  const double lamp = c_ * lam;
  const double sinPhipp = cosP0_ * sinPhip - sinP0_ * cp * std::cos(lamp);
  if (std::fabs(sinPhipp) >= 1.0) {
    const double phipp = MapMath::asinClamped(sinPhipp);
    return makeResult(0.0, kR_ * logTanHalf(phipp));
  }
  const double lampp = MapMath::asinClamped(cp * std::sin(lamp) / std::sqrt(1.0 - sinPhipp * sinPhipp));
  return makeResult(kR_ * lampp, kR_ * std::atanh(sinPhipp));
}

// Returns the sixth approximation when the iteration has not settled by then.
DoubleArray P9814_SwissObliqueMercatorProjection::projectInverse(double x, double y) const {
  const double t = y / kR_;
  const double sinPhipp = std::tanh(t), cp = 1.0 / std::cosh(t);
  const double lampp = x / kR_;
  double phip = MapMath::asinClamped(cosP0_ * sinPhipp + sinP0_ * cp * std::cos(lampp));
  const double lamp = MapMath::asinClamped(cp * std::sin(lampp) / std::cos(phip));
  const double con = (K_ - logTanHalf(phip)) / c_;
  for (int i = 0; i < INVERSE_MAX_ITERATIONS; ++i) {
    const double sinPhip = std::sin(phip);
    const double esp = e_ * sinPhip;
    const double delta =
        (con + std::atanh(sinPhip) - e_ * std::atanh(esp)) * (1.0 - esp * esp) * std::cos(phip) / (1.0 - es_);
    phip -= delta;
    if (std::fabs(delta) < INVERSE_TOLERANCE) break;
  }
  return makeResult(phip, lamp / c_);
}

}  // namespace CRS

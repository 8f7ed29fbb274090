#include "crs/projection/P9814_SwissObliqueMercatorProjection.h"

#include <algorithm>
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
  conformal_ = MapMath::conformalLatitudeSeries(e_);
  inverseSeries_ = MapMath::conformalInverseSeries(e_);
}

namespace {

// tanh w and 1 / cosh w from one exponential and one division; beyond |w| = 20
// (the poles) tanh and cosh themselves, which settle at 1 and infinity.
[[gnu::always_inline]] inline void tanhAndSech(double w, double& tanhW, double& sechW) {
  if (std::fabs(w) > 20.0) {
    tanhW = std::tanh(w);
    sechW = 1.0 / std::cosh(w);
    return;
  }
  const double ew = std::exp(w), square = ew * ew, recip = 1.0 / (square + 1.0);
  tanhW = (square - 1.0) * recip;
  sechW = 2.0 * ew * recip;
}

}  // namespace

DoubleArray P9814_SwissObliqueMercatorProjection::project(double lam, double phi) const {
  double x, y;
  P9814_SwissObliqueMercatorProjection::projectPoint(lam, phi, x, y);
  return makeResult(x, y);
}

DoubleArray P9814_SwissObliqueMercatorProjection::projectInverse(double x, double y) const {
  double phi, lam;
  P9814_SwissObliqueMercatorProjection::projectInversePoint(x, y, phi, lam);
  return makeResult(phi, lam);
}

// The formulas work with ln tan(pi/4 + phi/2) = atanh(sin phi) and with the sine and
// cosine of the sphere's latitude, tanh and 1 / cosh of its isometric latitude, so that
// no latitude on the sphere is formed only to take its sine again.
bool P9814_SwissObliqueMercatorProjection::projectPoint(double lam, double phi, double& x, double& y) const {
  double sinPhi, cosPhi;
  MapMath::sinCos(phi, sinPhi, cosPhi);
  const double w = c_ * (MapMath::atanhByLog(sinPhi) - e_ * MapMath::atanhSmall(e_ * sinPhi)) + K_;
  double sinPhip, cp;
  tanhAndSech(w, sinPhip, cp);
  double sinLamp, cosLamp;
  MapMath::sinCos(c_ * lam, sinLamp, cosLamp);
  const double sinPhipp = cosP0_ * sinPhip - sinP0_ * cp * cosLamp;
  if (std::fabs(sinPhipp) >= 1.0) {
    const double phipp = MapMath::asinClamped(sinPhipp);
    x = 0.0;
    y = kR_ * logTanHalf(phipp);
    return true;
  }
  // Within the clamped asin's range: |cos phi' sin lambda'| <= cos phi''.
  const double lampp = MapMath::asinSmall(std::clamp(cp * sinLamp / std::sqrt(1.0 - sinPhipp * sinPhipp), -1.0, 1.0));
  x = kR_ * lampp;
  y = kR_ * MapMath::atanhByLog(sinPhipp);
  return true;
}

// Returns the sixth approximation when the iteration has not settled by then. The
// sphere's latitude enters through its sine, the rotated value itself, and through
// ln tan(pi/4 + phi/2), the atanh of that sine. The Newton steps start from the
// latitude whose isometric latitude they seek, by the conformal latitude (sine tanh,
// cosine sech of the isometric latitude) and its series, within about 1e-11, so that
// one step settles it; the steps carry sine and cosine along by the angle sum. Where
// the ellipsoid's fitted series of the latitude in the conformal one meets it to
// rounding, that series gives the latitude without the steps.
bool P9814_SwissObliqueMercatorProjection::projectInversePoint(double x, double y, double& phi, double& lam) const {
  double sinPhipp, cp;
  tanhAndSech(y / kR_, sinPhipp, cp);
  const double lampp = x / kR_;
  double sinLampp, cosLampp;
  MapMath::sinCos(lampp, sinLampp, cosLampp);
  const double rotated = cosP0_ * sinPhipp + sinP0_ * cp * cosLampp;
  double cosPhip, logTanPhip;
  if (std::fabs(rotated) < 1.0) {
    cosPhip = std::sqrt(1.0 - rotated * rotated);
    logTanPhip = MapMath::atanhByLog(rotated);
  } else {
    const double phip = MapMath::asinClamped(rotated);
    cosPhip = std::cos(phip);
    logTanPhip = logTanHalf(phip);
  }
  const double lamp = MapMath::asinSmall(std::clamp(cp * sinLampp / cosPhip, -1.0, 1.0));
  const double con = (K_ - logTanPhip) / c_;
  double sinPhi, cosPhi;
  tanhAndSech(-con, sinPhi, cosPhi);
  if (inverseSeries_.fitted) {
    phi = MapMath::latitudeOfConformal(std::atan2(sinPhi, cosPhi), sinPhi, cosPhi, inverseSeries_);
    lam = lamp / c_;
    return true;
  }
  double phip = MapMath::geodeticOfConformal(std::atan2(sinPhi, cosPhi), conformal_, sinPhi, cosPhi);
  for (int i = 0; i < INVERSE_MAX_ITERATIONS; ++i) {
    const double esp = e_ * sinPhi;
    const double delta = (con + MapMath::atanhByLog(sinPhi) - e_ * MapMath::atanhSmall(esp)) * (1.0 - esp * esp) *
                         cosPhi * recipOneMinusEs_;
    MapMath::addToAngle(phip, -delta, sinPhi, cosPhi);
    phip -= delta;
    if (std::fabs(delta) < INVERSE_TOLERANCE) break;
  }
  phi = phip;
  lam = lamp / c_;
  return true;
}

}  // namespace CRS

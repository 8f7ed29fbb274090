/*
 * Projects by distance along the meridian and across it, with closed formulas on the sphere and
 * series on the ellipsoid. initialize has to run before either direction, since both measure from
 * the latitude of origin. The results are for an ellipsoid with semi-major axis 1.
 */
#include "crs/projection/P9806_CassiniProjection.h"

#include <cmath>

#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/math/MapMath.h"

namespace CRS {

// The intermediate values of a conversion are locals, so that one object may serve
// const calls without scratch state.
P9806_CassiniProjection::P9806_CassiniProjection() : ProjConv(9806, L"Cassini_Soldner") {
  // Sets up for an origin at 0, 0, so the coefficients hold values before initParam; initialised_
  // is not set here.
  latOrigin_ = 0.0;
  lonOrigin_ = 0.0;
  initialize();
}

P9806_CassiniProjection::~P9806_CassiniProjection() = default;

bool P9806_CassiniProjection::initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) {
  if (!ellipsoid || !projection) return initialised_;
  takeParameters(*ellipsoid, *projection, primeMeridian);
  initialize();
  initialised_ = true;
  return true;
}

// The base sets up the meridian-arc coefficients (en_) and the arc of the
// latitude of origin (ml0_) that the projection needs.
void P9806_CassiniProjection::initialize() { ProjConv::initialize(); }

DoubleArray P9806_CassiniProjection::project(double lam, double phi) const {
  if (spherical_)
    return makeResult(MapMath::asinClamped(std::cos(phi) * std::sin(lam)),
                      std::atan2(std::tan(phi), std::cos(lam)) - latOrigin_);
  double n = std::sin(phi), c = std::cos(phi);
  double y = MapMath::meridianArc(phi, n, c, en_);
  // n changes meaning: the sine until here, from now on the radius of curvature across the
  // meridian. The arc above needs the sine, so it must come first.
  n = 1.0 / MapMath::sqrtClamped(1.0 - es_ * n * n);
  const double tn = std::tan(phi);
  const double t = tn * tn;
  const double a1 = lam * c;
  c = c * c * es_ / (1.0 - es_);
  const double a2 = a1 * a1;
  const double x = n * a1 * (1.0 - a2 * t * (C1 - (8.0 - t + 8.0 * c) * a2 * C2));
  // At lam = 0 the a2 terms vanish, leaving x = 0 and y = arc - ml0_, which is 0 at the latitude
  // of origin.
  y -= ml0_ - n * tn * a2 * (0.5 + (5.0 - t + 6.0 * c) * a2 * C3);
  return makeResult(x, y);
}

DoubleArray P9806_CassiniProjection::projectInverse(double x, double y) const {
  if (spherical_) {
    const double dd = y + latOrigin_;
    return makeResult(MapMath::asinClamped(std::sin(dd) * std::cos(x)), std::atan2(std::tan(x), std::cos(dd)));
  }
  // Latitude on the central meridian with the same y; the series below correct it for the distance
  // x.
  const double ph1 = MapMath::meridianArcInverse(ml0_ + y, es_, en_);
  const double tn = std::tan(ph1);
  const double t = tn * tn;
  double n = std::sin(ph1);
  double r = 1.0 / (1.0 - es_ * n * n);
  n = std::sqrt(r);
  // r becomes the radius of curvature along the meridian. n must be taken from r before this step.
  r *= (1.0 - es_) * n;
  const double dd = x / n;
  const double d2 = dd * dd;
  const double phi = ph1 - (n * tn / r) * d2 * (0.5 - (1.0 + 3.0 * t) * d2 * C3);
  const double lam = dd * (1.0 + t * d2 * (-C4 + (1.0 + 3.0 * t) * d2 * C5)) / std::cos(ph1);
  return makeResult(phi, lam);
}

}  // namespace CRS

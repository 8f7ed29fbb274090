#include "crs/projection/P9807_MercatorTransverse.h"

#include <cmath>

#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/math/MapMath.h"

namespace CRS {

P9807_MercatorTransverse::P9807_MercatorTransverse() : ProjConv(9807, L"Transverse_Mercator") {}

P9807_MercatorTransverse::~P9807_MercatorTransverse() = default;

bool P9807_MercatorTransverse::initParam(Ellipsoid* ellipsoid, MapProjection* projection,
                                         PrimeMeridian* primeMeridian) {
  if (!ellipsoid || !projection) return initialised_;
  takeParameters(*ellipsoid, *projection, primeMeridian);
  initialize();
  recipK0_ = 1.0 / k0_;
  // (1 - u)^(-1/2) = sum of (2k choose k) / 4^k u^k, here with u = e^2 sin^2 phi.
  rootBySeries_ = !spherical_ && es_ <= ROOT_SERIES_MAX_ES;
  double term = k0_;
  for (int k = 0; k < 8; ++k) {
    rootSeries_[2 * (k % 4) + k / 4] = rootBySeries_ ? term : 0.0;
    term *= es_ * (2.0 * k + 1.0) / (2.0 * k + 2.0);
  }
  for (int i = 0; i < 5; ++i) arcK0_[i] = k0_ * en_[i];
  ml0K0_ = k0_ * ml0_;
  initialised_ = true;
  return true;
}

DoubleArray P9807_MercatorTransverse::project(double lam, double phi) const {
  double x, y;
  P9807_MercatorTransverse::projectPoint(lam, phi, x, y);
  return makeResult(x, y);
}

DoubleArray P9807_MercatorTransverse::projectInverse(double x, double y) const {
  double phi, lam;
  P9807_MercatorTransverse::projectInversePoint(x, y, phi, lam);
  return makeResult(phi, lam);
}

// The sphere's formulas stand apart, so that the ellipsoid's, which nearly every
// system takes, keep their numbers in registers instead of around the calls of these.
bool P9807_MercatorTransverse::projectSphere(double lam, double phi, double& x, double& y) const {
  const double b = std::cos(phi) * std::sin(lam);
  if (std::fabs(std::fabs(b) - 1.0) <= 1e-10) throw qorString(L"CRS::P9807_MercatorTransverse::project") + L"F_ERROR";
  const double v = std::cos(phi) * std::cos(lam) / MapMath::sqrtClamped(1.0 - b * b);
  if (std::fabs(v) - 1.0 > 1e-10) throw qorString(L"CRS::P9807_MercatorTransverse::project") + L"F_ERROR";
  // The angle whose cosine is v, taken through its sine as well: the arc cosine
  // alone loses half the digits near the equator, where v is close to 1.
  double vp = std::atan2(std::fabs(std::sin(phi)), std::cos(phi) * std::cos(lam));
  if (phi < 0.0) vp = -vp;
  x = ml0_ * std::log((1.0 + b) / (1.0 - b));
  y = esp_ * (vp - latOrigin_);
  return true;
}

bool P9807_MercatorTransverse::projectPoint(double lam, double phi, double& x, double& y) const {
  if (!rootBySeries_ || !(std::fabs(phi) <= MapMath::SIN_COS_RANGE)) return projectOther(lam, phi, x, y);
  double sphi, cphi;
  MapMath::sinCosInRange(phi, sphi, cphi);
  projectEllipsoid(lam, phi, sphi, cphi, x, y);
  return true;
}

// The sphere, the ellipsoids too flat for the root's series, which take the root
// itself, and latitudes beyond the fast sine's range: apart, so that the calls
// here stay out of the path of every other point.
bool P9807_MercatorTransverse::projectOther(double lam, double phi, double& x, double& y) const {
  if (spherical_) return projectSphere(lam, phi, x, y);
  double sphi, cphi;
  MapMath::sinCos(phi, sphi, cphi);
  if (rootBySeries_)
    projectEllipsoid(lam, phi, sphi, cphi, x, y);
  else
    projectWithRoot(lam, phi, sphi, cphi, k0_ / std::sqrt(1.0 - es_ * sphi * sphi), x, y);
  return true;
}

bool P9807_MercatorTransverse::projectInverseSphere(double x, double y, double& phi, double& lam) const {
  const double d = y / k0_ + latOrigin_;
  phi = MapMath::asinClamped(std::sin(d) / std::cosh(x / k0_));
  lam = std::atan2(std::sinh(x / k0_), std::cos(d));
  return true;
}

bool P9807_MercatorTransverse::projectInversePoint(double x, double y, double& phi, double& lam) const {
  if (spherical_) return projectInverseSphere(x, y, phi, lam);
  projectInverseEllipsoid(x, y, phi, lam);
  return true;
}

}  // namespace CRS

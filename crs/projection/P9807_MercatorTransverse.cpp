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
  if (spherical_) return projectSphere(lam, phi, x, y);
  projectEllipsoid(lam, phi, x, y);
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

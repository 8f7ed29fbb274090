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
  const double phiTerms[4] = {FC2, FC2 * FC4, FC2 * FC4 * FC6, FC2 * FC4 * FC6 * FC8};
  const double lamTerms[4] = {FC1, FC3, FC3 * FC5, FC3 * FC5 * FC7};
  for (int i = 0; i < 4; ++i) {
    phiTerms_[i] = phiTerms[i];
    lamTerms_[i] = lamTerms[i];
  }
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
  double sphi, cphi;
  MapMath::sinCos(phi, sphi, cphi);
  const double t = std::fabs(cphi) > 1e-10 ? (sphi / cphi) * (sphi / cphi) : 0.0;
  double al = cphi * lam;
  const double als = al * al;
  al /= std::sqrt(1.0 - es_ * sphi * sphi);
  const double n = esp_ * cphi * cphi;
  x = k0_ * al *
      (FC1 +
       FC3 * als *
           (1.0 - t + n +
            FC5 * als *
                (5.0 + t * (t - 18.0) + n * (14.0 - 58.0 * t) + FC7 * als * (61.0 + t * (t * (179.0 - t) - 479.0)))));
  y = k0_ * (MapMath::meridianArc(phi, sphi, cphi, en_) - ml0_ +
             sphi * al * lam * FC2 *
                 (1.0 + FC4 * als *
                            (5.0 - t + n * (9.0 + 4.0 * n) +
                             FC6 * als *
                                 (61.0 + t * (t - 58.0) + n * (270.0 - 330.0 * t) +
                                  FC8 * als * (1385.0 + t * (t * (543.0 - t) - 3111.0))))));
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
  if (std::fabs(y) >= MapMath::HALF_PI) {
    phi = y < 0.0 ? -MapMath::HALF_PI : MapMath::HALF_PI;
    lam = 0.0;
    return true;
  }
  // The footpoint brings the sine and cosine of its latitude, 1 / cos phi1 and the
  // root of 1 - e^2 sin^2 phi1. The nested series are summed as polynomials in ds
  // whose coefficients, polynomials in t and n, are ready together, each in pairs of
  // terms: the latency of the call, not its arithmetic, is its cost, and this way no
  // chain of products runs through all four terms.
  const MapMath::Footpoint foot = MapMath::footpointLatitude(ml0_ + y * recipK0_, arcInverse_);
  const double s = foot.sinPhi, c = foot.cosPhi, recipC = foot.recipCosPhi;
  const double tanPhi = std::fabs(c) > 1e-10 ? s * recipC : 0.0;
  const double t = tanPhi * tanPhi, n = esp_ * c * c, t2 = t * t;
  const double xk = x * recipK0_, w = foot.root * foot.root;  // 1 - e^2 s^2
  const double ds = (xk * xk) * w, ds2 = ds * ds;
  const double* p = phiTerms_;
  const double phiB = 5.0 + t * (3.0 - 9.0 * n) + n * (1.0 - 4.0 * n);
  const double phiC = 61.0 + t * (90.0 - 252.0 * n + 45.0 * t) + 46.0 * n;
  const double phiD = (1385.0 + 3633.0 * t) + t2 * (4095.0 + 1574.0 * t);
  const double phiSeries = (p[0] - ds * (p[1] * phiB)) + ds2 * (p[2] * phiC - ds * (p[3] * phiD));
  phi = foot.phi - ((w * tanPhi) * (ds * recipOneMinusEs_)) * phiSeries;
  const double* q = lamTerms_;
  const double lamE = 1.0 + 2.0 * t + n;
  const double lamF = 5.0 + t * (28.0 + 24.0 * t + 8.0 * n) + 6.0 * n;
  const double lamG = (61.0 + 662.0 * t) + t2 * (1320.0 + 720.0 * t);
  const double lamSeries = (q[0] - ds * (q[1] * lamE)) + ds2 * (q[2] * lamF - ds * (q[3] * lamG));
  lam = (xk * foot.root) * recipC * lamSeries;
  return true;
}

}  // namespace CRS

// EPSG method 9807, Transverse Mercator: UTM, Gauss-Krueger and the Austrian systems.
#pragma once

#include <cmath>

#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"

namespace CRS {

class CRS_EXPORT P9807_MercatorTransverse : public ProjConv {
 public:
  P9807_MercatorTransverse();
  ~P9807_MercatorTransverse() override;

  DoubleArray project(double lam, double phi) const override;
  DoubleArray projectInverse(double x, double y) const override;
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
  bool projectPoint(double lam, double phi, double& x, double& y) const override;
  bool projectInversePoint(double x, double y, double& phi, double& lam) const override;

  // The ellipsoid's formulas, which the point forms above take when the
  // ellipsoid is not a sphere. Defined here so that a chain of two of them
  // (a change of zone) runs as one function, with no call between its steps.
  [[gnu::always_inline]] void projectEllipsoid(double lam, double phi, double& x, double& y) const {
    double sphi, cphi;
    MapMath::sinCos(phi, sphi, cphi);
    projectEllipsoid(lam, phi, sphi, cphi, x, y);
  }
  // The same with the sine and cosine of the latitude given.
  [[gnu::always_inline]] void projectEllipsoid(double lam, double phi, double sphi, double cphi, double& x,
                                               double& y) const {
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
  }
  [[gnu::always_inline]] void projectInverseEllipsoid(double x, double y, double& phi, double& lam) const {
    MapMath::Footpoint foot;
    double correction;
    projectInverseEllipsoid(x, y, phi, lam, foot, correction);
  }
  // The same, giving also the footpoint and the correction of its latitude
  // (phi = foot.phi - correction); false, and neither, at the poles.
  [[gnu::always_inline]] bool projectInverseEllipsoid(double x, double y, double& phi, double& lam,
                                                      MapMath::Footpoint& foot, double& correction) const {
    if (std::fabs(y) >= MapMath::HALF_PI) {
      phi = y < 0.0 ? -MapMath::HALF_PI : MapMath::HALF_PI;
      lam = 0.0;
      return false;
    }
    // The footpoint brings the sine and cosine of its latitude, 1 / cos phi1 and the
    // root of 1 - e^2 sin^2 phi1. The nested series are summed as polynomials in ds
    // whose coefficients, polynomials in t and n, are ready together, each in pairs of
    // terms: the latency of the call, not its arithmetic, is its cost, and this way no
    // chain of products runs through all four terms.
    foot = MapMath::footpointLatitude(ml0_ + y * recipK0_, arcInverse_);
    const double s = foot.sinPhi, c = foot.cosPhi, recipC = foot.recipCosPhi;
    const double tanPhi = std::fabs(c) > 1e-10 ? s * recipC : 0.0;
    const double t = tanPhi * tanPhi, n = esp_ * c * c, t2 = t * t;
    const double xk = x * recipK0_, w = foot.root * foot.root;  // 1 - e^2 s^2
    const double ds = (xk * xk) * w, ds2 = ds * ds;
    const double* p = PHI_TERMS;
    const double phiB = 5.0 + t * (3.0 - 9.0 * n) + n * (1.0 - 4.0 * n);
    const double phiC = 61.0 + t * (90.0 - 252.0 * n + 45.0 * t) + 46.0 * n;
    const double phiD = (1385.0 + 3633.0 * t) + t2 * (4095.0 + 1574.0 * t);
    const double phiSeries = (p[0] - ds * (p[1] * phiB)) + ds2 * (p[2] * phiC - ds * (p[3] * phiD));
    correction = ((w * tanPhi) * (ds * recipOneMinusEs_)) * phiSeries;
    phi = foot.phi - correction;
    const double* q = LAM_TERMS;
    const double lamE = 1.0 + 2.0 * t + n;
    const double lamF = 5.0 + t * (28.0 + 24.0 * t + 8.0 * n) + 6.0 * n;
    const double lamG = (61.0 + 662.0 * t) + t2 * (1320.0 + 720.0 * t);
    const double lamSeries = (q[0] - ds * (q[1] * lamE)) + ds2 * (q[2] * lamF - ds * (q[3] * lamG));
    lam = (xk * foot.root) * recipC * lamSeries;
    return true;
  }
  bool isSpherical() const { return spherical_; }

 private:
  // Coefficients of the series in the longitude offset.
  static constexpr double FC1 = 1.0, FC2 = 0.5, FC3 = 1.0 / 6.0, FC4 = 1.0 / 12.0, FC5 = 0.05, FC6 = 1.0 / 30.0,
                          FC7 = 1.0 / 42.0, FC8 = 1.0 / 56.0;
  // The inverse's nested series opened into one polynomial in d^2 each, their
  // coefficients the products of the FC constants above: latitude, then longitude.
  static constexpr double PHI_TERMS[4] = {FC2, FC2 * FC4, FC2 * FC4 * FC6, FC2 * FC4 * FC6 * FC8};
  static constexpr double LAM_TERMS[4] = {FC1, FC3, FC3 * FC5, FC3 * FC5 * FC7};
  bool projectSphere(double lam, double phi, double& x, double& y) const;
  bool projectInverseSphere(double x, double y, double& phi, double& lam) const;

  double recipK0_ = 0.0;  // 1 / k0, which the inverse multiplies by
};

}  // namespace CRS

// EPSG method 9807, Transverse Mercator: UTM, Gauss-Krueger and the Austrian systems.
#pragma once

#include <cmath>
#include <cstring>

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

  // The ellipsoid's formulas, which the point forms above take for the Earth's
  // ellipsoids (takesRootSeries()), given the sine and cosine of the latitude.
  // Defined here so that a chain of two of them (a change of zone) runs as one
  // function, with no call between its steps. k0 / sqrt(1 - e^2 sin^2 phi) comes
  // from its series in u = sin^2 phi, so that neither a root nor a division
  // stands in the point's chain: Estrin's scheme, the terms of u^0 ... u^3 in one
  // lane and those of u^4 ... u^7 in the other.
  [[gnu::always_inline]] void projectEllipsoid(double lam, double phi, double sphi, double cphi, double& x,
                                               double& y) const {
    const double u = sphi * sphi, u2 = u * u;
    const Lanes uu = {u, u};
    const Lanes halves = (rootTerms(0) + uu * rootTerms(1)) + Lanes{u2, u2} * (rootTerms(2) + uu * rootTerms(3));
    projectWithRoot(lam, phi, sphi, cphi, halves[0] + (u2 * u2) * halves[1], x, y);
  }
  // Whether the set-up took the series of the root, which it does for every
  // ellipsoid of the Earth (e^2 up to ROOT_SERIES_MAX_ES); flatter ones take
  // the root itself through projectPoint.
  bool takesRootSeries() const { return rootBySeries_; }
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

 private:
  // Coefficients of the series in the longitude offset.
  static constexpr double FC1 = 1.0, FC2 = 0.5, FC3 = 1.0 / 6.0, FC4 = 1.0 / 12.0, FC5 = 0.05, FC6 = 1.0 / 30.0,
                          FC7 = 1.0 / 42.0, FC8 = 1.0 / 56.0;
  // The inverse's nested series opened into one polynomial in d^2 each, their
  // coefficients the products of the FC constants above: latitude, then longitude.
  static constexpr double PHI_TERMS[4] = {FC2, FC2 * FC4, FC2 * FC4 * FC6, FC2 * FC4 * FC6 * FC8};
  static constexpr double LAM_TERMS[4] = {FC1, FC3, FC3 * FC5, FC3 * FC5 * FC7};
  // Two lanes of one formula (the compiler's vector extension; SSE2 on x86-64): each
  // lane's operations, and so its rounding, are those of the same formula on doubles.
  using Lanes = double __attribute__((vector_size(16)));
  // The forward's nested series opened into sums over C and S (projectWithRoot): the
  // products of the FC constants, each times the factor of the term it names (T2_NCS:
  // of n C S in the second power), easting's in the first lane, northing's in the other.
  static constexpr double X1 = FC3, X2 = FC3 * FC5, X3 = FC3 * FC5 * FC7;
  static constexpr double Y1 = FC4, Y2 = FC4 * FC6, Y3 = FC4 * FC6 * FC8;
  static constexpr Lanes T1 = {X1, Y1}, T1_C = {X1, 5.0 * Y1}, T1_NC = {X1, 9.0 * Y1}, T1_NNC = {0.0, 4.0 * Y1};
  static constexpr Lanes T2 = {X2, Y2}, T2_CC = {5.0 * X2, 61.0 * Y2}, T2_NCC = {14.0 * X2, 270.0 * Y2},
                         T2_CS = {18.0 * X2, 58.0 * Y2}, T2_NCS = {58.0 * X2, 330.0 * Y2};
  static constexpr Lanes T3 = {X3, Y3}, T3_CCC = {61.0 * X3, 1385.0 * Y3}, T3_CCS = {479.0 * X3, 3111.0 * Y3},
                         T3_CSS = {179.0 * X3, 543.0 * Y3};
  // Up to this e^2 the root's series to the power 7 of e^2 sin^2 phi leaves less
  // than 2e-17 of the value (the next term, 0.196 e^16).
  static constexpr double ROOT_SERIES_MAX_ES = 0.01;
  // The series in the longitude offset, written in C = (cos phi lam)^2 and
  // S = (sin phi lam)^2: the usual t = tan^2 phi appears only as C t = S, so no
  // division by cos phi, and the poles need no guard (C and the result's offset
  // from the meridian vanish there). Each power of the offset is summed apart,
  // with no chain of products running through all of them, easting's and
  // northing's series side by side in the two lanes (every value below but the
  // series the same in both). rootK0 is k0 / sqrt(1 - e^2 sin^2 phi).
  [[gnu::always_inline]] void projectWithRoot(double lam, double phi, double sphi, double cphi, double rootK0,
                                              double& x, double& y) const {
    const Lanes lamL = {lam, lam}, cosL = {cphi, cphi}, sinL = {sphi, sphi};
    const Lanes cl = cosL * lamL, sl = sinL * lamL;
    const Lanes c = cl * cl, s = sl * sl, n = Lanes{esp_, esp_} * (cosL * cosL);
    const Lanes c2 = c * c, s2 = s * s, cs = c * s;
    const Lanes series = (((1.0 - T1 * s) + c * (T1_C + n * (T1_NC + T1_NNC * n))) +
                          (c2 * (T3_CCC * c - T3_CCS * s) + s2 * (T3_CSS * c - T3 * s))) +
                         ((c2 * (T2_CC + T2_NCC * n) - cs * (T2_CS + T2_NCS * n)) + T2 * s2);
    const double al = cl[0] * rootK0;  // k0 times the offset along the parallel
    x = al * series[0];
    y = (MapMath::meridianArc(phi, sphi, cphi, arcK0_) - ml0K0_) + (FC2 * sl[0] * series[1]) * al;
  }
  // The i-th pair of the root's coefficients, {r_i, r_(i+4)}.
  [[gnu::always_inline]] Lanes rootTerms(int i) const {
    Lanes terms;
    std::memcpy(&terms, rootSeries_ + 2 * i, sizeof terms);
    return terms;
  }
  bool projectOther(double lam, double phi, double& x, double& y) const;
  bool projectSphere(double lam, double phi, double& x, double& y) const;
  bool projectInverseSphere(double x, double y, double& phi, double& lam) const;

  double recipK0_ = 0.0;  // 1 / k0, which the inverse multiplies by
  bool rootBySeries_ = false;
  // k0 / sqrt(1 - e^2 u) = sum of r_k u^k, u = sin^2 phi, in the order of rootTerms:
  // r0, r4, r1, r5, r2, r6, r3, r7.
  double rootSeries_[8] = {};
  double arcK0_[5] = {};  // the meridian arc's coefficients times k0
  double ml0K0_ = 0.0;    // k0 times the arc of the latitude of origin
};

}  // namespace CRS

/*
 * Computes a Lambert conformal cone and maps points to it and back, in lengths of the unit
 * ellipsoid. setUp turns the parallels and the latitude of origin into a Cone; forward and inverse
 * must then get that same cone, k0 and rotation to undo each other. For n below 0 the factor c is
 * negative too, and inverse has to allow for that sign.
 */
#include "crs/projection/ConicEngine.h"

#include <cmath>

#include "crs/math/MapMath.h"

namespace CRS::lcc {

namespace {

constexpr double EPS10 = 1e-10;

bool atPole(double phi) { return std::fabs(std::fabs(phi) - MapMath::HALF_PI) < EPS10; }

double tanHalf(double phi) { return std::tan(MapMath::QUARTER_PI + 0.5 * phi); }

}  // namespace

Cone setUp(const wchar_t* function, double phi0, double& phi1, double& phi2, double e, double es) {
  // Both parallels are references, so the caller's values change here, and a phi2 given beside
  // phi1 = 0 is lost.
  if (phi1 == 0.0) phi1 = phi2 = phi0;
  // For such parallels, or a tangent cone on the equator, n would be 0, and the divisions by n
  // below would have no finite result.
  if (std::fabs(phi1 + phi2) < EPS10) throw qorString(function);
  Cone cone;
  const double sinPhi1 = std::sin(phi1), cosPhi1 = std::cos(phi1);
  // This stands for a tangent cone: a single parallel at 30 degrees gives n = 0.5.
  cone.n = sinPhi1;
  const bool secant = std::fabs(phi1 - phi2) >= EPS10;
  if (es != 0.0) {
    const double m1 = MapMath::parallelRadiusRatio(sinPhi1, cosPhi1, es);
    const double t1 = MapMath::conformalTs(phi1, sinPhi1, e);
    if (secant) {
      const double sinPhi2 = std::sin(phi2);
      cone.n = std::log(m1 / MapMath::parallelRadiusRatio(sinPhi2, std::cos(phi2), es)) /
               std::log(t1 / MapMath::conformalTs(phi2, sinPhi2, e));
    }
    cone.c = m1 * std::pow(t1, -cone.n) / cone.n;
    cone.rho0 = atPole(phi0) ? 0.0 : cone.c * std::pow(MapMath::conformalTs(phi0, std::sin(phi0), e), cone.n);
  } else {
    if (secant) cone.n = std::log(cosPhi1 / std::cos(phi2)) / std::log(tanHalf(phi2) / tanHalf(phi1));
    cone.c = cosPhi1 * std::pow(tanHalf(phi1), cone.n) / cone.n;
    cone.rho0 = atPole(phi0) ? 0.0 : cone.c * std::pow(tanHalf(phi0), -cone.n);
  }
  return cone;
}

void forward(const Cone& cone, double k0, double e, bool spherical, double rotation, double lam, double phi, double& x,
             double& y) {
  double rho = 0.0;
  if (!atPole(phi)) {
    if (spherical) {
      rho = cone.c * std::pow(tanHalf(phi), -cone.n);
    } else {
      double sinPhi, cosPhi;
      MapMath::sinCos(phi, sinPhi, cosPhi);
      rho = cone.c * std::exp(cone.n * MapMath::logConformalTs(sinPhi, cosPhi, e));
    }
  }
  double sinTheta, cosTheta;
  MapMath::sinCos(cone.n * lam - rotation, sinTheta, cosTheta);
  x = k0 * rho * sinTheta;
  y = k0 * (cone.rho0 - rho * cosTheta);
}

void inverse(const Cone& cone, const MapMath::ConformalInverseSeries& conformal, double k0, bool spherical,
             double rotation, double x, double y, double& phi, double& lam) {
  x /= k0;
  y = cone.rho0 - y / k0;
  double rho = MapMath::hypotSimple(x, y);
  // The apex of the cone has no direction, so the longitude is set to 0, and the sign of n tells
  // which pole it is.
  if (rho == 0.0) {
    phi = cone.n > 0.0 ? MapMath::HALF_PI : -MapMath::HALF_PI;
    lam = 0.0;
    return;
  }
  // With n and c negative, the flip makes rho / c positive for the power and turns the angle back
  // to the one forward used.
  if (cone.n < 0.0) {
    rho = -rho;
    x = -x;
    y = -y;
  }
  phi = spherical ? 2.0 * std::atan(std::pow(cone.c / rho, 1.0 / cone.n)) - MapMath::HALF_PI
                  : MapMath::latitudeOfTs(std::pow(rho / cone.c, 1.0 / cone.n), conformal);
  // Solves theta = n * lam - rotation for lam, so the rotation is added before the division.
  lam = (std::atan2(x, y) + rotation) / cone.n;
}

}  // namespace CRS::lcc

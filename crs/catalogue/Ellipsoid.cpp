/*
 * Derives an ellipsoid's shape from its equator radius and one further quantity, and fills a
 * catalogue of common ellipsoids keyed by EPSG code. The value constructors store the radii first
 * and then call a setter, which computes shape fields from them. The catalogue's constructor sends
 * its table down the same path.
 */
#include "crs/catalogue/Ellipsoid.h"

#include <cmath>

namespace CRS {

namespace {

struct BuiltInEllipsoid {
  int epsgId;
  const wchar_t* name;
  double equatorRadius;
  double reciprocalFlattening;
};

constexpr BuiltInEllipsoid kEllipsoids[] = {
    {7004, L"Bessel 1841", 6377397.155, 299.1528128},    {7005, L"Bessel Modified", 6377492.018, 299.1528128},
    {7008, L"Clarke 1866", 6378206.4, 294.978698213898}, {7030, L"WGS 84", 6378137, 298.257223563},
    {7019, L"GRS 1980", 6378137, 298.257222101},         {7024, L"Krassowsky 1940", 6378245, 298.3},
};

}  // namespace

Ellipsoid::Ellipsoid() = default;

Ellipsoid::Ellipsoid(int epsgId, double equatorRadius, double poleRadius, double reciprocalFlattening, qorString desc)
    : epsgId_(epsgId), desc_(desc), equatorRadius_(equatorRadius), poleRadius_(poleRadius) {
  setReciprocalFlattening(reciprocalFlattening);
}

Ellipsoid::Ellipsoid(int epsgId, double equatorRadius, double eccentricitySquared, qorString desc)
    : epsgId_(epsgId), desc_(desc), equatorRadius_(equatorRadius) {
  setEccentricitySquared(eccentricitySquared);
}

Ellipsoid::~Ellipsoid() = default;

// Needs the equator radius set beforehand. For WGS 84, 1 / 298.257223563 gives a flattening of
// about 0.00335281, a squared eccentricity of 0.00669438 and a pole radius of 6356752.314 m.
void Ellipsoid::setReciprocalFlattening(double rf) {
  reciprocalFlattening_ = rf;
  if (rf != 0.0) {
    flattening_ = 1.0 / rf;
    eccentricitySquared_ = 2.0 * flattening_ - flattening_ * flattening_;
    poleRadius_ = std::sqrt(1.0 - eccentricitySquared_) * equatorRadius_;
  } else {
    // With rf 0 there is nothing to invert, so both radii must be set; equal radii give a sphere
    // with flattening 0.
    flattening_ = (equatorRadius_ - poleRadius_) / equatorRadius_;
    eccentricitySquared_ = 1.0 - poleRadius_ * poleRadius_ / (equatorRadius_ * equatorRadius_);
  }
  eccentricity_ = std::sqrt(eccentricitySquared_);
}

void Ellipsoid::setEccentricitySquared(double es) {
  eccentricitySquared_ = es;
  poleRadius_ = std::sqrt(1.0 - es) * equatorRadius_;
  eccentricity_ = std::sqrt(es);
  flattening_ = (equatorRadius_ - poleRadius_) / equatorRadius_;
}

Ellipsoids::Ellipsoids() {
  // The pole radius 0.0 is a placeholder: each table row has a non-zero reciprocal flattening,
  // which replaces it.
  for (const BuiltInEllipsoid& e : kEllipsoids)
    put(new Ellipsoid(e.epsgId, e.equatorRadius, 0.0, e.reciprocalFlattening, e.name));
}

Ellipsoids::~Ellipsoids() = default;

bool Ellipsoids::put(Ellipsoid* ellipsoid) {
  // A refused ellipsoid is not stored and stays the caller's.
  if (!ellipsoid || ellipsoid->getEpsgId() == 0) return false;
  entries_.put(ellipsoid->getEpsgId(), ellipsoid);
  return true;
}

}  // namespace CRS

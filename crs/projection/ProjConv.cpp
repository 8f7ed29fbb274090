/*
 * Carries points between angles in radians and plane coordinates around the normalised formulas a
 * derived method supplies. takeParameters copies the catalogue values and initialize derives from
 * them the constants both directions use, so they run in that order before the first transform.
 * Forward, the longitude is reduced, the point projected, then scaled and shifted; the inverse
 * undoes this in reverse order.
 */
#include "crs/projection/ProjConv.h"

#include <algorithm>
#include <cmath>

#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/catalogue/PrimeMeridian.h"
#include "crs/math/MapMath.h"
#include "crs/projection/AbstractCrsTrans.h"

namespace CRS {

AbstractCrsTrans::~AbstractCrsTrans() = default;

ProjConv::ProjConv() = default;

ProjConv::ProjConv(int methodCode, qorString name) : methodCode_(methodCode), name_(name) {}

ProjConv::~ProjConv() = default;

void ProjConv::takeParameters(const Ellipsoid& ellipsoid, const MapProjection& projection,
                              const PrimeMeridian* primeMeridian) {
  a_ = ellipsoid.getEquatorRadius();
  e_ = ellipsoid.getEccentricity();
  es_ = ellipsoid.getEccentricitySquared();
  latOrigin_ = projection.getLatOrigin();
  lonOrigin_ = projection.getLonOrigin();
  k0_ = projection.getScale();
  falseEasting_ = projection.getFalseEasting();
  falseNorthing_ = projection.getFalseNorthing();
  // Without a prime meridian, longitudes count from Greenwich.
  primeMeridian_ = primeMeridian ? primeMeridian->getLon() : 0.0;
}

void ProjConv::initialize() {
  spherical_ = e_ == 0.0;
  if (spherical_) {
    // On a sphere these two serve closed formulas: with ml0_ = k0 / 2, ml0_ * ln((1 + b) / (1 -
    // b)) equals k0 * atanh(b).
    esp_ = k0_;
    ml0_ = 0.5 * k0_;
  } else {
    const DoubleArray en = MapMath::meridianArcCoeffs(es_);
    // en_ has to be filled first, as the origin's arc and the inverse series are both computed
    // from it.
    for (int i = 0; i < 5; ++i) en_[i] = en[i];
    ml0_ = MapMath::meridianArc(latOrigin_, std::sin(latOrigin_), std::cos(latOrigin_), en_);
    arcInverse_ = MapMath::meridianArcInverseSeries(es_, en_);
    esp_ = es_ / (1.0 - es_);
  }
  oneMinusEs_ = 1.0 - es_;
  recipOneMinusEs_ = 1.0 / oneMinusEs_;
  totalScale_ = unitFactor_ * a_;
  recipTotalScale_ = 1.0 / totalScale_;
  totalFalseEasting_ = falseEasting_ * unitFactor_;
  totalFalseNorthing_ = falseNorthing_ * unitFactor_;
}

DoubleArray ProjConv::transformRadians(double lat, double lon) const {
  MapMath::checkLatitude(lat);
  // The central meridian counts from the prime meridian, so both come off: 0.30 with an origin of
  // 0.10 and a prime meridian of 0.04 leaves 0.16.
  const double lam = MapMath::normalizeLongitude(lon - lonOrigin_ - primeMeridian_);
  DoubleArray xy = project(lam, lat);
  if (xy.GetCount() == 2) {
    xy[0] = xy[0] * totalScale_ + totalFalseEasting_;
    xy[1] = xy[1] * totalScale_ + totalFalseNorthing_;
  }
  return xy;
}

DoubleArray ProjConv::inverseTransformRadians(double easting, double northing) const {
  const double x = (easting - totalFalseEasting_) * recipTotalScale_;
  const double y = (northing - totalFalseNorthing_) * recipTotalScale_;
  checkPlane(x, y);
  DoubleArray lp = projectInverse(x, y);
  if (lp.GetCount() == 2) {
    checkInverse(lp[0], lp[1]);
    // The clamp follows checkInverse, so that the check sees the formulas' own value and not one
    // already pulled to pi.
    const double lam = std::clamp(lp[1], -M_PI, M_PI);
    lp[1] = MapMath::normalizeLongitude(lonOrigin_ + lam + primeMeridian_);
  }
  return lp;
}

// A method whose project calls projectPoint must override this, or the two would call each other
// without end.
bool ProjConv::projectPoint(double lam, double phi, double& x, double& y) const {
  const DoubleArray xy = project(lam, phi);
  if (xy.GetCount() != 2) return false;
  x = xy[0];
  y = xy[1];
  return true;
}

bool ProjConv::projectInversePoint(double x, double y, double& phi, double& lam) const {
  const DoubleArray lp = projectInverse(x, y);
  if (lp.GetCount() != 2) return false;
  phi = lp[0];
  lam = lp[1];
  return true;
}

// The method writes its unit-ellipsoid values where the results go, so that nothing
// of this call waits on the stack across the method's.
qorString ProjConv::toString() const {
  auto number = [](double v) { return _FormatDouble(v, -1, 12, false, true); };
  return qorString(L" [ProjConv : ") + qorString::FromInt(methodCode_) + L" / lat=" + number(latOrigin_) + L"(" +
         number(MapMath::radToDeg(latOrigin_)) + L") / lon=" + number(lonOrigin_) + L"(" +
         number(MapMath::radToDeg(lonOrigin_)) + L") / " + number(k0_) + L" / FE=" + number(falseEasting_) + L" / FN=" +
         number(falseNorthing_) + L"] ";
}

}  // namespace CRS

/*
 * Converts points between latitude, longitude, height and geocentric X, Y, Z with ellipsoid
 * constants that the constructor derives once. The bool overloads do the arithmetic; the array
 * overloads wrap them and turn false into an empty array. Both directions refuse to work unless
 * the constructor was given an acceptable axis and inverse flattening.
 */
#include "crs/datum/OM9602_Conv_XYZ_LL.h"

#include <cmath>

#include "crs/math/MapMath.h"

namespace CRS {

AbstractConv::AbstractConv() = default;
AbstractConv::~AbstractConv() = default;

OM9602_Conv_XYZ_LL::OM9602_Conv_XYZ_LL() = default;

OM9602_Conv_XYZ_LL::OM9602_Conv_XYZ_LL(double a, double invF) : a_(a), invF_(invF) {
  if (a > 0.01 && invF > 0.0) {
    valid_ = true;
    const double b = a - a / invF;
    // With a = 2 and invF = 2, b is 1, es_ is (4 - 1) / 4 = 0.75, secondEsB_ is 0.75 / 0.25 * 1 =
    // 3 and esA_ is 1.5.
    es_ = (a * a - b * b) / (a * a);
    b_ = a_ * (1.0 - 1.0 / invF_);
    secondEsB_ = es_ / (1.0 - es_) * b_;
    esA_ = es_ * a_;
  }
}

OM9602_Conv_XYZ_LL::~OM9602_Conv_XYZ_LL() = default;

DoubleArray OM9602_Conv_XYZ_LL::toGeoCentric(double lat, double lon, double h) const {
  double x, y, z;
  if (!toGeoCentric(lat, lon, h, x, y, z)) return DoubleArray();
  return makeResult(x, y, z);
}

DoubleArray OM9602_Conv_XYZ_LL::toGeoCentric(DoubleArray& point) const {
  if (point.GetCount() < 3) return DoubleArray();
  return toGeoCentric(point[0], point[1], point[2]);
}

DoubleArray OM9602_Conv_XYZ_LL::toGeoGraphic(double x, double y, double z) const {
  double lat, lon, h;
  if (!toGeoGraphic(x, y, z, lat, lon, h)) return DoubleArray();
  return makeResult(lat, lon, h);
}

DoubleArray OM9602_Conv_XYZ_LL::toGeoGraphic(DoubleArray& point) const {
  if (point.GetCount() < 3) return DoubleArray();
  return toGeoGraphic(point[0], point[1], point[2]);
}

// The inputs are taken by value, so a caller may pass the same three variables as input and
// output. They stay untouched when the result is false.
bool OM9602_Conv_XYZ_LL::toGeoCentric(double lat, double lon, double h, double& x, double& y, double& z) const {
  if (!valid_) return false;
  double sinLat, cosLat, sinLon, cosLon;
  MapMath::sinCos(lat, sinLat, cosLat);
  MapMath::sinCos(lon, sinLon, cosLon);
  const double nu = a_ / std::sqrt(1.0 - es_ * sinLat * sinLat);
  x = (nu + h) * cosLat * cosLon;
  y = (nu + h) * cosLat * sinLon;
  z = ((1.0 - es_) * nu + h) * sinLat;
  return true;
}

// The sine and cosine of the auxiliary angle theta and of the latitude are those of
// the angles that atan2 takes from its two sides, so they come from the sides
// themselves; only at the poles, where the latitude's cosine side vanishes, are the
// angles' own functions taken.
bool OM9602_Conv_XYZ_LL::toGeoGraphic(double x, double y, double z, double& lat, double& lon, double& h) const {
  if (!valid_) return false;
  const double p = std::sqrt(x * x + y * y);
  const double az = a_ * z, pb = p * b_;
  const double r = std::sqrt(az * az + pb * pb);
  const double recipR = r > 0.0 ? 1.0 / r : 0.0;
  // At the centre of the ellipsoid r is 0; the fixed pair 0 and 1 avoids a division by zero.
  const double s = r > 0.0 ? az * recipR : 0.0, c = r > 0.0 ? pb * recipR : 1.0;
  const double north = z + secondEsB_ * s * s * s, east = p - esA_ * c * c * c;
  lat = MapMath::atan2Fast(north, east);
  lon = MapMath::atan2Fast(y, x);
  const double side = std::sqrt(north * north + east * east);
  if (east > 0.0 && side > 0.0) {
    const double sinLat = north / side;
    // side / east is 1 / cos(lat). For a = 2, b_ = 1 and the point (5, 0, 0), east and side are 5
    // - 1.5 = 3.5 and h is 5 - 2 = 3.
    h = p * side / east - a_ / std::sqrt(1.0 - es_ * sinLat * sinLat);
  } else {
    const double sinLat = std::sin(lat);
    h = p / std::cos(lat) - a_ / std::sqrt(1.0 - es_ * sinLat * sinLat);
  }
  return true;
}

}  // namespace CRS

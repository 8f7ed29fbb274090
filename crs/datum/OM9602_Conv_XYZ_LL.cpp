#include "crs/datum/OM9602_Conv_XYZ_LL.h"

#include <cmath>

namespace CRS {

AbstractConv::AbstractConv() = default;
AbstractConv::~AbstractConv() = default;

OM9602_Conv_XYZ_LL::OM9602_Conv_XYZ_LL() = default;

OM9602_Conv_XYZ_LL::OM9602_Conv_XYZ_LL(double a, double invF) : a_(a), invF_(invF) {
  if (a > 0.01 && invF > 0.0) {
    valid_ = true;
    const double b = a - a / invF;
    es_ = (a * a - b * b) / (a * a);
  }
}

OM9602_Conv_XYZ_LL::~OM9602_Conv_XYZ_LL() = default;

DoubleArray OM9602_Conv_XYZ_LL::toGeoCentric(double lat, double lon, double h) const {
  if (!valid_) return DoubleArray();
  const double sinLat = std::sin(lat), cosLat = std::cos(lat);
  const double nu = a_ / std::sqrt(1.0 - es_ * sinLat * sinLat);
  return makeResult((nu + h) * cosLat * std::cos(lon), (nu + h) * cosLat * std::sin(lon),
                    ((1.0 - es_) * nu + h) * sinLat);
}

DoubleArray OM9602_Conv_XYZ_LL::toGeoCentric(DoubleArray& point) const {
  if (point.GetCount() < 3) return DoubleArray();
  return toGeoCentric(point[0], point[1], point[2]);
}

DoubleArray OM9602_Conv_XYZ_LL::toGeoGraphic(double x, double y, double z) const {
  if (!valid_) return DoubleArray();
  const double p = std::sqrt(x * x + y * y);
  const double b = a_ * (1.0 - 1.0 / invF_);
  const double theta = std::atan2(a_ * z, p * b);
  const double s = std::sin(theta), c = std::cos(theta);
  const double lat = std::atan2(z + es_ / (1.0 - es_) * b * s * s * s, p - es_ * a_ * c * c * c);
  const double sinLat = std::sin(lat);
  const double h = p / std::cos(lat) - a_ / std::sqrt(1.0 - es_ * sinLat * sinLat);
  return makeResult(lat, std::atan2(y, x), h);
}

DoubleArray OM9602_Conv_XYZ_LL::toGeoGraphic(DoubleArray& point) const {
  if (point.GetCount() < 3) return DoubleArray();
  return toGeoGraphic(point[0], point[1], point[2]);
}

}  // namespace CRS

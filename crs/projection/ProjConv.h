// The base of every map-projection method. A method implements its normalised
// formulas (project, projectInverse) on the unit ellipsoid with the longitude reduced
// to the central meridian; the base adds central and prime meridian, semi-major axis
// and false origin. Angles in radians, lengths in metres.
#pragma once

#include <algorithm>
#include <cmath>

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"
#include "crs/math/MapMath.h"

namespace CRS {

class Ellipsoid;
class MapProjection;
class PrimeMeridian;

class CRS_EXPORT ProjConv {
 public:
  ProjConv();
  ProjConv(int methodCode, qorString name);
  ProjConv(const ProjConv&) = default;
  ProjConv& operator=(const ProjConv&) = default;
  virtual ~ProjConv();

  // (lam, phi) -> (x, y) on the unit ellipsoid.
  virtual DoubleArray project(double lam, double phi) const = 0;
  // (x, y) -> (phi, lam) on the unit ellipsoid.
  virtual DoubleArray projectInverse(double x, double y) const = 0;
  // A null ellipsoid or map projection leaves everything as it was.
  virtual bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) = 0;
  // project and projectInverse without an array, for chains that move many points;
  // false where those would not give two values. The library's methods build their
  // array forms on these; a method that does not gets them through its array forms.
  virtual bool projectPoint(double lam, double phi, double& x, double& y) const;
  virtual bool projectInversePoint(double x, double y, double& phi, double& lam) const;

  // (lat, lon) from Greenwich -> (easting, northing).
  DoubleArray transformRadians(double lat, double lon) const;
  // (easting, northing) -> (lat, lon) from Greenwich.
  DoubleArray inverseTransformRadians(double easting, double northing) const;
  // The same without an array; false where those give an empty one. Defined
  // here so that a chain's point loop pays only the method's own call.
  bool transformPoint(double lat, double lon, double& easting, double& northing) const {
    return transformPoint(lat, lon, easting, northing,
                          [this](double lam, double phi, double& x, double& y) { return projectPoint(lam, phi, x, y); });
  }
  bool inverseTransformPoint(double easting, double northing, double& lat, double& lon) const {
    return inverseTransformPoint(easting, northing, lat, lon, [this](double x, double y, double& phi, double& lam) {
      return projectInversePoint(x, y, phi, lam);
    });
  }
  // The same with the normalised formulas given: a caller that knows the
  // method passes its formulas and spares the virtual call.
  // Input outside the method's domain throws the latitude's or the
  // longitude's text, as does an inverse whose formulas give no number: a
  // finite answer to it would be a wrong one.
  template <class Project>
  [[gnu::always_inline]] bool transformPoint(double lat, double lon, double& easting, double& northing,
                                             Project project) const {
    MapMath::checkLatitude(lat);
    if (!project(MapMath::normalizeLongitude(lon - lonOrigin_ - primeMeridian_), lat, easting, northing)) return false;
    easting = easting * totalScale_ + totalFalseEasting_;
    northing = northing * totalScale_ + totalFalseNorthing_;
    return true;
  }
  template <class ProjectInverse>
  [[gnu::always_inline]] bool inverseTransformPoint(double easting, double northing, double& lat, double& lon,
                                                    ProjectInverse projectInverse) const {
    double lam;
    const double x = (easting - totalFalseEasting_) * recipTotalScale_;
    const double y = (northing - totalFalseNorthing_) * recipTotalScale_;
    checkPlane(x, y);
    if (!projectInverse(x, y, lat, lam)) return false;
    checkInverse(lat, lam);
    lon = MapMath::normalizeLongitude(lonOrigin_ + std::clamp(lam, -M_PI, M_PI) + primeMeridian_);
    return true;
  }

  void initialize();

  // The plane coordinates an inverse accepts, in semi-major axes of the unit
  // ellipsoid: no point of the ellipsoid projects a million axes away, and
  // beyond that the formulas give finite nonsense or overflow.
  static constexpr double kPlaneLimit = 1e6;
  static void checkPlane(double x, double y) {
    if (!(std::fabs(x) <= kPlaneLimit)) MapMath::failLongitude();
    if (!(std::fabs(y) <= kPlaneLimit)) MapMath::failLatitude();
  }
  // An inverse's latitude and longitude, as the normalisations test angles.
  static void checkInverse(double phi, double lam) {
    MapMath::checkLatitude(phi);
    MapMath::checkLongitude(lam);
  }

  int getEpsgId() const { return methodCode_; }
  bool isInitOK() const { return initialised_; }
  qorString getName() const { return name_; }
  qorString toString() const;

 protected:
  // Stores what every method takes: semi-major axis and eccentricity of the
  // ellipsoid, origin, scale and false origin of the projection, the prime meridian.
  void takeParameters(const Ellipsoid& ellipsoid, const MapProjection& projection, const PrimeMeridian* primeMeridian);

  int methodCode_ = 0;
  bool initialised_ = false;
  double totalScale_ = 0.0;
  double recipTotalScale_ = 0.0;  // the inverses multiply by it
  double totalFalseEasting_ = 0.0;
  double totalFalseNorthing_ = 0.0;
  bool spherical_ = false;
  double tolerance_ = 1e-10;
  double esp_ = 0.0;  // second eccentricity squared; the scale factor on a sphere
  double k0_ = 0.0;
  double ml0_ = 0.0;  // meridian arc of the latitude of origin; k0 / 2 on a sphere
  double en_[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
  MapMath::MeridianArcInverseSeries arcInverse_;  // from es_ and en_
  double e_ = 0.0;
  double es_ = 0.0;
  double oneMinusEs_ = 0.0;
  double recipOneMinusEs_ = 0.0;
  double latOrigin_ = 0.0;
  double lonOrigin_ = 0.0;
  double primeMeridian_ = 0.0;
  double phi1_ = 0.0;
  double phi2_ = 0.0;
  double unitFactor_ = 1.0;
  double falseEasting_ = 0.0;
  double falseNorthing_ = 0.0;
  double a_ = 0.0;
  qorString name_;
};

}  // namespace CRS

/*
 * Passes longitude and latitude through as plane coordinates, so that geographic systems fit the
 * ProjConv interface. initParam must still run, to take over the projection's values.
 */
#include "crs/projection/P9659_Geogr3Dto2D.h"

#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"

namespace CRS {

P9659_Geogr3Dto2D::P9659_Geogr3Dto2D() : ProjConv(9659, L"Geographic3D to 2D conversion") {}

P9659_Geogr3Dto2D::~P9659_Geogr3Dto2D() = default;

// The ellipsoid does not enter: the unit sphere keeps the coordinates in radians.
bool P9659_Geogr3Dto2D::initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) {
  if (!ellipsoid || !projection) return initialised_;
  takeParameters(Ellipsoid(0, 1.0, 0.0, L""), *projection, primeMeridian);
  initialize();
  initialised_ = true;
  return true;
}

DoubleArray P9659_Geogr3Dto2D::project(double lam, double phi) const { return makeResult(lam, phi); }

// Plane order is longitude, latitude, but the geographic result is latitude first: lam 0.1, phi
// 0.8 becomes (0.1, 0.8) and returns as (0.8, 0.1).
DoubleArray P9659_Geogr3Dto2D::projectInverse(double x, double y) const { return makeResult(y, x); }

bool P9659_Geogr3Dto2D::projectPoint(double lam, double phi, double& x, double& y) const {
  x = lam;
  y = phi;
  return true;
}

bool P9659_Geogr3Dto2D::projectInversePoint(double x, double y, double& phi, double& lam) const {
  phi = y;
  lam = x;
  return true;
}

}  // namespace CRS

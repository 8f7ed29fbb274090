/*
 * Runs the two-parallel Lambert cone with a constant turn of the cone angle. initParam stores the
 * parallels, and initialize derives the cone and the inverse series from them; the projection
 * calls then only read these. Both directions pass the same ROTATION, which the engine subtracts
 * going forward and adds back in the inverse.
 */
#include "crs/projection/P9803_LCC_2SP_Belgium.h"

#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ConicEngine.h"

namespace CRS {

namespace {

// A full circle has 1296000 seconds of arc, so this is about 0.000142 radians.
constexpr double ROTATION = MapMath::TWO_PI * 29.2985 / 1296000.0;

}  // namespace

P9803_LCC_2SP_Belgium::P9803_LCC_2SP_Belgium() : ProjConv(9803, L"LCC_2SP_Belgium") {
  latOrigin_ = MapMath::QUARTER_PI;
}

P9803_LCC_2SP_Belgium::~P9803_LCC_2SP_Belgium() = default;

bool P9803_LCC_2SP_Belgium::initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) {
  if (!ellipsoid || !projection) return initialised_;
  takeParameters(*ellipsoid, *projection, primeMeridian);
  // Has to be stored before initialize, which reads both parallels and may overwrite them.
  phi1_ = projection->getParLatNorth();
  phi2_ = projection->getParLatSouth();
  initialize();
  initialised_ = true;
  return true;
}

void P9803_LCC_2SP_Belgium::initialize() {
  ProjConv::initialize();
  const lcc::Cone cone = lcc::setUp(L"CRS::P9803_LCC_2SP_Belgium::initialize", latOrigin_, phi1_, phi2_, e_, es_);
  n_ = cone.n;
  c_ = cone.c;
  rho0_ = cone.rho0;
  conformal_ = MapMath::conformalInverseSeries(e_);
}

DoubleArray P9803_LCC_2SP_Belgium::project(double lam, double phi) const {
  double x, y;
  P9803_LCC_2SP_Belgium::projectPoint(lam, phi, x, y);
  return makeResult(x, y);
}

DoubleArray P9803_LCC_2SP_Belgium::projectInverse(double x, double y) const {
  double phi, lam;
  P9803_LCC_2SP_Belgium::projectInversePoint(x, y, phi, lam);
  return makeResult(phi, lam);
}

bool P9803_LCC_2SP_Belgium::projectPoint(double lam, double phi, double& x, double& y) const {
  // At lam = 0 the cone angle is -ROTATION, not 0, so x there is about -0.000142 times the scaled
  // radius.
  lcc::forward({n_, c_, rho0_}, k0_, e_, spherical_, ROTATION, lam, phi, x, y);
  return true;
}

bool P9803_LCC_2SP_Belgium::projectInversePoint(double x, double y, double& phi, double& lam) const {
  lcc::inverse({n_, c_, rho0_}, conformal_, k0_, spherical_, ROTATION, x, y, phi, lam);
  return true;
}

}  // namespace CRS

/*
 * Runs the Lambert conic methods on the shared cone engine, with no turn of the grid. An initParam
 * picks two parallels and a scale and hands them to A_LCC::setUp, which stores them and derives
 * the cone and the inverse series. The projection calls only read these values, so the set-up has
 * to come first.
 */
#include "crs/projection/LambertConic.h"

#include "crs/catalogue/Ellipsoid.h"
#include "crs/catalogue/MapProjection.h"
#include "crs/math/MapMath.h"
#include "crs/projection/ConicEngine.h"

namespace CRS {

A_LCC::A_LCC(int methodCode, qorString name) : ProjConv(methodCode, name) { latOrigin_ = MapMath::QUARTER_PI; }

A_LCC::~A_LCC() = default;

void A_LCC::initialize() {
  ProjConv::initialize();
  // The engine may overwrite phi1_ and phi2_: for 9801 both go in as 0 and come out as latOrigin_.
  // If it throws, n_, c_ and rho0_ keep their former values.
  const lcc::Cone cone = lcc::setUp(L"CRS::A_LCC::initialize", latOrigin_, phi1_, phi2_, e_, es_);
  n_ = cone.n;
  c_ = cone.c;
  rho0_ = cone.rho0;
  conformal_ = MapMath::conformalInverseSeries(e_);
}

bool A_LCC::setUp(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian, double phi1,
                  double phi2, double k0) {
  // A null argument changes nothing and reports whether an earlier set-up stands.
  if (!ellipsoid || !projection) return initialised_;
  takeParameters(*ellipsoid, *projection, primeMeridian);
  phi1_ = phi1;
  phi2_ = phi2;
  k0_ = k0;
  initialize();
  initialised_ = true;
  return true;
}

DoubleArray A_LCC::project(double lam, double phi) const {
  double x, y;
  // The qualified name bypasses virtual dispatch, so overriding projectPoint in a subclass would
  // not change this result.
  A_LCC::projectPoint(lam, phi, x, y);
  return makeResult(x, y);
}

DoubleArray A_LCC::projectInverse(double x, double y) const {
  double phi, lam;
  A_LCC::projectInversePoint(x, y, phi, lam);
  return makeResult(phi, lam);
}

bool A_LCC::projectPoint(double lam, double phi, double& x, double& y) const {
  lcc::forward({n_, c_, rho0_}, k0_, e_, spherical_, 0.0, lam, phi, x, y);
  return true;
}

bool A_LCC::projectInversePoint(double x, double y, double& phi, double& lam) const {
  lcc::inverse({n_, c_, rho0_}, conformal_, k0_, spherical_, 0.0, x, y, phi, lam);
  return true;
}

P9801_LCC_1SP::P9801_LCC_1SP() : A_LCC(9801, L"LCC_1SP") {}

bool P9801_LCC_1SP::initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) {
  // Two zeros ask for a cone tangent at the latitude of origin. The null test is needed here
  // because the scale is read before setUp can turn a null projection away.
  return setUp(ellipsoid, projection, primeMeridian, 0.0, 0.0, projection ? projection->getScale() : 0.0);
}

P9802_LCC_2SP::P9802_LCC_2SP() : A_LCC(9802, L"LCC_2SP") {}

bool P9802_LCC_2SP::initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) {
  if (!projection) return initialised_;
  return setUp(ellipsoid, projection, primeMeridian, projection->getParLatSouth(), projection->getParLatNorth(),
               projection->getScale());
}

P1051_LCC_2SP_Michigan::P1051_LCC_2SP_Michigan() : A_LCC(1051, L"LCC_2SP_Michigan") {}

bool P1051_LCC_2SP_Michigan::initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) {
  if (!projection) return initialised_;
  // The projection's own scale is not read; the fixed factor acts as k0 on both coordinates, so a
  // length of 100000 becomes 100003.82.
  return setUp(ellipsoid, projection, primeMeridian, projection->getParLatNorth(), projection->getParLatSouth(),
               ELLIPSOID_SCALING);
}

P1102_LCC_1SP_B::P1102_LCC_1SP_B() : A_LCC(1102, L"LCC_1SP_B") {}

bool P1102_LCC_1SP_B::initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) {
  if (!projection) return initialised_;
  // Equal parallels give a cone tangent there, while latOrigin_ still sets where y is 0 through
  // rho0_.
  return setUp(ellipsoid, projection, primeMeridian, projection->getParLatNorth(), projection->getParLatSouth(),
               projection->getScale());
}

}  // namespace CRS

// Lambert conformal conic methods on one or two standard parallels. The subclasses
// differ only in the map-projection values they take.
#pragma once

#include "crs/projection/ProjConv.h"

namespace CRS {

class CRS_EXPORT A_LCC : public ProjConv {
 public:
  A_LCC(int methodCode, qorString name);
  ~A_LCC() override;

  DoubleArray project(double lam, double phi) const override;
  DoubleArray projectInverse(double x, double y) const override;
  bool projectPoint(double lam, double phi, double& x, double& y) const override;
  bool projectInversePoint(double x, double y, double& phi, double& lam) const override;
  void initialize();

 protected:
  // Stores the common values, the two parallels and k0, then sets the cone up.
  bool setUp(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian, double phi1, double phi2,
             double k0);

  double n_ = 0.0;
  double rho0_ = 0.0;
  double c_ = 0.0;
  MapMath::ConformalInverseSeries conformal_;  // the inverse's latitude, from e_
};

// EPSG 9801, Lambert Conic Conformal (1SP).
class CRS_EXPORT P9801_LCC_1SP : public A_LCC {
 public:
  P9801_LCC_1SP();
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
};

// EPSG 9802, Lambert Conic Conformal (2SP); the origin is the false origin.
class CRS_EXPORT P9802_LCC_2SP : public A_LCC {
 public:
  P9802_LCC_2SP();
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
};

// EPSG 1051, Lambert Conic Conformal (2SP Michigan): the ellipsoid scaling factor is fixed.
class CRS_EXPORT P1051_LCC_2SP_Michigan : public A_LCC {
 public:
  static constexpr double ELLIPSOID_SCALING = 1.0000382;
  P1051_LCC_2SP_Michigan();
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
};

// EPSG 1102, Lambert Conic Conformal (1SP variant B).
class CRS_EXPORT P1102_LCC_1SP_B : public A_LCC {
 public:
  P1102_LCC_1SP_B();
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
};

}  // namespace CRS

// EPSG 9803, Lambert Conic Conformal (2SP Belgium): the 2SP cone with the grid turned
// by 29.2985 seconds of arc.
#pragma once

#include "crs/projection/ProjConv.h"

namespace CRS {

class CRS_EXPORT P9803_LCC_2SP_Belgium : public ProjConv {
 public:
  P9803_LCC_2SP_Belgium();
  ~P9803_LCC_2SP_Belgium() override;

  DoubleArray project(double lam, double phi) const override;
  DoubleArray projectInverse(double x, double y) const override;
  bool projectPoint(double lam, double phi, double& x, double& y) const override;
  bool projectInversePoint(double x, double y, double& phi, double& lam) const override;
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
  void initialize();

 private:
  double n_ = 0.0;
  double rho0_ = 0.0;
  double c_ = 0.0;
  MapMath::ConformalInverseSeries conformal_;  // the inverse's latitude, from e_
};

}  // namespace CRS

// EPSG method 9807, Transverse Mercator: UTM, Gauss-Krueger and the Austrian systems.
#pragma once

#include "crs/projection/ProjConv.h"

namespace CRS {

class CRS_EXPORT P9807_MercatorTransverse : public ProjConv {
 public:
  P9807_MercatorTransverse();
  ~P9807_MercatorTransverse() override;

  DoubleArray project(double lam, double phi) const override;
  DoubleArray projectInverse(double x, double y) const override;
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
  bool projectPoint(double lam, double phi, double& x, double& y) const override;
  bool projectInversePoint(double x, double y, double& phi, double& lam) const override;

 private:
  // Coefficients of the series in the longitude offset.
  double FC1 = 1.0, FC2 = 0.5, FC3 = 1.0 / 6.0, FC4 = 1.0 / 12.0, FC5 = 0.05, FC6 = 1.0 / 30.0, FC7 = 1.0 / 42.0,
         FC8 = 1.0 / 56.0;
  bool projectSphere(double lam, double phi, double& x, double& y) const;
  bool projectInverseSphere(double x, double y, double& phi, double& lam) const;

  double recipK0_ = 0.0;  // 1 / k0, which the inverse multiplies by
  // The inverse's nested series opened into one polynomial in d^2 each, their
  // coefficients the products of the FC constants above: latitude, then longitude.
  double phiTerms_[4] = {}, lamTerms_[4] = {};
};

}  // namespace CRS

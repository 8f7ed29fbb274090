// EPSG method 9659, Geographic3D to 2D conversion: makes a geographic system usable
// where a projected one is expected. Its "plane" coordinates are (longitude, latitude)
// in radians.
#pragma once

#include "crs/projection/ProjConv.h"

namespace CRS {

class CRS_EXPORT P9659_Geogr3Dto2D : public ProjConv {
 public:
  P9659_Geogr3Dto2D();
  ~P9659_Geogr3Dto2D() override;

  DoubleArray project(double lam, double phi) const override;
  DoubleArray projectInverse(double x, double y) const override;
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
  bool projectPoint(double lam, double phi, double& x, double& y) const override;
  bool projectInversePoint(double x, double y, double& phi, double& lam) const override;
};

}  // namespace CRS

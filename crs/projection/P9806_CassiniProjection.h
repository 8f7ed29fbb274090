// EPSG method 9806, Cassini-Soldner: the Soldner Berlin system.
#pragma once

#include "crs/projection/ProjConv.h"

namespace CRS {

// Cassini-Soldner on sphere or ellipsoid, usable for conversions once initParam has stored the
// parameters and derived the meridian-arc values.
class CRS_EXPORT P9806_CassiniProjection : public ProjConv {
 public:
  P9806_CassiniProjection();
  ~P9806_CassiniProjection() override;

  DoubleArray project(double lam, double phi) const override;
  DoubleArray projectInverse(double x, double y) const override;
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
  void initialize();

 private:
  // Series factors: C1 and C2 serve x, C3 serves y and the inverse latitude, C4 and C5 the inverse
  // longitude.
  double C1 = 1.0 / 6.0, C2 = 1.0 / 120.0, C3 = 1.0 / 24.0, C4 = 1.0 / 3.0, C5 = 1.0 / 15.0;
};

}  // namespace CRS

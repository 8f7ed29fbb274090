// EPSG method 9814, Swiss Oblique Mercator: the ellipsoid mapped conformally to a
// sphere, the sphere turned so that the centre lies on its equator, then Mercator.
#pragma once

#include "crs/math/MapMath.h"
#include "crs/projection/ProjConv.h"

namespace CRS {

class CRS_EXPORT P9814_SwissObliqueMercatorProjection : public ProjConv {
 public:
  static constexpr int INVERSE_MAX_ITERATIONS = 6;
  static constexpr double INVERSE_TOLERANCE = 1e-10;

  P9814_SwissObliqueMercatorProjection();
  ~P9814_SwissObliqueMercatorProjection() override;

  DoubleArray project(double lam, double phi) const override;
  DoubleArray projectInverse(double x, double y) const override;
  bool initParam(Ellipsoid* ellipsoid, MapProjection* projection, PrimeMeridian* primeMeridian) override;
  bool projectPoint(double lam, double phi, double& x, double& y) const override;
  bool projectInversePoint(double x, double y, double& phi, double& lam) const override;
  void initialize();
  bool hasInverse() const { return true; }

 private:
  double K_ = 0.0;
  double c_ = 0.0;
  double halfE_ = 0.0;
  double kR_ = 0.0;
  double cosP0_ = 0.0;
  double sinP0_ = 0.0;
  MapMath::ConformalLatitudeSeries conformal_;     // the inverse's start
  MapMath::ConformalInverseSeries inverseSeries_;  // the inverse's latitude where fitted
};

}  // namespace CRS

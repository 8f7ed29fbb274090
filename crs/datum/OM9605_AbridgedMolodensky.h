// EPSG method 9605, abridged Molodensky: shifts latitude, longitude and height
// directly. Its values come with its constructor; it has no reverse.
#pragma once

#include "crs/datum/AbstractTrans.h"

namespace CRS {

class CRS_EXPORT OM9605_AbridgedMolodensky : public AbstractTrans {
 public:
  OM9605_AbridgedMolodensky();
  OM9605_AbridgedMolodensky(double a, double invF, double dX, double dY, double dZ, double aTarget, double invFTarget);
  ~OM9605_AbridgedMolodensky() override;
  bool setParam(const ParamArray& params) override;
  DoubleArray trans(DoubleArray& point) override;
  DoubleArray reverse(DoubleArray& point) override;
  DoubleArray trans(double lat, double lon, double h);

 private:
  double a_ = 0, b_ = 0, invF_ = 0, e_ = 0, es_ = 0;
  double dX_ = 0, dY_ = 0, dZ_ = 0, df_ = 0, da_ = 0;
};

}  // namespace CRS

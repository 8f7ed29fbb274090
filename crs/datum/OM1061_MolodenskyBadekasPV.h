// EPSG method 1061, Molodensky-Badekas: the position vector Helmert about an
// evaluation point.
#pragma once

#include "crs/datum/AbstractTrans.h"
#include "crs/datum/Helmert.h"

namespace CRS {

// Offers both directions of the transformation as an array result and as a change in place, after
// setParam() has supplied the values. The using lines keep the base class's other overloads
// visible, which the overrides would otherwise hide.
class CRS_EXPORT OM1061_MolodenskyBadekasPV : public AbstractTransXYZ {
 public:
  OM1061_MolodenskyBadekasPV();
  ~OM1061_MolodenskyBadekasPV() override;
  bool setParam(const ParamArray& params) override;
  using AbstractTransXYZ::reverse;
  using AbstractTransXYZ::trans;
  DoubleArray trans(double x, double y, double z) override;
  DoubleArray reverse(double x, double y, double z) override;
  bool transInPlace(double& x, double& y, double& z) override;
  bool reverseInPlace(double& x, double& y, double& z) override;

 private:
  helmert::Values values_;
  double evalX_ = 0, evalY_ = 0, evalZ_ = 0;
};

}  // namespace CRS

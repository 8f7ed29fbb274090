// EPSG method 1056, time-dependent Helmert (coordinate frame): each value moves with
// its rate from the reference epoch to the point's epoch.
#pragma once

#include "crs/datum/AbstractTrans.h"
#include "crs/datum/Helmert.h"

namespace CRS {

class CRS_EXPORT OM1056_Helmert7ParTimeDependentCFR : public AbstractTrans {
 public:
  OM1056_Helmert7ParTimeDependentCFR();
  ~OM1056_Helmert7ParTimeDependentCFR() override;
  bool setParam(const ParamArray& params) override;
  // The array forms take exactly four values: X, Y, Z and the epoch.
  DoubleArray trans(DoubleArray& point) override;
  DoubleArray reverse(DoubleArray& point) override;
  DoubleArray trans(double x, double y, double z, double t);
  DoubleArray reverse(double x, double y, double z, double t);

 private:
  helmert::Values at(double t) const;

  helmert::Values values_;
  helmert::Values rates_;
  double referenceEpoch_ = 0;
};

}  // namespace CRS

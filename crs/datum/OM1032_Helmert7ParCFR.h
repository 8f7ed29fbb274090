// EPSG method 1032, Helmert seven-parameter transformation, coordinate frame rotation.
#pragma once

#include "crs/datum/AbstractTrans.h"
#include "crs/datum/Helmert.h"

namespace CRS {

class CRS_EXPORT OM1032_Helmert7ParCFR : public AbstractTransXYZ {
 public:
  OM1032_Helmert7ParCFR();
  ~OM1032_Helmert7ParCFR() override;
  bool setParam(const ParamArray& params) override;
  using AbstractTransXYZ::reverse;
  using AbstractTransXYZ::trans;
  DoubleArray trans(double x, double y, double z) override;
  DoubleArray reverse(double x, double y, double z) override;
  // These replace the base versions, which would go through arrays, and they always return true.
  bool transInPlace(double& x, double& y, double& z) override;
  bool reverseInPlace(double& x, double& y, double& z) override;

 private:
  // All zero until setParam, which leaves points unchanged. Parameters missing from a later
  // setParam keep their earlier values.
  helmert::Values values_;
};

}  // namespace CRS

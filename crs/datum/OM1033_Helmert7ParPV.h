// EPSG method 1033, Helmert seven-parameter transformation, position vector rotation.
#pragma once

#include "crs/datum/AbstractTrans.h"
#include "crs/datum/Helmert.h"

namespace CRS {

class CRS_EXPORT OM1033_Helmert7ParPV : public AbstractTransXYZ {
 public:
  OM1033_Helmert7ParPV();
  ~OM1033_Helmert7ParPV() override;
  bool setParam(const ParamArray& params) override;
  using AbstractTransXYZ::reverse;
  using AbstractTransXYZ::trans;
  DoubleArray trans(double x, double y, double z) override;
  DoubleArray reverse(double x, double y, double z) override;
  bool transInPlace(double& x, double& y, double& z) override;
  bool reverseInPlace(double& x, double& y, double& z) override;

 private:
  // Kept with the signs given to setParam. The change of convention happens at each use, so
  // flipping the rotations when storing them would undo it.
  helmert::Values values_;
};

}  // namespace CRS

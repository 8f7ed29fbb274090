// EPSG method 1031, geocentric translations: a shift of the three axes.
#pragma once

#include "crs/datum/AbstractTrans.h"
#include "crs/datum/Helmert.h"

namespace CRS {

class CRS_EXPORT OM1031_Translation3ParGeoCentric : public AbstractTransXYZ {
 public:
  OM1031_Translation3ParGeoCentric();
  ~OM1031_Translation3ParGeoCentric() override;
  bool setParam(const ParamArray& params) override;
  using AbstractTransXYZ::reverse;
  using AbstractTransXYZ::trans;
  // The using declarations above keep the array overloads visible, which these overrides would
  // otherwise hide.
  DoubleArray trans(double x, double y, double z) override;
  DoubleArray reverse(double x, double y, double z) override;
  bool transInPlace(double& x, double& y, double& z) override;
  bool reverseInPlace(double& x, double& y, double& z) override;

 private:
  // Only tx, ty and tz are set and read; the rotations and the scale stay zero.
  helmert::Values values_;
};

}  // namespace CRS

/*
 * Applies the seven-parameter formula in the coordinate frame convention, both ways, with values
 * that setParam must supply first.
 */
#include "crs/datum/OM1032_Helmert7ParCFR.h"

namespace CRS {

OM1032_Helmert7ParCFR::OM1032_Helmert7ParCFR()
    : AbstractTransXYZ(true, TDT_XYZ, L"Helmert 7-parameter transformations CFR (1032)", 1032) {}

OM1032_Helmert7ParCFR::~OM1032_Helmert7ParCFR() = default;

bool OM1032_Helmert7ParCFR::setParam(const ParamArray& params) {
  helmert::take(params, values_);
  return false;
}

DoubleArray OM1032_Helmert7ParCFR::trans(double x, double y, double z) {
  OM1032_Helmert7ParCFR::transInPlace(x, y, z);
  return makeResult(x, y, z);
}

DoubleArray OM1032_Helmert7ParCFR::reverse(double x, double y, double z) {
  OM1032_Helmert7ParCFR::reverseInPlace(x, y, z);
  return makeResult(x, y, z);
}

bool OM1032_Helmert7ParCFR::transInPlace(double& x, double& y, double& z) {
  // Input and output may be the same variables because the formula takes its inputs by value.
  helmert::coordinateFrame(values_, x, y, z, x, y, z);
  return true;
}

// The forward formula with the seven values negated, applied to the given point.
bool OM1032_Helmert7ParCFR::reverseInPlace(double& x, double& y, double& z) {
  // An approximate inverse: with a scale of 8.3e-6 alone, a round trip multiplies by 1 - s * s,
  // about 0.3 mm off at 4,000,000 m.
  helmert::coordinateFrame(values_.negated(), x, y, z, x, y, z);
  return true;
}

}  // namespace CRS

/*
 * Applies the seven-parameter formula in the position vector convention, both ways, once setParam
 * has stored the values.
 */
#include "crs/datum/OM1033_Helmert7ParPV.h"

namespace CRS {

OM1033_Helmert7ParPV::OM1033_Helmert7ParPV()
    : AbstractTransXYZ(true, TDT_XYZ, L"Helmert 7-Parameter Transformations PV (1033)", 1033) {}

OM1033_Helmert7ParPV::~OM1033_Helmert7ParPV() = default;

bool OM1033_Helmert7ParPV::setParam(const ParamArray& params) {
  helmert::take(params, values_);
  return false;
}

DoubleArray OM1033_Helmert7ParPV::trans(double x, double y, double z) {
  OM1033_Helmert7ParPV::transInPlace(x, y, z);
  return makeResult(x, y, z);
}

DoubleArray OM1033_Helmert7ParPV::reverse(double x, double y, double z) {
  OM1033_Helmert7ParPV::reverseInPlace(x, y, z);
  return makeResult(x, y, z);
}

bool OM1033_Helmert7ParPV::transInPlace(double& x, double& y, double& z) {
  // With rz = 1e-5 and x = 4,000,000 m the rotation adds 40 m to y, where the coordinate frame
  // convention would subtract 40 m.
  helmert::positionVector(values_, x, y, z, x, y, z);
  return true;
}

// The forward formula with the seven values negated, applied to the given point.
bool OM1033_Helmert7ParPV::reverseInPlace(double& x, double& y, double& z) {
  // negated() turns the rotations and positionVector turns them again, so they reach the shared
  // formula with their stored signs.
  helmert::positionVector(values_.negated(), x, y, z, x, y, z);
  return true;
}

}  // namespace CRS

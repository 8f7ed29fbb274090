/*
 * Adds three stored shifts to a geocentric point, or subtracts them to go back, so a round trip is
 * exact up to rounding. setParam comes first, as with zero shifts the point passes through
 * unchanged. The methods that return arrays delegate to the in-place ones.
 */
#include "crs/datum/OM1031_Translation3ParGeoCentric.h"

namespace CRS {

OM1031_Translation3ParGeoCentric::OM1031_Translation3ParGeoCentric()
    : AbstractTransXYZ(true, TDT_XYZ, L"3-parameter geocentric translations (EPSG:1031)", 1031) {}

OM1031_Translation3ParGeoCentric::~OM1031_Translation3ParGeoCentric() = default;

bool OM1031_Translation3ParGeoCentric::setParam(const ParamArray& params) {
  helmert::takeOne<OP8605_X_Axis_Trans>(params, values_.tx);
  helmert::takeOne<OP8606_Y_Axis_Trans>(params, values_.ty);
  helmert::takeOne<OP8607_Z_Axis_Trans>(params, values_.tz);
  return false;
}

DoubleArray OM1031_Translation3ParGeoCentric::trans(double x, double y, double z) {
  // The qualified name bypasses virtual dispatch, and x, y and z are copies, so the caller's
  // numbers stay as they are.
  OM1031_Translation3ParGeoCentric::transInPlace(x, y, z);
  return makeResult(x, y, z);
}

DoubleArray OM1031_Translation3ParGeoCentric::reverse(double x, double y, double z) {
  OM1031_Translation3ParGeoCentric::reverseInPlace(x, y, z);
  return makeResult(x, y, z);
}

bool OM1031_Translation3ParGeoCentric::transInPlace(double& x, double& y, double& z) {
  x += values_.tx;
  y += values_.ty;
  z += values_.tz;
  return true;
}

bool OM1031_Translation3ParGeoCentric::reverseInPlace(double& x, double& y, double& z) {
  x -= values_.tx;
  y -= values_.ty;
  z -= values_.tz;
  return true;
}

}  // namespace CRS

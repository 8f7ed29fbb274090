/*
 * Supplies the default links between the array forms and the in-place forms of a datum method. A
 * class that implements only the array forms still gets in-place calls, which pack the point, run
 * the virtual array form and unpack its result. Geocentric methods get the opposite step, from an
 * array to three plain numbers.
 */
#include "crs/datum/AbstractTrans.h"

namespace CRS {

const int AbstractTrans::TDT_UNDEF = 0;
const int AbstractTrans::TDT_XYZ = 1;
const int AbstractTrans::TDT_XYZT = 2;
const int AbstractTrans::TDT_LLH = 3;

AbstractTrans::AbstractTrans() = default;

AbstractTrans::AbstractTrans(bool reversible, int dataType, qorString name, int epsgCode)
    : epsgCode_(epsgCode), name_(name), reversible_(reversible), dataType_(dataType) {}

AbstractTrans::~AbstractTrans() = default;

namespace {

// Checks the count before writing, so an empty or short result leaves the caller's point
// unchanged.
bool takeResult(const DoubleArray& result, double& x, double& y, double& z) {
  if (result.GetCount() <= 2) return false;
  x = result[0];
  y = result[1];
  z = result[2];
  return true;
}

}  // namespace

bool AbstractTrans::transInPlace(double& x, double& y, double& z) {
  DoubleArray point = makeResult(x, y, z);
  return takeResult(trans(point), x, y, z);
}

bool AbstractTrans::reverseInPlace(double& x, double& y, double& z) {
  DoubleArray point = makeResult(x, y, z);
  return takeResult(reverse(point), x, y, z);
}

DoubleArray AbstractTransXYZ::trans(DoubleArray& point) {
  if (point.GetCount() != 3) return DoubleArray();
  return trans(point[0], point[1], point[2]);
}

DoubleArray AbstractTransXYZ::reverse(DoubleArray& point) {
  if (point.GetCount() != 3) return DoubleArray();
  return reverse(point[0], point[1], point[2]);
}

}  // namespace CRS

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

DoubleArray AbstractTransXYZ::trans(DoubleArray& point) {
  if (point.GetCount() != 3) return DoubleArray();
  return trans(point[0], point[1], point[2]);
}

DoubleArray AbstractTransXYZ::reverse(DoubleArray& point) {
  if (point.GetCount() != 3) return DoubleArray();
  return reverse(point[0], point[1], point[2]);
}

}  // namespace CRS

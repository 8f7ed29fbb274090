#include "crs/ntv2/GridItem.h"

namespace CRS {

qorString GridItem::toString() const {
  qorString text;
  text.Format(
      L" [ GridItem : latSec %10d / lonSec %10d / latShift %10.6f / lonShift %10.6f / latAcc %10.6f / lonAcc %10.6f ] ",
      latSec_, lonSec_, latShift_, lonShift_, latAcc_, lonAcc_);
  return text;
}

}  // namespace CRS

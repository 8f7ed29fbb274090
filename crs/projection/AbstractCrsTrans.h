// The common front of every complete transformation between two coordinate reference
// systems. A failed call (not initialised, conversion impossible) answers an empty array.
#pragma once

#include "crs/CrsExport.h"
#include "crs/CrsTypes.h"

namespace CRS {

class CrsDefs;

class CRS_EXPORT AbstractCrsTrans {
 public:
  virtual ~AbstractCrsTrans();
  virtual DoubleArray doTrans(double x, double y) const = 0;
  virtual DoubleArray doTransInv(double x, double y) const = 0;
  virtual CrsDefs* getCrsDefs() const = 0;
  virtual qorString getVersion() const = 0;
};

}  // namespace CRS

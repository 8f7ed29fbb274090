// The foundation types the coordinate library's interface is made of, and the
// array shapes it returns: coordinates, code lists and pointer lists.
#pragma once

#include "foundation/qorArray.h"
#include "foundation/qorFormat.h"
#include "foundation/qorString.h"

namespace CRS {

using DoubleArray = qorArray<double, qorArrayMemCopy<double>>;
using IntArray = qorArray<int, qorArrayMemCopy<int>>;

// A result of two or three coordinates, built without a growth step.
inline DoubleArray makeResult(double a, double b) {
  DoubleArray r(2);
  r.Add(a);
  r.Add(b);
  return r;
}

inline DoubleArray makeResult(double a, double b, double c) {
  DoubleArray r(3);
  r.Add(a);
  r.Add(b);
  r.Add(c);
  return r;
}

}  // namespace CRS

#include "elements/GeometryMath.h"

#include <cmath>

bool _ValIsZero(double x) { return std::fabs(x) < cKernelTolerance; }

bool _ValIsLessOrEqual(double a, double b) { return a < b || std::fabs(a - b) < cKernelTolerance; }

bool _ValIsGreaterOrEqual(double a, double b) { return a > b || std::fabs(a - b) < cKernelTolerance; }

double _RoundHalfEven(double x) {
  if (x < 0) return -_RoundHalfEven(-x);
  double whole;
  const double fraction = std::modf(x, &whole);
  if (fraction > 0.5) return whole + 1;
  // modf is exact, so a tie is a fraction of exactly one half.
  if (fraction == 0.5) return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
  return whole;
}

// The kernel's numeric helpers: comparisons of doubles within one fixed
// tolerance, and rounding.
#pragma once

// Every comparison with the kernel tolerance is strict: a difference of exactly
// the tolerance is not equal.
inline constexpr double cKernelTolerance = 1e-8;

// |x| < 1e-8.
bool _ValIsZero(double x);
// a < b, or |a - b| < 1e-8.
bool _ValIsLessOrEqual(double a, double b);
// a > b, or |a - b| < 1e-8.
bool _ValIsGreaterOrEqual(double a, double b);

// The nearest whole number, a tie going to the even one (2.5 -> 2, 3.5 -> 4).
// Negative values round as their magnitudes do (-2.5 -> -2, -2.7 -> -3), so
// rounding never depends on the sign.
double _RoundHalfEven(double x);

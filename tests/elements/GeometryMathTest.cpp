#include "elements/GeometryMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GeometryMath, RoundHalfEven) {
  struct Case {
    double value;
    double rounded;
  };
  const Case cases[] = {
      {2.5, 2},
      {3.5, 4},
      {2.51, 3},
      {2.49, 2},
      {0.5, 0},
      {1.5, 2},
      {0, 0},
      {7, 7},
      {-2.7, -3},
      {-2.5, -2},
      {-3.5, -4},
      {-2.51, -3},
      {-0.5, -0},
      {-0.49, -0},
      {1e15 + 0.5, 1e15},
      // A large odd whole number plus one half is still a tie.
      {4503599627370495.5, 4503599627370496},
  };
  for (const Case& c : cases) EXPECT_EQ(_RoundHalfEven(c.value), c.rounded) << c.value;
  EXPECT_TRUE(std::isnan(_RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(_RoundHalfEven(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST(GeometryMath, ComparesWithinTheStrictTolerance) {
  // A difference of exactly the tolerance is not equal; just below it is.
  const double below = 0.99e-8;
  struct Case {
    double a, b;
    bool lessOrEqual, greaterOrEqual;
  };
  const Case cases[] = {
      {1, 2, true, false},        {2, 1, false, true},        {1, 1, true, true},
      {1 + below, 1, true, true}, {1, 1 + below, true, true}, {1 + 2e-8, 1, false, true},
      {1, 1 + 2e-8, true, false}, {0.0, 1e-8, true, false},   {1e-8, 0.0, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_ValIsLessOrEqual(c.a, c.b), c.lessOrEqual) << c.a << " " << c.b;
    EXPECT_EQ(_ValIsGreaterOrEqual(c.a, c.b), c.greaterOrEqual) << c.a << " " << c.b;
  }
  EXPECT_TRUE(_ValIsZero(0.99e-8));
  EXPECT_TRUE(_ValIsZero(-0.99e-8));
  EXPECT_FALSE(_ValIsZero(1e-8));
  EXPECT_FALSE(_ValIsZero(-1e-8));
  EXPECT_FALSE(_ValIsZero(std::numeric_limits<double>::quiet_NaN()));
}

}  // namespace

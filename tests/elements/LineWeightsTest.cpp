// Line weights and widths in millimetres.
#include "elements/LineWeights.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

namespace {

TEST(LineWeights, FromMillimetres) {
  const struct {
    double width;
    int weight;
  } cases[] = {
      {0.32, 30}, {0.33, 35}, {0.45, 50},  // half way between 0.40 and 0.50 goes up
      {0.024, 0}, {0.026, 5},              // brought to 0.02 and 0.03 first
      {0.025, 0},                          // 2.5 hundredths round to the even 2
      {0.066, 9}, {2.05, 200}, {2.06, 211}, {5.0, 211}, {0.0, 0}, {-1, 0}, {-2, 0}, {0.05, 5}, {2.11, 211},
  };
  for (const auto& c : cases) EXPECT_EQ(_LineWeightFromMM(c.width), c.weight) << c.width;
}

TEST(LineWeights, ToMillimetres) {
  const struct {
    int weight;
    double width;
  } cases[] = {{5, 0.05}, {211, 2.11}, {25, 0.25}, {0, 0.0}, {-1, 0.0}, {-2, 0.0}, {-3, 0.0}, {7, 0.0}, {300, 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(_LineWeightToMM(c.weight), c.width) << c.weight;
}

// Every width i/1000 mm up to 3 mm lands on the standard weight nearest to the
// width rounded to hundredths (half to even, worked out here in whole
// thousandths), a tie going to the heavier weight; and every standard weight
// comes back from its own width.
TEST(LineWeights, SweepLandsOnTheNearestStandardWeight) {
  const int standard[] = {0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  for (int i = 0; i <= 3000; ++i) {
    const int quotient = i / 10, remainder = i % 10;
    const int hundredths = remainder > 5 || (remainder == 5 && quotient % 2 == 1) ? quotient + 1 : quotient;
    int expected = standard[0];
    for (const int weight : standard) {
      const int distance = std::abs(weight - hundredths), best = std::abs(expected - hundredths);
      if (distance < best || (distance == best && weight > expected)) expected = weight;
    }
    ASSERT_EQ(_LineWeightFromMM(i / 1000.0), expected) << i << " / 1000 mm";
  }
  for (const int weight : standard) EXPECT_EQ(_LineWeightFromMM(_LineWeightToMM(weight)), weight);
}

}  // namespace

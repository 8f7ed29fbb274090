#include "elements/LineWeights.h"

#include <algorithm>
#include <iterator>

#include "elements/GeometryMath.h"

namespace {

// The host's standard weights in hundredths of a millimetre, ascending.
constexpr int kStandardWeights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                    53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

}  // namespace

double _LineWeightToMM(int lineWeight) {
  if (lineWeight <= 0 || !std::binary_search(std::begin(kStandardWeights), std::end(kStandardWeights), lineWeight))
    return 0.0;
  return lineWeight / 100.0;
}

int _LineWeightFromMM(double width) {
  // Compared in whole hundredths: a width half way between two weights is
  // exactly half way, not a rounding error to one side.
  const double hundredths = _RoundHalfEven(width * 100);
  if (hundredths <= 0) return 0;
  for (size_t i = 0; i + 1 < std::size(kStandardWeights); ++i) {
    const int lower = kStandardWeights[i];
    const int upper = kStandardWeights[i + 1];
    if (hundredths <= lower || hundredths - lower < upper - hundredths) return lower;
  }
  return kStandardWeights[std::size(kStandardWeights) - 1];
}

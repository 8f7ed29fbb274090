#include "elements/ObjectTransform.h"

#include <cmath>

using acad::AcGeVector3d;

AcGeVector3d _ArbitraryAxisX(const AcGeVector3d& normal) {
  constexpr double kNearPole = 1.0 / 64.0;
  const AcGeVector3d axis = std::fabs(normal.x) < kNearPole && std::fabs(normal.y) < kNearPole
                                ? AcGeVector3d::kYAxis.crossProduct(normal)
                                : AcGeVector3d::kZAxis.crossProduct(normal);
  return axis.normal();
}

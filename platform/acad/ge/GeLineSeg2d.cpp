#include "platform/acad/ge/GeLineSeg2d.h"

#include <algorithm>
#include <utility>

namespace acad {

double AcGeLineSeg2d::paramOf(const AcGePoint2d& point, const AcGeTol&) const {
  const AcGeVector2d d = end_ - start_;
  const double l2 = d.lengthSqrd();
  return l2 > 0 ? std::clamp(d.dotProduct(point - start_) / l2, 0.0, 1.0) : 0;
}

AcGeCurve2d& AcGeLineSeg2d::reverseParam() {
  std::swap(start_, end_);
  return *this;
}

}  // namespace acad

#include "platform/acad/ge/GePoint2d.h"

#include <algorithm>

namespace acad {

double AcGeVector2d::angle() const {
  const double a = std::atan2(y, x);
  return a < 0 ? a + AcGe::k2Pi : a;
}

double AcGeVector2d::angleTo(const AcGeVector2d& v) const { return std::fabs(std::atan2(crossProduct(v), dotProduct(v))); }

AcGeVector2d AcGeVector2d::normal(const AcGeTol& tol) const {
  const double l = length();
  return l <= tol.equalVector() ? *this : *this / l;
}

AcGeVector2d& AcGeVector2d::rotateBy(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return set(c * x - s * y, s * x + c * y);
}

bool AcGeVector2d::isParallelTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  const AcGeVector2d a = normal(tol), b = v.normal(tol);
  return std::fabs(a.crossProduct(b)) <= tol.equalVector();
}

bool AcGeVector2d::isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol) const {
  return normal(tol).isEqualTo(v.normal(tol), tol);
}

AcGePoint2d& AcGePoint2d::rotateBy(double angle, const AcGePoint2d& center) {
  return *this = center + (*this - center).rotateBy(angle);
}

AcGePoint2d& AcGePoint2d::scaleBy(double factor, const AcGePoint2d& center) {
  return *this = center + (*this - center) * factor;
}

}  // namespace acad

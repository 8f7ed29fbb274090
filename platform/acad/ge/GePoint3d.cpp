#include "platform/acad/ge/GePoint3d.h"

#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePlane.h"

namespace acad {

double AcGeVector3d::angleTo(const AcGeVector3d& v) const {
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double AcGeVector3d::angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const {
  const AcGeVector3d cross = crossProduct(v);
  double angle = std::atan2(cross.length(), dotProduct(v));
  if (cross.dotProduct(reference) < 0) angle = AcGe::k2Pi - angle;
  return angle >= AcGe::k2Pi ? angle - AcGe::k2Pi : angle;
}

AcGeVector3d AcGeVector3d::normal(const AcGeTol& tol) const {
  const double l = length();
  return l <= tol.equalVector() ? *this : *this / l;
}

AcGeVector3d AcGeVector3d::perpVector() const { return detail::arbitraryXAxis(*this); }

AcGeVector3d& AcGeVector3d::rotateBy(double angle, const AcGeVector3d& axis) {
  return *this = AcGeMatrix3d::rotation(angle, axis) * *this;
}

AcGeVector3d& AcGeVector3d::setToProduct(const AcGeMatrix3d& matrix, const AcGeVector3d& vector) {
  return *this = matrix.apply(vector);
}

AcGeVector2d AcGeVector3d::convert2d(const AcGePlane& plane) const {
  const AcGePoint2d tip = (plane.pointOnPlane() + *this).convert2d(plane);
  const AcGePoint2d base = plane.pointOnPlane().convert2d(plane);
  return tip - base;
}

bool AcGeVector3d::isParallelTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return normal().crossProduct(v.normal()).length() <= tol.equalVector();
}

bool AcGeVector3d::isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return normal().isEqualTo(v.normal(), tol);
}

bool AcGeVector3d::isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
}

AcGePoint3d::AcGePoint3d(const AcGePlane& plane, const AcGePoint2d& parameters) {
  *this = plane.evalPoint(parameters);
}

AcGePoint3d& AcGePoint3d::setToProduct(const AcGeMatrix3d& matrix, const AcGePoint3d& point) {
  return *this = matrix.apply(point);
}

AcGePoint3d& AcGePoint3d::rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  return *this = AcGeMatrix3d::rotation(angle, axis, center) * *this;
}

AcGePoint3d& AcGePoint3d::scaleBy(double factor, const AcGePoint3d& center) {
  return *this = center + (*this - center) * factor;
}

AcGePoint2d AcGePoint3d::convert2d(const AcGePlane& plane) const { return plane.paramOf(*this); }

AcGePoint3d AcGePoint3d::project(const AcGePlane& plane, const AcGeVector3d& direction) const {
  AcGePoint3d hit;
  return plane.intersectWith(AcGeLine3d(*this, direction), hit) ? hit : *this;
}

AcGePoint3d AcGePoint3d::orthoProject(const AcGePlane& plane) const { return plane.closestPointTo(*this); }

}  // namespace acad

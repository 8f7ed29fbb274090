#include "platform/acad/ge/GePlane.h"

#include "platform/acad/ge/GeMatrix3d.h"

namespace acad {

namespace detail {

AcGeVector3d arbitraryXAxis(const AcGeVector3d& normal) {
  const AcGeVector3d n = normal.normal();
  constexpr double kLimit = 1.0 / 64;
  const AcGeVector3d x = std::fabs(n.x) < kLimit && std::fabs(n.y) < kLimit ? AcGeVector3d::kYAxis.crossProduct(n)
                                                                              : AcGeVector3d::kZAxis.crossProduct(n);
  return x.normal();
}

}  // namespace detail

const AcGePlane AcGePlane::kXYPlane{AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis};
const AcGePlane AcGePlane::kYZPlane{AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis};
const AcGePlane AcGePlane::kZXPlane{AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, AcGeVector3d::kXAxis};

AcGePlane::AcGePlane() { set(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis); }

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal) { set(origin, normal); }

AcGePlane::AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  set(origin, uAxis, vAxis);
}

AcGePlane::AcGePlane(double a, double b, double c, double d) {
  const AcGeVector3d n{a, b, c};
  const double l2 = n.lengthSqrd();
  set(l2 > 0 ? AcGePoint3d::kOrigin - n * (d / l2) : AcGePoint3d::kOrigin, n);
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& normal) {
  origin_ = origin;
  normal_ = normal.normal();
  u_ = detail::arbitraryXAxis(normal_);
  v_ = normal_.crossProduct(u_);
  return *this;
}

AcGePlane& AcGePlane::set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis) {
  origin_ = origin;
  u_ = uAxis;
  v_ = vAxis;
  normal_ = uAxis.crossProduct(vAxis).normal();
  return *this;
}

void AcGePlane::getCoordSystem(AcGePoint3d& origin, AcGeVector3d& uAxis, AcGeVector3d& vAxis) const {
  origin = origin_;
  uAxis = u_;
  vAxis = v_;
}

void AcGePlane::getCoefficients(double& a, double& b, double& c, double& d) const {
  a = normal_.x;
  b = normal_.y;
  c = normal_.z;
  d = -normal_.dotProduct(origin_.asVector());
}

AcGePoint3d AcGePlane::evalPoint(const AcGePoint2d& p) const { return origin_ + u_ * p.x + v_ * p.y; }

AcGePoint2d AcGePlane::paramOf(const AcGePoint3d& point) const {
  // Solve point - origin = s u + t v + w n in the plane's (possibly skew) axes.
  AcGeMatrix3d axes;
  axes.setCoordSystem(origin_, u_, v_, normal_);
  const AcGePoint3d local = axes.inverse() * point;
  return {local.x, local.y};
}

double AcGePlane::signedDistanceTo(const AcGePoint3d& point) const { return normal_.dotProduct(point - origin_); }

double AcGePlane::distanceTo(const AcGePoint3d& point) const { return std::fabs(signedDistanceTo(point)); }

AcGePoint3d AcGePlane::closestPointTo(const AcGePoint3d& point) const {
  return point - normal_ * signedDistanceTo(point);
}

bool AcGePlane::isOn(const AcGePoint3d& point, const AcGeTol& tol) const {
  return distanceTo(point) <= tol.equalPoint();
}

bool AcGePlane::isParallelTo(const AcGeLine3d& line, const AcGeTol& tol) const {
  return std::fabs(normal_.dotProduct(line.direction())) <= tol.equalVector();
}

bool AcGePlane::isParallelTo(const AcGePlane& plane, const AcGeTol& tol) const {
  return normal_.isParallelTo(plane.normal_, tol);
}

bool AcGePlane::intersectWith(const AcGeLine3d& line, AcGePoint3d& point, const AcGeTol& tol) const {
  if (isParallelTo(line, tol)) return false;
  const AcGeVector3d d = line.direction();
  const double t = normal_.dotProduct(origin_ - line.pointOnLine()) / normal_.dotProduct(d);
  point = line.pointOnLine() + d * t;
  return true;
}

bool AcGePlane::intersectWith(const AcGePlane& plane, AcGeLine3d& line, const AcGeTol& tol) const {
  const AcGeVector3d direction = normal_.crossProduct(plane.normal_);
  if (direction.length() <= tol.equalVector()) return false;
  // The point of the line nearest the origin solves both plane equations.
  const double d1 = normal_.dotProduct(origin_.asVector()), d2 = plane.normal_.dotProduct(plane.origin_.asVector());
  const AcGeVector3d p = (plane.normal_.crossProduct(direction) * d1 + direction.crossProduct(normal_) * d2) /
                         direction.lengthSqrd();
  line.set(AcGePoint3d::kOrigin + p, direction.normal());
  return true;
}

// AcGeLine3d

const AcGeLine3d AcGeLine3d::kXAxis{AcGePoint3d::kOrigin, AcGeVector3d::kXAxis};
const AcGeLine3d AcGeLine3d::kYAxis{AcGePoint3d::kOrigin, AcGeVector3d::kYAxis};
const AcGeLine3d AcGeLine3d::kZAxis{AcGePoint3d::kOrigin, AcGeVector3d::kZAxis};

AcGeLine3d::AcGeLine3d() : direction_(AcGeVector3d::kXAxis) {}

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& point, const AcGeVector3d& direction) {
  point_ = point;
  direction_ = direction;
  return *this;
}

AcGeLine3d& AcGeLine3d::set(const AcGePoint3d& first, const AcGePoint3d& second) { return set(first, second - first); }

double AcGeLine3d::paramOf(const AcGePoint3d& point) const {
  const double l2 = direction_.lengthSqrd();
  return l2 > 0 ? direction_.dotProduct(point - point_) / l2 : 0;
}

AcGePoint3d AcGeLine3d::closestPointTo(const AcGePoint3d& point) const { return evalPoint(paramOf(point)); }

bool AcGeLine3d::intersectWith(const AcGeLine3d& line, AcGePoint3d& point, const AcGeTol& tol) const {
  const AcGeVector3d d1 = direction(), d2 = line.direction();
  const AcGeVector3d n = d1.crossProduct(d2);
  const double n2 = n.lengthSqrd();
  if (n2 <= tol.equalVector() * tol.equalVector()) return false;
  // Closest points of the two lines; they meet when those coincide.
  const AcGeVector3d w = line.point_ - point_;
  const double t = w.crossProduct(d2).dotProduct(n) / n2;
  const double s = w.crossProduct(d1).dotProduct(n) / n2;
  const AcGePoint3d a = point_ + d1 * t, b = line.point_ + d2 * s;
  if (a.distanceTo(b) > tol.equalPoint()) return false;
  point = a + (b - a) * 0.5;
  return true;
}

}  // namespace acad

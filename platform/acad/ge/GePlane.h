// Infinite planes and lines of space.
#pragma once

#include "platform/acad/ge/GePoint3d.h"

namespace acad {

class AcGeLine3d;

// A plane with its own coordinate system: an origin and two axes. A plane made
// from an origin and a normal takes its axes by the arbitrary-axis rule.
class AcGePlane {
 public:
  AcGePlane();
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& normal);
  AcGePlane(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);
  // a·x + b·y + c·z + d = 0.
  AcGePlane(double a, double b, double c, double d);
  static const AcGePlane kXYPlane, kYZPlane, kZXPlane;

  AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& normal);
  AcGePlane& set(const AcGePoint3d& origin, const AcGeVector3d& uAxis, const AcGeVector3d& vAxis);

  AcGeVector3d normal() const { return normal_; }
  AcGePoint3d pointOnPlane() const { return origin_; }
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& uAxis, AcGeVector3d& vAxis) const;
  void getCoefficients(double& a, double& b, double& c, double& d) const;

  // The point at the parameters, and the parameters of a point (its projection
  // along the normal).
  AcGePoint3d evalPoint(const AcGePoint2d& parameters) const;
  AcGePoint2d paramOf(const AcGePoint3d& point) const;
  double signedDistanceTo(const AcGePoint3d& point) const;
  double distanceTo(const AcGePoint3d& point) const;
  AcGePoint3d closestPointTo(const AcGePoint3d& point) const;
  bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isParallelTo(const AcGePlane& plane, const AcGeTol& tol = AcGeContext::gTol) const;
  // The one point where the line meets the plane; false when it is parallel.
  bool intersectWith(const AcGeLine3d& line, AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  // The line where two planes meet; false when they are parallel.
  bool intersectWith(const AcGePlane& plane, AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const;

 private:
  AcGePoint3d origin_;
  AcGeVector3d u_, v_, normal_;
};

// An infinite line through a point along a direction; its parameter runs along
// the direction as given (not made unit), so a line through two points has
// them at 0 and 1.
class AcGeLine3d {
 public:
  AcGeLine3d();
  AcGeLine3d(const AcGePoint3d& point, const AcGeVector3d& direction) : point_(point), direction_(direction) {}
  AcGeLine3d(const AcGePoint3d& first, const AcGePoint3d& second) : point_(first), direction_(second - first) {}
  static const AcGeLine3d kXAxis, kYAxis, kZAxis;

  AcGeLine3d& set(const AcGePoint3d& point, const AcGeVector3d& direction);
  AcGeLine3d& set(const AcGePoint3d& first, const AcGePoint3d& second);

  AcGePoint3d pointOnLine() const { return point_; }
  // The unit direction.
  AcGeVector3d direction() const { return direction_.normal(); }
  AcGePoint3d evalPoint(double parameter) const { return point_ + direction_ * parameter; }
  double paramOf(const AcGePoint3d& point) const;
  AcGePoint3d closestPointTo(const AcGePoint3d& point) const;
  double distanceTo(const AcGePoint3d& point) const { return point.distanceTo(closestPointTo(point)); }
  bool isOn(const AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(point) <= tol.equalPoint();
  }
  bool isParallelTo(const AcGeLine3d& line, const AcGeTol& tol = AcGeContext::gTol) const {
    return direction_.isParallelTo(line.direction_, tol);
  }
  // The one point two lines share; false for parallel or skew lines.
  bool intersectWith(const AcGeLine3d& line, AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const;
  bool intersectWith(const AcGePlane& plane, AcGePoint3d& point, const AcGeTol& tol = AcGeContext::gTol) const {
    return plane.intersectWith(*this, point, tol);
  }

 private:
  AcGePoint3d point_;
  AcGeVector3d direction_;
};

namespace detail {
// The X axis of the object coordinate system of a normal by the DXF format's
// arbitrary-axis rule, as the host's planes and entities choose it.
AcGeVector3d arbitraryXAxis(const AcGeVector3d& normal);
}  // namespace detail

}  // namespace acad

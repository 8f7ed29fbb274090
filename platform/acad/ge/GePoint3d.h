// Points and vectors of space.
#pragma once

#include <cmath>

#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GeTol.h"

namespace acad {

class AcGeMatrix3d;
class AcGePlane;

struct AcGeVector3d {
  double x = 0, y = 0, z = 0;

  constexpr AcGeVector3d() = default;
  constexpr AcGeVector3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  static const AcGeVector3d kIdentity, kXAxis, kYAxis, kZAxis;

  AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-() const { return {-x, -y, -z}; }
  AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  AcGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  AcGeVector3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
  AcGeVector3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }
  AcGeVector3d& operator*=(double s) { return *this = *this * s; }
  AcGeVector3d& operator/=(double s) { return *this = *this / s; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  AcGeVector3d crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  // The unsigned angle between the two, in [0, π].
  double angleTo(const AcGeVector3d& v) const;
  // The angle from this vector to v counter-clockwise about the reference
  // vector, in [0, 2π).
  double angleTo(const AcGeVector3d& v, const AcGeVector3d& reference) const;
  // The unit vector; a vector shorter than the tolerance stays as it is.
  AcGeVector3d normal(const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeVector3d& normalize(const AcGeTol& tol = AcGeContext::gTol) { return *this = normal(tol); }
  // Some unit vector at right angles to this one.
  AcGeVector3d perpVector() const;
  // Turned by the angle counter-clockwise about the axis (right-handed).
  AcGeVector3d& rotateBy(double angle, const AcGeVector3d& axis);
  AcGeVector3d& negate() { return *this = -*this; }
  AcGeVector3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  // The linear part of the matrix applied to the vector (no translation).
  AcGeVector3d& setToProduct(const AcGeMatrix3d& matrix, const AcGeVector3d& vector);
  AcGeVector3d& transformBy(const AcGeMatrix3d& matrix) { return setToProduct(matrix, *this); }
  // The vector's coordinates in the plane's axes.
  AcGeVector2d convert2d(const AcGePlane& plane) const;

  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isUnitLength(const AcGeTol& tol = AcGeContext::gTol) const {
    return std::fabs(length() - 1) <= tol.equalVector();
  }
  bool isEqualTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  bool isParallelTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isCodirectionalTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isPerpendicularTo(const AcGeVector3d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool operator==(const AcGeVector3d& v) const { return isEqualTo(v); }
};

inline AcGeVector3d operator*(double s, const AcGeVector3d& v) { return v * s; }

struct AcGePoint3d {
  double x = 0, y = 0, z = 0;

  constexpr AcGePoint3d() = default;
  constexpr AcGePoint3d(double xx, double yy, double zz) : x(xx), y(yy), z(zz) {}
  // The point of the plane at the 2D parameters.
  AcGePoint3d(const AcGePlane& plane, const AcGePoint2d& parameters);
  static const AcGePoint3d kOrigin;

  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d& operator+=(const AcGeVector3d& v) { return *this = *this + v; }
  AcGePoint3d& operator-=(const AcGeVector3d& v) { return *this = *this - v; }
  double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }

  AcGeVector3d asVector() const { return {x, y, z}; }
  double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
  AcGePoint3d& set(double xx, double yy, double zz) {
    x = xx;
    y = yy;
    z = zz;
    return *this;
  }
  AcGePoint3d& setToProduct(const AcGeMatrix3d& matrix, const AcGePoint3d& point);
  AcGePoint3d& transformBy(const AcGeMatrix3d& matrix) { return setToProduct(matrix, *this); }
  AcGePoint3d& rotateBy(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = kOrigin);
  AcGePoint3d& scaleBy(double factor, const AcGePoint3d& center = kOrigin);
  // The point's parameters in the plane's coordinate system (its projection
  // along the normal).
  AcGePoint2d convert2d(const AcGePlane& plane) const;
  // Where the line from the point along the direction meets the plane; the
  // point itself when the direction is parallel to the plane.
  AcGePoint3d project(const AcGePlane& plane, const AcGeVector3d& direction) const;
  AcGePoint3d orthoProject(const AcGePlane& plane) const;

  bool isEqualTo(const AcGePoint3d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  // Each coordinate within the tolerance: the host entities' own comparison.
  bool isEqualTo(const AcGePoint3d& p, double tolerance) const {
    return std::fabs(x - p.x) <= tolerance && std::fabs(y - p.y) <= tolerance && std::fabs(z - p.z) <= tolerance;
  }
  bool operator==(const AcGePoint3d& p) const { return isEqualTo(p); }
};

inline constexpr AcGeVector3d AcGeVector3d::kIdentity{0, 0, 0};
inline constexpr AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0};
inline constexpr AcGeVector3d AcGeVector3d::kYAxis{0, 1, 0};
inline constexpr AcGeVector3d AcGeVector3d::kZAxis{0, 0, 1};
inline constexpr AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};

}  // namespace acad

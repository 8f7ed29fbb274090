// Points and vectors of the plane.
#pragma once

#include <cmath>

#include "platform/acad/ge/GeTol.h"

namespace acad {

struct AcGeVector2d {
  double x = 0, y = 0;

  constexpr AcGeVector2d() = default;
  constexpr AcGeVector2d(double xx, double yy) : x(xx), y(yy) {}
  static const AcGeVector2d kIdentity, kXAxis, kYAxis;

  AcGeVector2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  AcGeVector2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  AcGeVector2d operator-() const { return {-x, -y}; }
  AcGeVector2d operator*(double s) const { return {x * s, y * s}; }
  AcGeVector2d operator/(double s) const { return {x / s, y / s}; }
  AcGeVector2d& operator+=(const AcGeVector2d& v) { return *this = *this + v; }
  AcGeVector2d& operator-=(const AcGeVector2d& v) { return *this = *this - v; }
  AcGeVector2d& operator*=(double s) { return *this = *this * s; }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  double length() const { return std::hypot(x, y); }
  double lengthSqrd() const { return x * x + y * y; }
  double dotProduct(const AcGeVector2d& v) const { return x * v.x + y * v.y; }
  // The z component of the cross product of the two vectors taken in 3D.
  double crossProduct(const AcGeVector2d& v) const { return x * v.y - y * v.x; }
  // The direction angle from the X axis, counter-clockwise, in [0, 2π).
  double angle() const;
  // The unsigned angle between the two, in [0, π].
  double angleTo(const AcGeVector2d& v) const;
  // The unit vector; a vector shorter than the tolerance stays as it is.
  AcGeVector2d normal(const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeVector2d& normalize(const AcGeTol& tol = AcGeContext::gTol) { return *this = normal(tol); }
  AcGeVector2d& rotateBy(double angle);
  AcGeVector2d& negate() { return *this = -*this; }
  AcGeVector2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  bool isZeroLength(const AcGeTol& tol = AcGeContext::gTol) const { return length() <= tol.equalVector(); }
  bool isEqualTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  bool isParallelTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool isCodirectionalTo(const AcGeVector2d& v, const AcGeTol& tol = AcGeContext::gTol) const;
  bool operator==(const AcGeVector2d& v) const { return isEqualTo(v); }
};

inline AcGeVector2d operator*(double s, const AcGeVector2d& v) { return v * s; }

struct AcGePoint2d {
  double x = 0, y = 0;

  constexpr AcGePoint2d() = default;
  constexpr AcGePoint2d(double xx, double yy) : x(xx), y(yy) {}
  static const AcGePoint2d kOrigin;

  AcGePoint2d operator+(const AcGeVector2d& v) const { return {x + v.x, y + v.y}; }
  AcGePoint2d operator-(const AcGeVector2d& v) const { return {x - v.x, y - v.y}; }
  AcGeVector2d operator-(const AcGePoint2d& p) const { return {x - p.x, y - p.y}; }
  AcGePoint2d& operator+=(const AcGeVector2d& v) { return *this = *this + v; }
  AcGePoint2d& operator-=(const AcGeVector2d& v) { return *this = *this - v; }
  double operator[](int i) const { return i == 0 ? x : y; }
  double& operator[](int i) { return i == 0 ? x : y; }

  AcGeVector2d asVector() const { return {x, y}; }
  double distanceTo(const AcGePoint2d& p) const { return (*this - p).length(); }
  AcGePoint2d& set(double xx, double yy) {
    x = xx;
    y = yy;
    return *this;
  }
  AcGePoint2d& rotateBy(double angle, const AcGePoint2d& center = kOrigin);
  AcGePoint2d& scaleBy(double factor, const AcGePoint2d& center = kOrigin);
  bool isEqualTo(const AcGePoint2d& p, const AcGeTol& tol = AcGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  bool operator==(const AcGePoint2d& p) const { return isEqualTo(p); }
};

inline constexpr AcGeVector2d AcGeVector2d::kIdentity{0, 0};
inline constexpr AcGeVector2d AcGeVector2d::kXAxis{1, 0};
inline constexpr AcGeVector2d AcGeVector2d::kYAxis{0, 1};
inline constexpr AcGePoint2d AcGePoint2d::kOrigin{0, 0};

}  // namespace acad

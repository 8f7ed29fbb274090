// The 4x4 affine transform of space: rows times column vectors, the
// translation in the fourth column, entry[row][column] as the host keeps it.
#pragma once

#include "platform/acad/ge/GePoint3d.h"
#include "platform/acad/ge/GeTol.h"

namespace acad {

class AcGePlane;

class AcGeMatrix3d {
 public:
  AcGeMatrix3d() = default;
  static const AcGeMatrix3d kIdentity;

  static AcGeMatrix3d translation(const AcGeVector3d& offset);
  static AcGeMatrix3d scaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  // Scaling by three factors about the origin (not a host call; tests use it for
  // non-uniform transforms).
  static AcGeMatrix3d scaling(double sx, double sy, double sz);
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin);
  static AcGeMatrix3d planeToWorld(const AcGeVector3d& normal);
  static AcGeMatrix3d planeToWorld(const AcGePlane& plane);
  static AcGeMatrix3d worldToPlane(const AcGeVector3d& normal);
  static AcGeMatrix3d worldToPlane(const AcGePlane& plane);
  static AcGeMatrix3d alignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX,
                                    const AcGeVector3d& fromY, const AcGeVector3d& fromZ,
                                    const AcGePoint3d& toOrigin, const AcGeVector3d& toX, const AcGeVector3d& toY,
                                    const AcGeVector3d& toZ);

  AcGeMatrix3d& setToIdentity() { return *this = AcGeMatrix3d(); }
  AcGeMatrix3d& setToTranslation(const AcGeVector3d& offset) { return *this = translation(offset); }
  AcGeMatrix3d& setToScaling(double factor, const AcGePoint3d& center = AcGePoint3d::kOrigin) {
    return *this = scaling(factor, center);
  }
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis,
                              const AcGePoint3d& center = AcGePoint3d::kOrigin) {
    return *this = rotation(angle, axis, center);
  }
  AcGeMatrix3d& setToPlaneToWorld(const AcGeVector3d& normal) { return *this = planeToWorld(normal); }
  AcGeMatrix3d& setToPlaneToWorld(const AcGePlane& plane) { return *this = planeToWorld(plane); }
  AcGeMatrix3d& setToWorldToPlane(const AcGeVector3d& normal) { return *this = worldToPlane(normal); }
  AcGeMatrix3d& setToWorldToPlane(const AcGePlane& plane) { return *this = worldToPlane(plane); }
  AcGeMatrix3d& setToAlignCoordSys(const AcGePoint3d& fromOrigin, const AcGeVector3d& fromX,
                                   const AcGeVector3d& fromY, const AcGeVector3d& fromZ, const AcGePoint3d& toOrigin,
                                   const AcGeVector3d& toX, const AcGeVector3d& toY, const AcGeVector3d& toZ) {
    return *this = alignCoordSys(fromOrigin, fromX, fromY, fromZ, toOrigin, toX, toY, toZ);
  }
  // The transform from the coordinate system to world coordinates: the axes
  // become the first three columns, the origin the fourth.
  AcGeMatrix3d& setCoordSystem(const AcGePoint3d& origin, const AcGeVector3d& xAxis, const AcGeVector3d& yAxis,
                               const AcGeVector3d& zAxis);
  void getCoordSystem(AcGePoint3d& origin, AcGeVector3d& xAxis, AcGeVector3d& yAxis, AcGeVector3d& zAxis) const;
  // Replaces the translation column and keeps the rest.
  AcGeMatrix3d& setTranslation(const AcGeVector3d& offset);
  AcGeVector3d translation() const { return {entry[0][3], entry[1][3], entry[2][3]}; }

  AcGeMatrix3d& setToProduct(const AcGeMatrix3d& a, const AcGeMatrix3d& b) { return *this = a * b; }
  AcGeMatrix3d& preMultBy(const AcGeMatrix3d& left) { return *this = left * *this; }
  AcGeMatrix3d& postMultBy(const AcGeMatrix3d& right) { return *this = *this * right; }
  AcGeMatrix3d operator*(const AcGeMatrix3d& other) const;
  AcGeMatrix3d& operator*=(const AcGeMatrix3d& other) { return *this = *this * other; }
  AcGePoint3d operator*(const AcGePoint3d& point) const { return apply(point); }
  AcGeVector3d operator*(const AcGeVector3d& vector) const { return apply(vector); }
  AcGePoint3d apply(const AcGePoint3d& point) const;
  AcGeVector3d apply(const AcGeVector3d& vector) const;

  double det() const;
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
  // Inverts in place; a singular matrix stays as it is.
  AcGeMatrix3d& invert();
  AcGeMatrix3d inverse() const;
  // The inverse with its status: false, and the result untouched, for a
  // matrix whose determinant is within the tolerance of zero.
  bool inverse(AcGeMatrix3d& result, double tolerance) const;
  AcGeMatrix3d& transposeIt();
  AcGeMatrix3d transpose() const;

  bool isEqualTo(const AcGeMatrix3d& other, const AcGeTol& tol = AcGeContext::gTol) const;
  bool operator==(const AcGeMatrix3d& other) const { return isEqualTo(other); }
  bool isIdentity(const AcGeTol& tol = AcGeContext::gTol) const { return isEqualTo(kIdentity, tol); }
  // The columns of the linear part are orthogonal and of one length.
  bool isUniScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
  bool isUniScaledOrtho(double tolerance) const { return isUniScaledOrtho(AcGeTol(tolerance, tolerance)); }
  // The columns of the linear part are orthogonal.
  bool isScaledOrtho(const AcGeTol& tol = AcGeContext::gTol) const;
  // The largest length factor of the axes.
  double scale() const;

  double operator()(int row, int column) const { return entry[row][column]; }
  double& operator()(int row, int column) { return entry[row][column]; }

  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline constexpr AcGeMatrix3d AcGeMatrix3d::kIdentity{};

}  // namespace acad

// Inside the host only: the object coordinate system of planar entities and
// what a transform does to such a plane.
#pragma once

#include <cmath>

#include "platform/acad/Geometry.h"

namespace acad::detail {

// The object coordinate system of a normal by the arbitrary-axis rule: the
// coordinates DXF stores planar entities in.
struct Ocs {
  AcGeVector3d x, y, z;
  explicit Ocs(const AcGeVector3d& normal);
  AcGePoint3d toWorld(const AcGePoint3d& p) const { return AcGePoint3d::kOrigin + x * p.x + y * p.y + z * p.z; }
  AcGePoint3d toWorld(const AcGePoint2d& p, double elevation) const { return toWorld(AcGePoint3d(p.x, p.y, elevation)); }
  AcGeVector3d toWorld(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  AcGePoint3d fromWorld(const AcGePoint3d& p) const {
    const AcGeVector3d v = p.asVector();
    return {v.dotProduct(x), v.dotProduct(y), v.dotProduct(z)};
  }
  AcGeVector3d fromWorld(const AcGeVector3d& v) const { return {v.dotProduct(x), v.dotProduct(y), v.dotProduct(z)}; }
};

// The angle of a direction in the plane of the normal, from the object x axis
// counter-clockwise about the normal, in [0, 2π).
inline double angleInPlane(const AcGeVector3d& normal, const AcGeVector3d& direction) {
  return Ocs(normal).x.angleTo(direction, normal);
}

// The direction at an angle in the plane of the normal.
inline AcGeVector3d directionInPlane(const AcGeVector3d& normal, double angle) {
  const Ocs ocs(normal);
  return ocs.x * std::cos(angle) + ocs.y * std::sin(angle);
}

// The normal of a plane's image: the cross product of the images of its axes,
// so that curves keep their sense about it (a mirror turns it over).
inline AcGeVector3d imageNormal(const AcGeMatrix3d& transform, const AcGeVector3d& normal) {
  const Ocs ocs(normal);
  const AcGeVector3d n = (transform * ocs.x).crossProduct(transform * ocs.y);
  return n.isZeroLength() ? normal : n.normal();
}

// The image of a plane (normal and elevation in its object coordinates) under
// a transform: the new normal and elevation, and the affine map of the plane's
// 2D coordinates from the old system to the new one. The map never mirrors: a
// mirror of space turns the normal over instead.
struct PlanarTransform {
  AcGeVector3d normal;
  double elevation = 0;
  double m[2][2] = {{1, 0}, {0, 1}};
  AcGeVector2d offset;
  AcGePoint2d apply(const AcGePoint2d& p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + offset.x, m[1][0] * p.x + m[1][1] * p.y + offset.y};
  }
  AcGeVector2d apply(const AcGeVector2d& v) const {
    return {m[0][0] * v.x + m[0][1] * v.y, m[1][0] * v.x + m[1][1] * v.y};
  }
  // The 2D map is a rotation (or reflection) with one scale factor.
  bool isSimilarity() const;
  double scale() const;
};

// False when the transform flattens the plane into a line.
bool planarTransform(const AcGeVector3d& normal, double elevation, const AcGeMatrix3d& transform,
                     PlanarTransform& result);

}  // namespace acad::detail

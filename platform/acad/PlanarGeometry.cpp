#include "platform/acad/PlanarGeometry.h"

#include <cmath>

namespace acad::detail {

Ocs::Ocs(const AcGeVector3d& normal) {
  z = normal.normal();
  x = arbitraryXAxis(z);
  y = z.crossProduct(x);
}

bool PlanarTransform::isSimilarity() const {
  const AcGeVector2d c0{m[0][0], m[1][0]}, c1{m[0][1], m[1][1]};
  const double l0 = c0.length(), l1 = c1.length();
  return std::fabs(l0 - l1) <= 1e-10 * std::max(1.0, l0) && std::fabs(c0.dotProduct(c1)) <= 1e-10 * std::max(1.0, l0 * l1);
}

double PlanarTransform::scale() const { return std::sqrt(std::fabs(m[0][0] * m[1][1] - m[0][1] * m[1][0])); }

bool planarTransform(const AcGeVector3d& normal, double elevation, const AcGeMatrix3d& transform,
                     PlanarTransform& result) {
  const Ocs from(normal);
  const AcGePoint3d o = transform * from.toWorld(AcGePoint2d(0, 0), elevation);
  const AcGeVector3d u = transform * from.x, v = transform * from.y;
  const AcGeVector3d n = u.crossProduct(v);
  if (n.length() <= 1e-300 || n.length() <= 1e-14 * u.length() * v.length()) return false;
  // The new normal is the image axes' cross product: a mirror of space turns
  // the normal over, and the 2D map keeps its sense (arcs stay counter-clockwise
  // about the new normal).
  const AcGeVector3d newNormal = n.normal();
  const Ocs to(newNormal);
  result.normal = newNormal;
  const AcGePoint3d origin = to.fromWorld(o);
  result.elevation = origin.z;
  result.offset = {origin.x, origin.y};
  const AcGeVector3d ux = to.fromWorld(u), vx = to.fromWorld(v);
  result.m[0][0] = ux.x;
  result.m[1][0] = ux.y;
  result.m[0][1] = vx.x;
  result.m[1][1] = vx.y;
  return true;
}

}  // namespace acad::detail

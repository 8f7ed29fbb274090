#include "elements/GeometryMath.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/acad/DbViewport.h"

using acad::AcGeMatrix3d;
using acad::AcGePlane;
using acad::AcGePoint2d;
using acad::AcGePoint3d;
using acad::AcGeVector2d;
using acad::AcGeVector3d;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 180 / kPi;

bool differs(double a, double b, double tol) { return !(std::fabs(a - b) < tol); }

// Heron's formula over the side lengths. A side that exceeds the half perimeter
// through rounding takes its place, which makes one factor zero instead of
// negative.
double heronArea(double d1, double d2, double d3) {
  const double s = (d1 + d2 + d3) / 2;
  const double h = d1 > s ? d1 : d2 > s ? d2 : std::max(d3, s);
  return std::sqrt((h - d1) * h * (h - d2) * (h - d3));
}

double planDistance(const AcGePoint3d& a, const AcGePoint3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// One term of the shoelace sum: the edge from p to q.
double shoelaceTerm(double px, double py, double qx, double qy) { return (py + qy) * (px - qx); }

// The matrix of the viewport's display plane in world coordinates.
AcGeMatrix3d viewportToWorld(const acad::AcDbViewport* viewport) {
  const AcGeVector3d direction = viewport->viewDirection();
  AcGeMatrix3d m = AcGeMatrix3d::planeToWorld(direction);
  const AcGePoint3d target = viewport->viewTarget();
  if (!(_ValIsZero(target.x) && _ValIsZero(target.y) && _ValIsZero(target.z)))
    m = AcGeMatrix3d::translation(target.asVector()) * m;
  const double twist = viewport->twistAngle();
  if (!_ValIsZero(twist)) m = AcGeMatrix3d::rotation(-twist, direction, target) * m;
  return m;
}

AcGePoint2d& mapped(AcGePoint2d& out, const AcGeMatrix3d& m, const AcGePoint2d& p) {
  const AcGePoint3d q = m * AcGePoint3d(p.x, p.y, 0);
  out.set(q.x, q.y);
  return out;
}

}  // namespace

// --- Comparisons ------------------------------------------------------------

bool _ValIsEqual(double a, double b) { return std::fabs(a - b) < cKernelTolerance; }
bool _ValIsEqualTol(double a, double b, double tol) { return std::fabs(a - b) < tol; }
bool _ValIsLessOrEqual(double a, double b) { return a < b || std::fabs(a - b) < cKernelTolerance; }
bool _ValIsLessOrEqualTol(double a, double b, double tol) { return a < b || std::fabs(a - b) < tol; }
bool _ValIsLessTol(double a, double b, double tol) { return a < b && differs(a, b, tol); }
bool _ValIsGreaterOrEqual(double a, double b) { return a > b || std::fabs(a - b) < cKernelTolerance; }
bool _ValIsGreaterOrEqualTol(double a, double b, double tol) { return a > b || std::fabs(a - b) < tol; }
bool _ValIsGreaterTol(double a, double b, double tol) { return a > b && differs(a, b, tol); }
bool _ValIsZero(double x) { return std::fabs(x) < cKernelTolerance; }
bool _ValIsZeroTol(double x, double tol) { return std::fabs(x) < tol; }
bool _ValIsNegative(double x) { return x < 0 && !_ValIsZero(x); }
bool _ValIsPositive(double x) { return x > 0 && !_ValIsZero(x); }
double _ValMinTol(double a, double b, double tol) { return _ValIsLessTol(a, b, tol) ? a : b; }
double _ValMaxTol(double a, double b, double tol) { return _ValIsGreaterTol(a, b, tol) ? a : b; }
double _ValTrunc(double x) { return x < 0 ? std::ceil(x) : std::floor(x); }

double _RoundHalfEven(double x) {
  if (x < 0) return -_RoundHalfEven(-x);
  double whole;
  const double fraction = std::modf(x, &whole);
  if (fraction > 0.5) return whole + 1;
  // modf is exact, so a tie is a fraction of exactly one half.
  if (fraction == 0.5) return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
  return whole;
}

// --- Angles -----------------------------------------------------------------

double _AngleNorm(double x) {
  // A step of 360 changes nothing at infinity (and at 1e300): without the
  // reduction the loops below would never end. fmod is exact and equals the
  // whole turns the loops would take off one by one, so every finite value
  // comes out as the loops alone would give it.
  if (!std::isfinite(x)) return x;
  if (x != 0) {
    x = std::fmod(x, 360.0);
    if (x == 0) x = 0;  // -0 would pass the loops as a negative zero
  }
  while (x > 360 || std::fabs(x - 360) < cKernelTolerance) x -= 360;
  while (x < 0) x += 360;
  return x;
}

void _AngleNorm2(double& start, double& end) {
  start = _AngleNorm(start);
  end = _AngleNorm(end);
  if (start > end || std::fabs(end - start) < cKernelTolerance) end += 360;
}

bool _AngleEqual(double a, double b) { return std::fabs(_AngleNorm(a) - _AngleNorm(b)) < cAngleTolerance; }

double _DirectionAngle2d(const AcGePoint2d& from, const AcGePoint2d& to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  if (_ValIsZero(dx)) {
    if (to.y > from.y) return 90;
    if (from.y > to.y) return 270;
  }
  if (_ValIsZero(dy) && from.x > to.x) return 180;
  const double r = std::atan(dy / dx) * kDegreesPerRadian;
  if (from.x > to.x) return r + 180;
  if (to.x > from.x && from.y > to.y) return r + 360;
  return r;
}

double _SweepAngle3(const AcGeVector3d& first, const AcGeVector3d& second) {
  return first.angleTo(second) * kDegreesPerRadian;
}

// --- 2D vectors and points --------------------------------------------------

double _Vec2Length(const AcGeVector2d& v) { return v.length(); }
double _Vec2Dist(const AcGePoint2d& p, const AcGePoint2d& q) { return (p - q).length(); }
bool _Vec2EqualVec(const AcGeVector2d& a, const AcGeVector2d& b) { return _ValIsEqual(a.x, b.x) && _ValIsEqual(a.y, b.y); }
AcGeVector2d& _Vec2Sub(AcGeVector2d& out, const AcGeVector2d& a, const AcGeVector2d& b) { return out = a - b; }
AcGeVector2d& _Vec2Add(AcGeVector2d& out, const AcGeVector2d& a, const AcGeVector2d& b) { return out = a + b; }
AcGeVector2d& _Vec2ScaleVec(AcGeVector2d& out, const AcGeVector2d& v, double s) { return out = v * s; }
AcGeVector2d& _Vec2Norm(AcGeVector2d& out, const AcGeVector2d& v) { return out = v.normal(acad::AcGeContext::gTol); }

AcGePoint2d& _RotatePoint2d(AcGePoint2d& out, const AcGePoint2d& centre, const AcGePoint2d& p, double angle) {
  AcGeVector2d offset = p - centre;
  return out = centre + offset.rotateBy(angle);
}

// --- 3D vectors and points --------------------------------------------------

double _Vec3Length(const AcGeVector3d& v) { return v.length(); }
double _Vec3Dist(const AcGePoint3d& p, const AcGePoint3d& q) { return (p - q).length(); }
bool _Vec3Equal(const AcGeVector3d& a, const AcGeVector3d& b) { return _Vec3EqualTol(a, b, cKernelTolerance); }
bool _Vec3EqualVec(const AcGeVector3d& v, const double b[3]) { return _Vec3EqualVecTol(v, b, cKernelTolerance); }

bool _Vec3EqualTol(const AcGeVector3d& a, const AcGeVector3d& b, double tol) {
  const double triple[3] = {b.x, b.y, b.z};
  return _Vec3EqualVecTol(a, triple, tol);
}

bool _Vec3EqualVecTol(const AcGeVector3d& v, const double b[3], double tol) {
  return _ValIsEqualTol(v.x, b[0], tol) && _ValIsEqualTol(v.y, b[1], tol) && _ValIsEqualTol(v.z, b[2], tol);
}

AcGeVector3d& _Vec3Sub(AcGeVector3d& out, const AcGeVector3d& a, const AcGeVector3d& b) { return out = a - b; }
AcGeVector3d& _Vec3Add(AcGeVector3d& out, const AcGeVector3d& a, const AcGeVector3d& b) { return out = a + b; }
AcGeVector3d& _Vec3ScaleVec(AcGeVector3d& out, const AcGeVector3d& v, double s) { return out = v * s; }
AcGeVector3d& _Vec3CrossProduct(AcGeVector3d& out, const AcGeVector3d& a, const AcGeVector3d& b) {
  return out = a.crossProduct(b);
}
AcGeVector3d& _Vec3Norm(AcGeVector3d& out, const AcGeVector3d& v) { return out = v.normal(acad::AcGeContext::gTol); }

AcGeVector3d& _RotateVec3(AcGeVector3d& out, AcGeVector3d& v, const AcGeVector3d& axis, double angle) {
  v.rotateBy(_AngleNorm(360 - angle) / kDegreesPerRadian, axis);
  return out = v;
}

bool _PointOnLine3(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p) {
  return _ValIsZero(a.distanceTo(p) + b.distanceTo(p) - a.distanceTo(b));
}

bool _PointOnLine2(const AcGePoint2d& a, const AcGePoint2d& b, const AcGePoint2d& p) {
  return _ValIsZero(a.distanceTo(p) + b.distanceTo(p) - a.distanceTo(b));
}

bool _LineCrossPlane(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGeVector3d& normal,
                     const AcGePoint3d& planePoint, AcGePoint3d& out) {
  const AcGePlane plane(planePoint, normal);
  const acad::AcGeLine3d line(p1, p2);
  AcGePoint3d crossing;
  if (!plane.intersectWith(line, crossing, acad::AcGeContext::gTol)) return false;
  out = crossing;
  return true;
}

AcGePoint2d& _PointIntoPlane(AcGePoint2d& out, const AcGePoint3d& origin, const AcGeVector3d& dir,
                             const AcGeVector3d& xAxis, const AcGePoint3d& p) {
  const AcGePlane plane(origin, xAxis, dir.crossProduct(xAxis));
  return out = p.project(plane, dir).convert2d(plane);
}

// --- Triangles and polygons -------------------------------------------------

double _TriangleArea2d(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
  return heronArea(planDistance(a, b), planDistance(b, c), planDistance(c, a));
}

double _TriangleArea3(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c) {
  return heronArea(a.distanceTo(b), b.distanceTo(c), c.distanceTo(a));
}

bool _PointInTriangle3(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& p,
                       double tol) {
  const double parts = _TriangleArea2d(a, b, p) + _TriangleArea2d(a, c, p) + _TriangleArea2d(b, c, p);
  return std::fabs(_TriangleArea2d(a, b, c) - parts) < 4 * std::pow(10.0, std::log10(tol) / 2);
}

bool _PointInTriangle2(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& p) {
  return _PointInTriangle3(a, b, c, p, cKernelTolerance);
}

double _ShoelaceArea(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, const AcGePoint3d& p4,
                     bool triangle) {
  const AcGePoint3d& last = triangle ? p3 : p4;
  double sum = shoelaceTerm(p1.x, p1.y, p2.x, p2.y) + shoelaceTerm(p2.x, p2.y, p3.x, p3.y) +
               shoelaceTerm(last.x, last.y, p1.x, p1.y);
  if (!triangle) sum += shoelaceTerm(p3.x, p3.y, p4.x, p4.y);
  return std::fabs(sum / 2);
}

bool _PointInTriangle2d(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& p) {
  return _PointInTriangle2dTol(a, b, c, p, cKernelTolerance);
}

bool _PointInTriangle2dTol(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& p,
                           double tol) {
  // Inserting an inner point into the triangle cuts one sub-triangle off it, so
  // every quadrilateral is smaller than the triangle; a point on an edge leaves
  // one of them as large, an outer point makes one larger.
  const double triangle = _ShoelaceArea(a, b, c, c, true);
  const double largest =
      std::max({_ShoelaceArea(a, b, c, p, false), _ShoelaceArea(a, b, p, c, false), _ShoelaceArea(a, p, b, c, false)});
  const double x = largest - triangle;
  return x < 0 && !_ValIsZeroTol(x, tol);
}

double _PolygonArea2d(const acad::AcGePoint2dArray& points) {
  const int count = points.length();
  if (count < 3) return 0;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const AcGePoint2d& p = points[i];
    const AcGePoint2d& q = points[i + 1 < count ? i + 1 : 0];
    sum += shoelaceTerm(p.x, p.y, q.x, q.y);
  }
  return std::fabs(sum / 2);
}

void _TriangleOrientUp(AcGePoint3d& p1, AcGePoint3d& p2, AcGePoint3d& p3) {
  const AcGeVector3d n = (p3 - p2).crossProduct(p1 - p2);
  if (_ValIsNegative(n.z)) std::swap(p1, p3);
}

bool _PerpendicularPoint2d(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r, AcGePoint2d& out) {
  const bool vertical = _ValIsEqual(p.x, q.x), horizontal = _ValIsEqual(p.y, q.y);
  if (vertical && horizontal) return false;
  if (vertical) {
    out.set(p.x, r.y);
  } else if (horizontal) {
    out.set(r.x, p.y);
  } else {
    const double m = (q.y - p.y) / (q.x - p.x), c = p.y - m * p.x;
    const double x = (r.y + r.x / m - c) / (m + 1 / m);
    out.set(x, c + m * x);
  }
  return true;
}

bool _PlanePointAt2d(const AcGePoint3d& origin, const AcGeVector3d& u, const AcGeVector3d& v, const AcGePoint3d& t,
                     AcGePoint3d& out) {
  if (_ValIsZero(u.x) && _ValIsZero(u.y)) {
    out = AcGePoint3d::kOrigin;
    return false;
  }
  double b, c;
  if (_ValIsZero(u.x)) {
    b = (u.y * t.x - u.y * origin.x - u.x * t.y + u.x * origin.y) / (u.y * v.x - u.x * v.y);
    c = (t.y - origin.y - v.y * b) / u.y;
  } else {
    b = (u.x * t.y - u.x * origin.y - u.y * t.x + u.y * origin.x) / (u.x * v.y - u.y * v.x);
    c = (t.x - origin.x - v.x * b) / u.x;
  }
  out = origin + u * c + v * b;
  return true;
}

AcGeVector3d& _TriangleSlopeDir(AcGeVector3d& out, const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p) {
  const AcGeVector3d e = b - a, f = p - a;
  const AcGeVector3d n = e.crossProduct(f);
  const AcGeVector3d d = AcGeVector3d(n.x, n.y, 0).normal(acad::AcGeContext::gTol);
  out.set(d.x, d.y, 0);
  const bool alongX = !_ValIsZero(e.x);
  if (!alongX && _ValIsZero(e.y)) return out;
  // d = u f + v e in plan: u by Cramer's rule, v from the coordinate of e that
  // is not null.
  const double u = (d.y * e.x - d.x * e.y) / (f.y * e.x - f.x * e.y);
  const double v = alongX ? (d.x - u * f.x) / e.x : (d.y - u * f.y) / e.y;
  out.z = u * f.z + v * e.z;
  return out;
}

double _TriangleSlopePercent(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p) {
  AcGeVector3d d;
  _TriangleSlopeDir(d, a, b, p);
  const double length = std::hypot(d.x, d.y);
  if (_ValIsZero(length)) return cSlopeOfHorizontalPlane;
  return -100 * d.z / length;
}

// --- Transformation matrices ------------------------------------------------

AcGeMatrix3d* _TransMatCreate() { return new (std::nothrow) AcGeMatrix3d; }

void _TransMatFree(AcGeMatrix3d** matrix) {
  if (!matrix) return;
  delete *matrix;
  *matrix = nullptr;
}

void _TransMatSetOrtho(AcGeMatrix3d* matrix, const AcGePoint3d& origin, const AcGeVector3d& x, const AcGeVector3d& y,
                       const AcGeVector3d& z) {
  matrix->setCoordSystem(origin, x, y, z);
}

void _TransMatScale(AcGeMatrix3d* matrix, const double factors[3]) {
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  matrix->getCoordSystem(origin, x, y, z);
  // Each axis scales about the origin by its own factor, so the origin stays
  // where it is: translation (1 - s) * o per row.
  matrix->setToIdentity();
  for (int axis = 0; axis < 3; ++axis) {
    matrix->entry[axis][axis] = factors[axis];
    matrix->entry[axis][3] = (1 - factors[axis]) * origin[axis];
  }
}

void _TransMatTranslate(AcGeMatrix3d* matrix, const AcGeVector3d& offset) { matrix->setTranslation(offset); }

bool _TransMatInvert(AcGeMatrix3d* matrix) {
  // Relative to the lengths of the columns, so that the test does not depend
  // on the units: |det A| is their product for orthogonal columns and drops
  // toward 0 as they become dependent.
  const auto& m = matrix->entry;
  const AcGeVector3d a0(m[0][0], m[1][0], m[2][0]), a1(m[0][1], m[1][1], m[2][1]), a2(m[0][2], m[1][2], m[2][2]);
  const double det = a0.dotProduct(a1.crossProduct(a2));
  if (!(std::fabs(det) > 1e-12 * a0.length() * a1.length() * a2.length())) return false;
  AcGeMatrix3d inverse;
  if (!matrix->inverse(inverse, 0)) return false;
  *matrix = inverse;
  return true;
}

void _TransMatLoadIdentity(AcGeMatrix3d* matrix) { matrix->setToIdentity(); }

AcGeVector3d& _TransMatMultVec(AcGeVector3d& out, const AcGeMatrix3d* matrix, const AcGeVector3d& v, bool apply) {
  out = v;
  if (apply) out.setToProduct(*matrix, v);
  return out;
}

void _TransMatRotateZ(AcGeMatrix3d* matrix, double angle) {
  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  matrix->getCoordSystem(origin, x, y, z);
  matrix->setToRotation(angle, z, origin);
}

// --- Viewport mapping -------------------------------------------------------

AcGePoint2d& _ViewportDcsToWcs(AcGePoint2d& out, const acad::AcDbViewport* viewport, const AcGePoint2d& p) {
  if (!viewport) return out = p;
  return mapped(out, viewportToWorld(viewport), p);
}

AcGePoint2d& _ViewportWcsToDcs(AcGePoint2d& out, const acad::AcDbViewport* viewport, const AcGePoint2d& p) {
  if (!viewport) return out = p;
  return mapped(out, viewportToWorld(viewport).invert(), p);
}

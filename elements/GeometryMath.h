// The kernel's small numeric library: tolerant comparisons of doubles,
// rounding, angles, vectors, triangle and polygon tests, the transformation
// matrix behind a TTransMatHandle and the mapping between a viewport's display
// plane and world coordinates. Plain functions over doubles and host geometry
// values; nothing here opens a database object or reports a message.
//
// Angles are degrees unless a function says radians. Vector normalisation and
// the plane intersection use the host's global tolerance (AcGeContext::gTol),
// every other test the kernel tolerance below.
#pragma once

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePlane.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcDbViewport;
}

// Every comparison with the kernel tolerance is strict: a difference of exactly
// the tolerance is not equal.
inline constexpr double cKernelTolerance = 1e-8;
// Angles are equal within this many degrees, after normalisation.
inline constexpr double cAngleTolerance = 1e-5;
// The slope of a horizontal plane, which has no direction of steepest slope.
inline constexpr double cSlopeOfHorizontalPlane = -999.999;

// --- Comparisons ------------------------------------------------------------

bool _ValIsEqual(double a, double b);
bool _ValIsEqualTol(double a, double b, double tol);
// a < b, or |a - b| < 1e-8.
bool _ValIsLessOrEqual(double a, double b);
bool _ValIsLessOrEqualTol(double a, double b, double tol);
// a < b by at least the tolerance.
bool _ValIsLessTol(double a, double b, double tol);
// a > b, or |a - b| < 1e-8.
bool _ValIsGreaterOrEqual(double a, double b);
bool _ValIsGreaterOrEqualTol(double a, double b, double tol);
bool _ValIsGreaterTol(double a, double b, double tol);
// |x| < 1e-8.
bool _ValIsZero(double x);
bool _ValIsZeroTol(double x, double tol);
// Below (above) zero by at least 1e-8.
bool _ValIsNegative(double x);
bool _ValIsPositive(double x);
// a when it is smaller (larger) than b by at least the tolerance, else b.
double _ValMinTol(double a, double b, double tol);
double _ValMaxTol(double a, double b, double tol);
// Toward zero.
double _ValTrunc(double x);
// The nearest whole number, a tie going to the even one (2.5 -> 2, 3.5 -> 4).
// Negative values round as their magnitudes do (-2.5 -> -2, -2.7 -> -3), so
// rounding never depends on the sign.
double _RoundHalfEven(double x);

// --- Angles (degrees) -------------------------------------------------------

// Into [0, 360): 360 and 720 give 0, -30 gives 330. A value less than 1e-8
// below 360 comes back as it is; infinities and NaN come back unchanged.
double _AngleNorm(double x);
// Both normalised; then the end is moved a turn on when it does not lie after
// the start by at least 1e-8, so that end - start is the sweep (0, 360].
void _AngleNorm2(double& start, double& end);
// Within 1e-5 degrees after normalisation, without wrap-around: 359.9999999 and
// 0.0000001 are not equal.
bool _AngleEqual(double a, double b);
// Of the vector from -> to, counter-clockwise from +x, in [0, 360). Identical
// points give NaN.
double _DirectionAngle2d(const acad::AcGePoint2d& from, const acad::AcGePoint2d& to);
// The angle between the two vectors, 0 to 180.
double _SweepAngle3(const acad::AcGeVector3d& first, const acad::AcGeVector3d& second);

// --- 2D vectors and points (out values are written and returned) ------------

double _Vec2Length(const acad::AcGeVector2d& v);
double _Vec2Dist(const acad::AcGePoint2d& p, const acad::AcGePoint2d& q);
bool _Vec2EqualVec(const acad::AcGeVector2d& a, const acad::AcGeVector2d& b);
acad::AcGeVector2d& _Vec2Sub(acad::AcGeVector2d& out, const acad::AcGeVector2d& a, const acad::AcGeVector2d& b);
acad::AcGeVector2d& _Vec2Add(acad::AcGeVector2d& out, const acad::AcGeVector2d& a, const acad::AcGeVector2d& b);
acad::AcGeVector2d& _Vec2ScaleVec(acad::AcGeVector2d& out, const acad::AcGeVector2d& v, double s);
// A vector shorter than the global tolerance stays as it is.
acad::AcGeVector2d& _Vec2Norm(acad::AcGeVector2d& out, const acad::AcGeVector2d& v);
// p turned about the centre by the angle in radians, counter-clockwise.
acad::AcGePoint2d& _RotatePoint2d(acad::AcGePoint2d& out, const acad::AcGePoint2d& centre,
                                  const acad::AcGePoint2d& p, double angle);

// --- 3D vectors and points --------------------------------------------------

double _Vec3Length(const acad::AcGeVector3d& v);
double _Vec3Dist(const acad::AcGePoint3d& p, const acad::AcGePoint3d& q);
// Each component within 1e-8 (within tol).
bool _Vec3Equal(const acad::AcGeVector3d& a, const acad::AcGeVector3d& b);
bool _Vec3EqualVec(const acad::AcGeVector3d& v, const double b[3]);
bool _Vec3EqualTol(const acad::AcGeVector3d& a, const acad::AcGeVector3d& b, double tol);
bool _Vec3EqualVecTol(const acad::AcGeVector3d& v, const double b[3], double tol);
acad::AcGeVector3d& _Vec3Sub(acad::AcGeVector3d& out, const acad::AcGeVector3d& a, const acad::AcGeVector3d& b);
acad::AcGeVector3d& _Vec3Add(acad::AcGeVector3d& out, const acad::AcGeVector3d& a, const acad::AcGeVector3d& b);
acad::AcGeVector3d& _Vec3ScaleVec(acad::AcGeVector3d& out, const acad::AcGeVector3d& v, double s);
acad::AcGeVector3d& _Vec3CrossProduct(acad::AcGeVector3d& out, const acad::AcGeVector3d& a,
                                      const acad::AcGeVector3d& b);
acad::AcGeVector3d& _Vec3Norm(acad::AcGeVector3d& out, const acad::AcGeVector3d& v);
// Turns v itself by -angle degrees about the axis (clockwise seen from the
// axis' tip) and copies it to out.
acad::AcGeVector3d& _RotateVec3(acad::AcGeVector3d& out, acad::AcGeVector3d& v, const acad::AcGeVector3d& axis,
                                double angle);
// p lies on the segment a-b: the distances to both ends add up to its length
// within 1e-8 (in space, in plan).
bool _PointOnLine3(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& p);
bool _PointOnLine2(const acad::AcGePoint2d& a, const acad::AcGePoint2d& b, const acad::AcGePoint2d& p);
// Where the infinite line through p1 and p2 meets the plane; false, and out
// untouched, when it is parallel (also when it lies in the plane).
bool _LineCrossPlane(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2, const acad::AcGeVector3d& normal,
                     const acad::AcGePoint3d& planePoint, acad::AcGePoint3d& out);
// The parameters of p projected along dir onto the plane through origin with
// the axes xAxis and dir x xAxis.
acad::AcGePoint2d& _PointIntoPlane(acad::AcGePoint2d& out, const acad::AcGePoint3d& origin,
                                   const acad::AcGeVector3d& dir, const acad::AcGeVector3d& xAxis,
                                   const acad::AcGePoint3d& p);

// --- Triangles and polygons (the "2d" functions read x and y only) ----------

// Heron's area, of the plan projection and in space.
double _TriangleArea2d(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& c);
double _TriangleArea3(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& c);
// p lies in the triangle or on its edges: the three sub-triangles' areas add up
// to the triangle's within 4 * sqrt(tol) (4e-4 for the second).
bool _PointInTriangle3(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& c,
                       const acad::AcGePoint3d& p, double tol);
bool _PointInTriangle2(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& c,
                       const acad::AcGePoint3d& p);
// The absolute shoelace area of p1 p2 p3 (triangle set) or p1 p2 p3 p4.
double _ShoelaceArea(const acad::AcGePoint3d& p1, const acad::AcGePoint3d& p2, const acad::AcGePoint3d& p3,
                     const acad::AcGePoint3d& p4, bool triangle);
// p lies strictly inside: false on an edge or a corner (tolerance 1e-8, or tol).
bool _PointInTriangle2d(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& c,
                        const acad::AcGePoint3d& p);
bool _PointInTriangle2dTol(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& c,
                           const acad::AcGePoint3d& p, double tol);
// The absolute shoelace area of the closed polygon; 0 for fewer than 3 points.
double _PolygonArea2d(const acad::AcGePoint2dArray& points);
// Swaps p1 and p3 when the corners run clockwise seen from +z.
void _TriangleOrientUp(acad::AcGePoint3d& p1, acad::AcGePoint3d& p2, acad::AcGePoint3d& p3);
// The foot of the perpendicular from r on the plan line through p and q; false,
// and out untouched, when p and q coincide in plan.
bool _PerpendicularPoint2d(const acad::AcGePoint3d& p, const acad::AcGePoint3d& q, const acad::AcGePoint3d& r,
                           acad::AcGePoint2d& out);
// The point origin + c u + b v that lies above (or below) the plan point t;
// false and out at the origin when u has no plan part.
bool _PlanePointAt2d(const acad::AcGePoint3d& origin, const acad::AcGeVector3d& u, const acad::AcGeVector3d& v,
                     const acad::AcGePoint3d& t, acad::AcGePoint3d& out);
// The unit plan direction of steepest slope of the plane through a, b, p (x and
// y) and the height change per unit of plan length along it (z). For corners
// in counter-clockwise order it points downhill and z is negative. Collinear
// corners give non-finite values.
acad::AcGeVector3d& _TriangleSlopeDir(acad::AcGeVector3d& out, const acad::AcGePoint3d& a,
                                      const acad::AcGePoint3d& b, const acad::AcGePoint3d& p);
// The slope in percent, positive downhill for counter-clockwise corners;
// cSlopeOfHorizontalPlane for a horizontal plane.
double _TriangleSlopePercent(const acad::AcGePoint3d& a, const acad::AcGePoint3d& b, const acad::AcGePoint3d& p);

// --- Transformation matrices (the matrix behind a TTransMatHandle) ----------

// A new identity matrix; null when it cannot be allocated.
acad::AcGeMatrix3d* _TransMatCreate();
// Deletes the matrix and nulls the pointer; a null pointer value does nothing.
void _TransMatFree(acad::AcGeMatrix3d** matrix);
void _TransMatSetOrtho(acad::AcGeMatrix3d* matrix, const acad::AcGePoint3d& origin, const acad::AcGeVector3d& x,
                       const acad::AcGeVector3d& y, const acad::AcGeVector3d& z);
// The scaling by the three factors about the matrix's origin (its translation
// part); everything else the matrix held is discarded.
void _TransMatScale(acad::AcGeMatrix3d* matrix, const double factors[3]);
// Replaces the translation column and keeps the rest.
void _TransMatTranslate(acad::AcGeMatrix3d* matrix, const acad::AcGeVector3d& offset);
// False, and the matrix unchanged, when its linear part cannot be inverted:
// |det A| <= 1e-12 |a0| |a1| |a2| for the columns a0, a1, a2 of A. The test is
// relative, so a uniform scaling by 0.001 still inverts.
bool _TransMatInvert(acad::AcGeMatrix3d* matrix);
void _TransMatLoadIdentity(acad::AcGeMatrix3d* matrix);
// out = v, turned and scaled by the matrix when apply is set (no translation).
acad::AcGeVector3d& _TransMatMultVec(acad::AcGeVector3d& out, const acad::AcGeMatrix3d* matrix,
                                     const acad::AcGeVector3d& v, bool apply);
// The rotation by the angle in radians about the matrix's z axis through its
// origin; scale and translation it held are not kept.
void _TransMatRotateZ(acad::AcGeMatrix3d* matrix, double angle);

// --- Viewport mapping -------------------------------------------------------

// A point of the viewport's display plane in world x and y, and back. A null
// viewport maps every point to itself.
acad::AcGePoint2d& _ViewportDcsToWcs(acad::AcGePoint2d& out, const acad::AcDbViewport* viewport,
                                     const acad::AcGePoint2d& p);
acad::AcGePoint2d& _ViewportWcsToDcs(acad::AcGePoint2d& out, const acad::AcDbViewport* viewport,
                                     const acad::AcGePoint2d& p);

// Object transformation, curve points and planar polygon tests.
#pragma once

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
class AcDbObjectId;
}  // namespace acad

// The object x axis of a plane by its normal, by the arbitrary-axis rule of
// the drawing format: Y x N when N lies within 1/64 of the world z axis in x
// and y, Z x N otherwise, made unit. Arc angles are measured from it.
acad::AcGeVector3d _ArbitraryAxisX(const acad::AcGeVector3d& normal);
// N x the x axis, made unit.
acad::AcGeVector3d _ArbitraryAxisY(const acad::AcGeVector3d& normal);

// Polygons below are closed when their last point leaves the first by 1e-8 or
// more in x or y; the caller's list is not changed.
//
// Inside by crossings: the ray towards beyond the box's upper corner and,
// when that count is odd, the one beyond its lower corner must both cross an
// odd number of distinct points. False for 3 points or fewer after closing.
bool _PointInPolygon2d(const acad::AcGePoint2d& point, const acad::AcGePoint2dArray& polygon);
// On an edge within 1e-8 by | |a - p| + |b - p| - |a - b| |; the closing edge
// only when asked. False for fewer than 2 points.
bool _PointOnPolygon2d(const acad::AcGePoint2d& point, const acad::AcGePoint2dArray& polygon, bool close);
// No edge meets the segment in exactly one point other than its ends (within
// 1e-8 in x and y). False for fewer than 4 points after closing.
bool _SegmentInPolygon2d(const acad::AcGePoint3d& a, const acad::AcGePoint2d& b,
                         const acad::AcGePoint2dArray& polygon);
// The one point where two lines meet: mode 0 on both segments, 1 the first
// extended, 2 the second, 3 both. False for parallel lines and no meeting.
bool _LineIntersect(const acad::AcGePoint3d& a1, const acad::AcGePoint3d& a2, const acad::AcGePoint3d& b1,
                    const acad::AcGePoint3d& b2, int mode, acad::AcGePoint3d& point);
bool _LineIntersect2d(const acad::AcGePoint2d& a1, const acad::AcGePoint2d& a2, const acad::AcGePoint2d& b1,
                      const acad::AcGePoint2d& b2, int mode, acad::AcGePoint2d& point);
// The centre of the circle through the three points; the midpoint of start
// and middle when start and end coincide; false for collinear points.
bool _ArcCenterFrom3Points(const acad::AcGePoint3d& start, const acad::AcGePoint3d& middle,
                           const acad::AcGePoint3d& end, acad::AcGePoint3d& center);

// Moved, turned or scaled by kind: ellipses, arcs and circles, texts, 2D and
// light-weight polylines and lines by their own transformations, any other
// entity by the host's (raised to write for it), a group by its members with
// its areas replaced by their boundary objects. False for null and other
// objects. The flag only passes on to the members of a group.
bool _ObjectTransformEnt(acad::AcDbObject* object, const acad::AcGeMatrix3d& matrix, bool flag);
// No redraw; false when the object does not open.
bool _ObjectTransform(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix,
                      bool flag);
// The point at the fraction of the length: along an area's outline (no
// closing segment; out unchanged for a ratio outside 0 to 1) or a curve.
// False for other kinds and an area without points.
bool _ObjectGetRatPointEnt(const acad::AcDbObject* object, double ratio, acad::AcGePoint3d& point);
bool _ObjectGetRatPoint(acad::AcDbDatabase* database, acad::AcDbObjectId id, double ratio, acad::AcGePoint3d& point);
// The fraction of the curve's parameter range at a point on it; false off
// the curve and for other kinds.
bool _ObjectGetRatio(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGePoint3d& point,
                     double& ratio);

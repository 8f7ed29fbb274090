// The loop geometry of a hatch for the geo-transformation, which takes a hatch
// that is not associative apart, transforms its loops and builds them again:
// polyline loops as vertices and bulges, other loops as copies of their edge
// curves; and the repair of an edge loop whose pieces no longer meet after
// the transformation. Host main thread only.
#pragma once

#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcDbHatch;
class AcGePoint2d;
}  // namespace acad

// Edge types of an edge loop, as the host numbers them.
enum THatchEdgeType { kHatchEdgeLine = 1, kHatchEdgeCircArc = 2, kHatchEdgeEllipArc = 3, kHatchEdgeSpline = 4 };

// False, with both outputs empty, for null and a loop that is no polyline loop.
bool _HatchGetPolylineLoop(const acad::AcDbHatch* hatch, int loop, acad::AcGePoint2dArray& vertices,
                           acad::AcGeDoubleArray& bulges);
// The loop's line segments, circular and elliptic arcs and splines as new
// curves the caller deletes (AcGeCurve2d pointers), with their types; edges of
// other types are left out. Both empty for null, a polyline loop or a loop the
// host refuses.
void _HatchGetEdgeLoop(const acad::AcDbHatch* hatch, int loop, acad::AcGeVoidPointerArray& edges,
                       acad::AcGeIntArray& types);
// Start and end of a line, arc or elliptic arc; a spline's first and last
// control points; nothing for another type.
void _EdgeGetEndPoints(const void* edge, int type, acad::AcGePoint2d& start, acad::AcGePoint2d& end);
// Drops line edges of zero length and bridges each open end with a line to the
// nearest open end of another edge, placed behind the edge it starts from.
// Points meet within 1e-8 (the host's global tolerance is set for the time of
// the call and restored). Arrays of different lengths are left as they are.
void _HatchCloseLoopGaps(acad::AcGeVoidPointerArray& edges, acad::AcGeIntArray& types);

// Curved boundaries as plain point lists: straight and bulged polyline
// segments, closed bulge loops and 2D curves sampled in the xy plane (z = 0;
// only the ends of a straight segment keep their z), the pieces joined into
// one chain; and the defining points of splines, read and written.
#pragma once

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcDbObject;
class AcGeCurve2d;
class AcGeNurbCurve2d;
class AcGeSplineEnt2d;
}  // namespace acad

// The hatch edge types the sampler knows; a spline is sampled with a fixed
// count, any other type with its two ends.
enum TCurve2dType { kCurve2dLine = 1, kCurve2dCircArc = 2, kCurve2dEllipArc = 3, kCurve2dSpline = 4 };

// Arcs get as many points as keep the chord within 0.01 drawing units of the
// arc (the step θ with r (1 − cos θ) = 0.01), at least 2; a null curve
// appends nothing.
void _GetCurve2dPoints(const acad::AcGeCurve2d* curve, int type, acad::AcGePoint3dArray& chain);
// The sample counts of that rule, for curves sampled elsewhere: an arc of
// the radius sweeping the angle (degrees), at least 2; a spline's fixed count.
int _GetArcSampleCount(double radius, double sweep);
int _GetSplineSampleCount();
// One polyline segment from start to end: nothing when the two are equal, the
// ends for a bulge of zero, the samples of the arc otherwise.
void _GetBulgeSegmentPoints(const acad::AcGePoint3d& start, const acad::AcGePoint3d& end, double bulge,
                            acad::AcGePoint3dArray& chain);
// The vertices as a closed loop, bulge i on the segment from vertex i (0 where
// the list is short). Both lists are consumed.
void _GetBulgeLoopPoints(acad::AcGePoint2dArray& vertices, acad::AcGeDoubleArray& bulges,
                         acad::AcGePoint3dArray& chain);
// Joins the piece end to end onto the chain: the chain is turned when only its
// first point meets the piece, the piece when its last point meets the
// chain's end, and a point equal in x and y to the chain's end is not
// repeated. Pieces that do not touch are appended. The piece is consumed.
void _AppendPointChain(acad::AcGePoint3dArray& piece, acad::AcGePoint3dArray& chain);

// The curve's control points in place of the list's contents; their count, 0
// for a null curve.
int _GetNurbCurve2dControlPoints(const acad::AcGeNurbCurve2d* curve, acad::AcGePoint2dArray& points);
// A spline's fit points when it has fit data, its control points otherwise,
// appended; the chain's count afterwards. Nothing for another object.
int _GetSplinePoints(const acad::AcDbObject* spline, acad::AcGePoint3dArray& chain);
// Control point i becomes point i, for the points the curve has room for;
// false for a null curve. The points are consumed.
bool _SetSplineEnt2dControlPoints(acad::AcGeSplineEnt2d* curve, acad::AcGePoint2dArray& points);
// The spline's fit points (with fit data) or control points replaced by the
// points, one for one, all else kept; false and the spline unchanged when the
// host refuses. The points are consumed.
bool _ObjectSetSpline(acad::AcDbObject* spline, acad::AcGePoint3dArray& points);

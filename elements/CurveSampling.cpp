/*
 * Reduces lines, arcs, elliptical arcs and splines to points and strings the pieces into one
 * chain; it also reads and replaces the defining points of splines. A bulged segment becomes an
 * arc, gets its sample count from sampleCount and passes as a piece to _AppendPointChain, which
 * settles the direction and drops repeated joints. _GetSplinePoints appends directly, without that
 * joining. Pieces, loop vertices and new spline points are emptied by the function that takes
 * them, so a caller who needs them later must keep a copy.
 */
#include "elements/CurveSampling.h"

#include <algorithm>
#include <cmath>

#include "dbopen/AcadOpenObj.h"
#include "elements/Arc.h"
#include "elements/CurveFrame.h"
#include "elements/Ellipse.h"
#include "elements/GeometryMath.h"
#include "platform/acad/DbSpline.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"

using namespace acad;

namespace {

const wchar_t kSetSpline[] = L"_ObjectSetSpline";

// The largest sagitta of a sampled arc, the step of an arc without radius,
// the samples of a spline and the least of any curve.
constexpr double kSagitta = 0.01;
constexpr double kPointlessStep = 9.0;
constexpr int kSplineSamples = 40;
constexpr int kMinimumSamples = 2;

// The samples of an arc of radius r sweeping the angle (degrees).
int arcSamples(double radius, double sweep) {
  // Radius 10 gives a cosine of 0.999 and a step of about 2.56 degrees, so a sweep of 90 needs 36
  // samples. For a radius of zero the quotient is unusable, which is why both uses below test the
  // radius first.
  const double cosine = 1.0 - kSagitta / radius;
  // Below half the sagitta in radius the step has no angle.
  if (!_ValIsZero(radius) && cosine < -1.0) return kMinimumSamples;
  const double step = _ValIsZero(radius) ? kPointlessStep : ElementFrame::ToDegrees(std::acos(cosine));
  // With a very large radius the cosine runs into 1 and the step vanishes; dividing by it must be
  // avoided. The 0 returned here, like a negative count from a negative sweep, is raised to two
  // samples by the callers.
  if (_ValIsZero(step)) return 0;
  return static_cast<int>(std::ceil(sweep / step));
}

// The type is the caller's word, so isKindOf confirms the class before each cast; a mismatch
// yields 0. An elliptical arc is counted like a circle whose radius is the length of its axis.
int sampleCount(const AcGeCurve2d& curve, int type) {
  AcGePoint3d center;
  AcGeVector3d normal, axis;
  switch (type) {
    case kCurve2dLine:
      return 2;
    case kCurve2dCircArc: {
      double sweep = 0.0;
      if (!curve.isKindOf(AcGe::kCircArc2d) ||
          !_ObjectGetArc2d(static_cast<const AcGeCircArc2d*>(&curve), center, normal, axis, sweep))
        return 0;
      return arcSamples(axis.length(), sweep);
    }
    case kCurve2dEllipArc: {
      double minor = 0.0, start = 0.0, end = 0.0;
      if (!curve.isKindOf(AcGe::kEllipArc2d) ||
          !_ObjectGetEllipse2d(static_cast<const AcGeEllipArc2d*>(&curve), center, normal, axis, minor, start, end))
        return 0;
      return arcSamples(axis.length(), std::fabs(end - start));
    }
    case kCurve2dSpline:
      return kSplineSamples;
    default:
      return 0;
  }
}

// Heights are ignored, so ends that differ in z alone count as touching.
bool samePlanPoint(const AcGePoint3d& a, const AcGePoint3d& b) {
  return _ValIsEqual(a.x, b.x) && _ValIsEqual(a.y, b.y);
}

}  // namespace

void _GetCurve2dPoints(const AcGeCurve2d* curve, int type, AcGePoint3dArray& chain) {
  if (!curve) return;
  int count = sampleCount(*curve, type);
  // An unknown type, a failed reading or a tiny arc arrives here with less than two and is reduced
  // to the curve's two ends.
  if (count < kMinimumSamples) count = kMinimumSamples;
  AcGePoint2dArray samples;
  curve->getSamplePoints(count, samples);
  AcGePoint3dArray piece;
  for (int i = 0; i < samples.length(); ++i) piece.append(AcGePoint3d(samples[i].x, samples[i].y, 0.0));
  _AppendPointChain(piece, chain);
}

int _GetArcSampleCount(double radius, double sweep) { return std::max(arcSamples(radius, sweep), kMinimumSamples); }

int _GetSplineSampleCount() { return kSplineSamples; }

void _GetBulgeSegmentPoints(const AcGePoint3d& start, const AcGePoint3d& end, double bulge, AcGePoint3dArray& chain) {
  // This test includes z, unlike the joining. A straight segment from (0,0,0) to (0,0,5) passes
  // it, yet _AppendPointChain then drops its second point as a repetition.
  if (start.isEqualTo(end)) return;
  if (_ValIsZero(bulge)) {
    AcGePoint3dArray piece;
    piece.append(start);
    piece.append(end);
    _AppendPointChain(piece, chain);
    return;
  }
  // The host's bulge arc runs counter-clockwise; a clockwise segment is
  // turned so that its samples run from start to end.
  AcGeCircArc2d arc(AcGePoint2d(start.x, start.y), AcGePoint2d(end.x, end.y), bulge, true);
  if (bulge < 0.0) arc.reverseParam();
  // From (0,0) to (2,0) a bulge of 1 is a half circle of radius 1: the step is about 8.11 degrees,
  // which makes 23 samples.
  _GetCurve2dPoints(&arc, kCurve2dCircArc, chain);
}

void _GetBulgeLoopPoints(AcGePoint2dArray& vertices, AcGeDoubleArray& bulges, AcGePoint3dArray& chain) {
  const int count = vertices.length();
  for (int i = 0; i < count; ++i) {
    const AcGePoint2d& from = vertices[i];
    // The modulo leads the last segment back to vertex 0. A unit square on an empty chain
    // therefore gives five points, the first repeated at the end; if the list already repeats its
    // first vertex, the closing segment has equal ends and adds nothing.
    const AcGePoint2d& to = vertices[(i + 1) % count];
    _GetBulgeSegmentPoints(AcGePoint3d(from.x, from.y, 0.0), AcGePoint3d(to.x, to.y, 0.0),
                           i < bulges.length() ? bulges[i] : 0.0, chain);
  }
  vertices.removeAll();
  bulges.removeAll();
}

void _AppendPointChain(AcGePoint3dArray& piece, AcGePoint3dArray& chain) {
  if (piece.isEmpty()) return;
  if (!chain.isEmpty()) {
    const AcGePoint3d& first = piece.first();
    const AcGePoint3d& last = piece.last();
    // The chain is turned before the piece is tested, because that test needs the chain's final
    // end. Chain A, B with piece C, A becomes B, A; the piece then turns to A, C and the result is
    // B, A, C.
    if (!samePlanPoint(chain.last(), first) && !samePlanPoint(chain.last(), last) &&
        (samePlanPoint(chain.first(), first) || samePlanPoint(chain.first(), last)))
      chain.reverse();
    if (samePlanPoint(chain.last(), piece.last())) piece.reverse();
  }
  // The comparison is with the point just appended, so repetitions inside the piece vanish as
  // well.
  for (int i = 0; i < piece.length(); ++i)
    if (chain.isEmpty() || !samePlanPoint(chain.last(), piece[i])) chain.append(piece[i]);
  piece.removeAll();
}

int _GetNurbCurve2dControlPoints(const AcGeNurbCurve2d* curve, AcGePoint2dArray& points) {
  // Cleared before the null test, so that a null curve does not leave old points behind.
  points.removeAll();
  if (!curve) return 0;
  int degree = 0;
  bool rational = false, periodic = false;
  AcGeKnotVector knots;
  AcGeDoubleArray weights;
  curve->getDefinitionData(degree, rational, periodic, knots, points, weights);
  return points.length();
}

int _GetSplinePoints(const AcDbObject* object, AcGePoint3dArray& chain) {
  const auto* spline = AcRxObject::cast<AcDbSpline>(object);
  if (!spline) return chain.length();
  const bool fit = spline->hasFitData();
  const int count = fit ? spline->numFitPoints() : spline->numControlPoints();
  for (int i = 0; i < count; ++i) {
    AcGePoint3d point;
    // A point the host refuses is skipped, so the chain may grow by fewer than count.
    if ((fit ? spline->getFitPointAt(i, point) : spline->getControlPointAt(i, point)) == eOk) chain.append(point);
  }
  return chain.length();
}

bool _SetSplineEnt2dControlPoints(AcGeSplineEnt2d* curve, AcGePoint2dArray& points) {
  const bool given = curve != nullptr;
  if (curve) {
    // Surplus points are ignored, and control points beyond the list keep their place.
    const int count = std::min(points.length(), curve->numControlPoints());
    for (int i = 0; i < count; ++i) curve->setControlPointAt(i, points[i]);
  }
  points.removeAll();
  return given;
}

bool _ObjectSetSpline(AcDbObject* object, AcGePoint3dArray& points) {
  auto* spline = AcRxObject::cast<AcDbSpline>(object);
  bool written = false;
  if (spline) {
    TAcadWriteSwitch write(spline, kSetSpline, kSetSpline);
    if (!write.Ok()) {
      points.removeAll();
      return false;
    }
    if (spline->hasFitData()) {
      AcGePoint3dArray fitPoints;
      int degree = 0;
      double tolerance = 0.0;
      bool tangents = false;
      AcGeVector3d startTangent, endTangent;
      // The setter takes the whole definition, so degree, tolerance and tangents are read first
      // and handed back. If the reading fails, nothing is written.
      written = spline->getFitData(fitPoints, degree, tolerance, tangents, startTangent, endTangent) == eOk &&
                spline->setFitData(points, degree, tolerance, startTangent, endTangent) == eOk;
    } else {
      int degree = 0;
      bool rational = false, closed = false, periodic = false;
      AcGePoint3dArray controlPoints;
      AcGeDoubleArray knots, weights;
      double pointTolerance = 0.0, knotTolerance = 0.0;
      // Knots and weights go back unchanged and fit only the old number of control points: a cubic
      // with 6 points has 10 knots.
      written = spline->getNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, pointTolerance,
                                     knotTolerance) == eOk &&
                spline->setNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTolerance,
                                     knotTolerance) == eOk;
    }
  }
  points.removeAll();
  return written;
}

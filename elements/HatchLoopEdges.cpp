/*
 * Reads hatch loops as polylines or as edge curves, and closes gaps between edge curves with
 * straight lines. Edges travel as untyped pointers, with their type codes at the same index of a
 * second array, so both arrays must change together. The caller owns the edges it receives;
 * closing a loop deletes some of them and adds new ones in the same arrays. Gap closing first
 * links ends that coincide, then joins open ends to the nearest open end of another edge.
 */
#include "elements/HatchLoopEdges.h"

#include <vector>

#include "elements/GeometryMath.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"

using namespace acad;

namespace {

// Sets the global equal-point tolerance and puts the old value back on every
// way out.
class TPointToleranceScope {
 public:
  explicit TPointToleranceScope(double tolerance) : saved_(AcGeContext::gTol.equalPoint()) {
    AcGeContext::gTol.setEqualPoint(tolerance);
  }
  ~TPointToleranceScope() { AcGeContext::gTol.setEqualPoint(saved_); }
  // A copy would put the saved value back a second time, at the end of its own life.
  TPointToleranceScope(const TPointToleranceScope&) = delete;
  TPointToleranceScope& operator=(const TPointToleranceScope&) = delete;

 private:
  double saved_;
};

const AcGeCurve2d* curveOf(const void* edge) { return static_cast<const AcGeCurve2d*>(edge); }

bool isZeroLengthLine(const void* edge, int type) {
  if (type != kHatchEdgeLine) return false;
  const auto* line = dynamic_cast<const AcGeLineSeg2d*>(curveOf(edge));
  return line && line->startPoint().isEqualTo(line->endPoint());
}

// An end counts as linked when it coincides with an end of another edge or a bridge has been drawn
// to it.
struct TEdgeEnds {
  AcGePoint2d start, end;
  bool startLinked = false, endLinked = false;
};

// Marks both sides of each coincidence it finds, and leaves a record as soon as both its ends are
// linked.
void link(std::vector<TEdgeEnds>& records) {
  const size_t n = records.size();
  for (size_t i = 0; i < n; ++i) {
    TEdgeEnds& r = records[i];
    for (size_t j = 0; j < n && !(r.startLinked && r.endLinked); ++j) {
      // An edge is not compared with itself, so the equal ends of a closed curve do not link each
      // other.
      if (j == i) continue;
      TEdgeEnds& other = records[j];
      if (r.start.isEqualTo(other.start)) r.startLinked = other.startLinked = true;
      if (r.start.isEqualTo(other.end)) r.startLinked = other.endLinked = true;
      if (r.end.isEqualTo(other.start)) r.endLinked = other.startLinked = true;
      if (r.end.isEqualTo(other.end)) r.endLinked = other.endLinked = true;
    }
  }
}

// The nearest open end of another record, seen from the point.
struct TCandidate {
  // Larger than any real distance, so the first open end considered is taken.
  double distance = 1e99;
  TEdgeEnds* record = nullptr;
  bool atStart = false;
  AcGePoint2d point;
  void consider(const AcGePoint2d& from, TEdgeEnds& other, bool otherStart) {
    const AcGePoint2d& to = otherStart ? other.start : other.end;
    const double d = from.distanceTo(to);
    // Strictly less, so of two ends equally far away the first one considered stays.
    if (d < distance) {
      distance = d;
      record = &other;
      atStart = otherStart;
      point = to;
    }
  }
  // Needs a record, so callers test for null first.
  void markLinked() const {
    if (atStart)
      record->startLinked = true;
    else
      record->endLinked = true;
  }
};

}  // namespace

bool _HatchGetPolylineLoop(const AcDbHatch* hatch, int loop, AcGePoint2dArray& vertices, AcGeDoubleArray& bulges) {
  // Emptied before any check, so a null hatch or a loop of another kind leaves none of the
  // caller's old values behind.
  vertices.setLogicalLength(0);
  bulges.setLogicalLength(0);
  if (!hatch || !(hatch->loopTypeAt(loop) & AcDbHatch::kPolyline)) return false;
  int type = 0;
  return hatch->getLoopAt(loop, type, vertices, bulges) == eOk;
}

void _HatchGetEdgeLoop(const AcDbHatch* hatch, int loop, AcGeVoidPointerArray& edges, AcGeIntArray& types) {
  edges.setLogicalLength(0);
  types.setLogicalLength(0);
  if (!hatch || (hatch->loopTypeAt(loop) & AcDbHatch::kPolyline)) return;
  AcGeVoidPointerArray hostEdges;
  AcGeIntArray hostTypes;
  int loopType = 0;
  if (hatch->getLoopAt(loop, loopType, hostEdges, hostTypes) != eOk) return;
  // The host's edges are copies already: those of a known type are handed on.
  for (int i = 0; i < hostEdges.length(); ++i) {
    const int type = i < hostTypes.length() ? hostTypes[i] : 0;
    if (type >= kHatchEdgeLine && type <= kHatchEdgeSpline) {
      edges.append(hostEdges[i]);
      types.append(type);
    } else {
      // An edge that is not handed on has no other owner. It is cast back to the curve class
      // because deleting through a void pointer is undefined.
      delete static_cast<AcGeCurve2d*>(hostEdges[i]);
    }
  }
}

// Start and end keep the values passed in when the edge is null, its class does not match the
// type, or a spline has no control points.
void _EdgeGetEndPoints(const void* edge, int type, AcGePoint2d& start, AcGePoint2d& end) {
  const AcGeCurve2d* curve = curveOf(edge);
  if (!curve) return;
  switch (type) {
    case kHatchEdgeLine:
      if (const auto* line = dynamic_cast<const AcGeLineSeg2d*>(curve)) {
        start = line->startPoint();
        end = line->endPoint();
      }
      break;
    case kHatchEdgeCircArc:
      if (const auto* arc = dynamic_cast<const AcGeCircArc2d*>(curve)) {
        start = arc->startPoint();
        end = arc->endPoint();
      }
      break;
    case kHatchEdgeEllipArc:
      if (const auto* arc = dynamic_cast<const AcGeEllipArc2d*>(curve)) {
        start = arc->startPoint();
        end = arc->endPoint();
      }
      break;
    case kHatchEdgeSpline:
      if (const auto* spline = dynamic_cast<const AcGeNurbCurve2d*>(curve); spline && spline->numControlPoints() > 0) {
        // For a spline the first and last control points are taken as its ends.
        start = spline->controlPointAt(0);
        end = spline->controlPointAt(spline->numControlPoints() - 1);
      }
      break;
    default:
      break;
  }
}

void _HatchCloseLoopGaps(AcGeVoidPointerArray& edges, AcGeIntArray& types) {
  // Arrays of different lengths are left untouched, since edge and type are matched by index.
  if (edges.length() != types.length()) return;
  for (int i = 0; i < edges.length();) {
    // This pass runs before the tolerance below is set, so the global tolerance in force at the
    // call decides what has zero length.
    if (isZeroLengthLine(edges[i], types[i])) {
      delete static_cast<AcGeCurve2d*>(edges[i]);
      edges.removeAt(i);
      types.removeAt(i);
    } else {
      ++i;
    }
  }
  const TPointToleranceScope tolerance(1e-8);
  // Sized once and not changed afterwards, so the record pointers held by the candidates stay
  // valid while edges are inserted.
  std::vector<TEdgeEnds> records(static_cast<size_t>(edges.length()));
  for (int i = 0; i < edges.length(); ++i) _EdgeGetEndPoints(edges[i], types[i], records[i].start, records[i].end);
  link(records);
  const int n = static_cast<int>(records.size());
  // One counter serves the records and the insertion into the edge arrays: a
  // bridge lands behind the edge at the counter and moves the counter on.
  for (int p = 0; p < n; ++p) {
    TEdgeEnds& r = records[static_cast<size_t>(p)];
    if (r.startLinked && r.endLinked) continue;
    TCandidate nearStart, nearEnd;
    for (int j = 0; j < n; ++j) {
      if (j == p) continue;
      TEdgeEnds& other = records[static_cast<size_t>(j)];
      // A nearest end at distance zero cannot be bettered, so the search for this side stops
      // there.
      if (!r.startLinked && !_ValIsZero(nearStart.distance)) {
        if (!other.startLinked) nearStart.consider(r.start, other, true);
        if (!other.endLinked) nearStart.consider(r.start, other, false);
      }
      if (!r.endLinked && !_ValIsZero(nearEnd.distance)) {
        if (!other.startLinked) nearEnd.consider(r.end, other, true);
        if (!other.endLinked) nearEnd.consider(r.end, other, false);
      }
      if (_ValIsZero(nearStart.distance) && _ValIsZero(nearEnd.distance)) break;
    }
    const auto bridge = [&](const AcGePoint2d& from, const TCandidate& to) {
      // Marks the far end as linked, so that searches for later records pass it over.
      to.markLinked();
      ++p;
      // For lines (0,0)-(10,0) and (10,1)-(0,0), the open end (10,0) finds (10,1) at distance 1,
      // and the line between them goes in at index 1.
      edges.insertAt(p, new AcGeLineSeg2d(from, to.point));
      types.insertAt(p, kHatchEdgeLine);
    };
    // No bridge is drawn when the nearest end lies at distance zero or no other record has an open
    // end.
    if (!r.startLinked && !_ValIsZero(nearStart.distance) && nearStart.record) {
      r.startLinked = true;
      bridge(r.start, nearStart);
    }
    if (!r.endLinked && !_ValIsZero(nearEnd.distance) && nearEnd.record) {
      r.endLinked = true;
      bridge(r.end, nearEnd);
    }
  }
}

/*
 * Traces the way downhill from a start point, triangle by triangle. The constructor runs compute,
 * which picks a first triangle by trial steps and then repeats step until nothing lower is
 * reached; the getters only read the stored result. Each step asks the terrain access for the
 * triangles around a corner or across an edge and hands on both the next point and the triangle to
 * go on in. Last, the triangles around the end decide whether the path ran out at the boundary,
 * which makes it invalid.
 */
#include "terrain/FlowPath.h"

#include <algorithm>
#include <cmath>

#include "elements/GeometryMath.h"
#include "elements/ObjectTransform.h"

using acad::AcGePoint3d;
using acad::AcGePoint3dArray;
using acad::AcGeVector3d;

namespace {

// Height differences within this bound count as level, and a move within it counts as no move.
constexpr double kTol = 1e-6;

AcGeVector3d asVector(const AcGePoint3d& p) { return {p.x, p.y, p.z}; }

bool sameCorner(const AcGePoint3d& a, const AcGePoint3d& b) {
  const double q[3] = {b.x, b.y, b.z};
  return _Vec3EqualVec(asVector(a), q);
}

bool lowerThan(const AcGePoint3d& p, const AcGePoint3d& than) { return _ValIsLessTol(p.z, than.z, kTol); }

AcGeVector3d descentOf(const TDgmTriangle& t) {
  AcGeVector3d d;
  _TriangleSlopeDir(d, t.c1, t.c2, t.c3);
  return d;
}

bool hasLowerCorner(const TDgmTriangle& t, const AcGePoint3d& p) {
  return lowerThan(t.c1, p) || lowerThan(t.c2, p) || lowerThan(t.c3, p);
}

}  // namespace

AcGePoint3dArray flowEdgeCrossings(const TDgmTriangle& t, const AcGePoint3d& p, const AcGeVector3d& d) {
  AcGePoint3dArray crossings;
  const double plan = std::hypot(d.x, d.y);
  // A horizontal triangle (or one without area) has no descent line.
  if (!std::isfinite(plan) || !std::isfinite(d.z) || plan < 1e-12) return crossings;
  const double dx = std::max({t.c1.x, t.c2.x, t.c3.x}) - std::min({t.c1.x, t.c2.x, t.c3.x});
  const double dy = std::max({t.c1.y, t.c2.y, t.c3.y}) - std::min({t.c1.y, t.c2.y, t.c3.y});
  const double dz = std::max({t.c1.z, t.c2.z, t.c3.z}) - std::min({t.c1.z, t.c2.z, t.c3.z});
  // Brings the descent to the length of the box diagonal, whatever length d has: a box of 3 by 4
  // by 12 has the diagonal 13, so a d of length 0.5 is scaled by 26. The plan check above keeps
  // the divisor from being zero.
  const double scale = std::sqrt(dx * dx + dy * dy + dz * dz) / std::sqrt(plan * plan + d.z * d.z);
  const AcGePoint3d end(p.x + d.x * scale, p.y + d.y * scale, p.z + d.z * scale);
  const AcGePoint3d* edges[3][2] = {{&t.c1, &t.c2}, {&t.c2, &t.c3}, {&t.c3, &t.c1}};
  for (const auto& edge : edges) {
    AcGePoint3d at;
    if (_LineIntersect(*edge[0], *edge[1], p, end, 3, at) && _PointOnLine3(*edge[0], *edge[1], at))
      crossings.append(at);
  }
  return crossings;
}

// The terrain access is kept as a plain pointer and not deleted here; getDocument still uses it
// after the path is computed.
TFlowPath::TFlowPath(TDgm* dgm, std::int64_t horizonId, const AcGePoint3d& start)
    : start_(start), dgm_(dgm), horizonId_(horizonId) {
  compute();
}

TFlowPath::~TFlowPath() = default;

bool TFlowPath::isValid() const { return points_.length() >= 2 && !boundaryEnd_; }

AcGePoint3dArray TFlowPath::getPoints() const { return isValid() ? points_ : AcGePoint3dArray(); }

double TFlowPath::getLength() const {
  if (!isValid()) return 0;
  double length = 0;
  for (int i = 1; i < points_.length(); ++i) length += _Vec3Dist(points_[i - 1], points_[i]);
  return length;
}

acad::AcApDocument* TFlowPath::getDocument() const { return dgm_ ? dgm_->GetDocument() : nullptr; }

void TFlowPath::compute() {
  points_.setLogicalLength(0);
  points_.append(start_);
  if (!dgm_) return;
  TDgmTriangle triangle;
  if (!findStartTriangle(start_, triangle)) {
    boundaryEnd_ = checkBoundaryEnd();
    return;
  }
  // Every appended point lies lower than the one before by more than 1e-6,
  // so the walk ends without a counter.
  while (step(triangle, points_.last(), points_)) {
  }
  boundaryEnd_ = checkBoundaryEnd();
}

// Moves on by one point: appends it and sets t to the triangle to continue in, or returns false
// with nothing appended. On false t may be left with its corners rearranged.
bool TFlowPath::step(TDgmTriangle& t, const AcGePoint3d& current, AcGePoint3dArray& points) {
  const AcGePoint3d p = current;  // the list may grow under a reference
  // Corners are tested before edges and edges before the inside, since a corner also lies on two
  // edges. An edge whose ends coincide is skipped.
  enum { kNone, kCorner, kEdge12, kEdge23, kEdge31, kInside } where = kNone;
  if (sameCorner(p, t.c1) || sameCorner(p, t.c2) || sameCorner(p, t.c3))
    where = kCorner;
  else if (!sameCorner(t.c1, t.c2) && _PointOnLine3(t.c1, t.c2, p))
    where = kEdge12;
  else if (!sameCorner(t.c2, t.c3) && _PointOnLine3(t.c2, t.c3, p))
    where = kEdge23;
  else if (!sameCorner(t.c3, t.c1) && _PointOnLine3(t.c3, t.c1, p))
    where = kEdge31;
  else if (_PointInTriangle2d(t.c1, t.c2, t.c3, p))
    where = kInside;
  if (where == kNone) return false;

  // Copied before the edge case rearranges t, so exitPoint still gets the whole triangle when
  // there is no neighbour.
  TDgmTriangle next = t;
  AcGePoint3d q = p;
  if (where == kInside) {
    q = exitPoint(t, p);
  } else if (where == kCorner) {
    const TDgmTriangleArray candidates = dgm_->TrianglesAroundVertex(horizonId_, t, p);
    if (!candidates.IsEmpty()) {
      TDgmTriangle chosen;
      if (chooseTriangle(candidates, p, chosen)) {
        next = chosen;
        q = exitPoint(next, p);
      } else {
        // A corner walk: on along an edge to the lowest lower corner around.
        double lowest = p.z;
        for (const TDgmTriangle& c : candidates)
          for (const AcGePoint3d* corner : {&c.c1, &c.c2, &c.c3})
            if (_ValIsLessTol(corner->z, lowest, kTol)) {
              lowest = corner->z;
              q = *corner;
              next = c;
            }
      }
    }
  } else {
    TDgmTriangleArray candidates;
    if (where == kEdge12)
      candidates = dgm_->NeighbourAcrossEdge(horizonId_, t, t.c1, t.c2);
    else if (where == kEdge23)
      candidates = dgm_->NeighbourAcrossEdge(horizonId_, t, t.c2, t.c3);
    else
      candidates = dgm_->NeighbourAcrossEdge(horizonId_, t, t.c3, t.c1);
    // Brings the ends of the edge that holds p into c1 and c2 for the tests below. The neighbours
    // are fetched first because t is no longer the full triangle afterwards.
    if (where == kEdge23) {
      t.c1 = t.c2;
      t.c2 = t.c3;
    } else if (where == kEdge31) {
      t.c2 = t.c3;
    }
    TDgmTriangle chosen;
    if (chooseTriangle(candidates, p, chosen)) {
      next = chosen;
      q = exitPoint(next, p);
    } else if (candidates.IsEmpty()) {
      // With nothing across the edge, the descent can only go on through the current triangle.
      q = exitPoint(next, p);
    } else if (lowerThan(t.c1, p)) {
      // No neighbour takes the flow, so it follows the edge itself to its lower end. On a level
      // edge neither end qualifies, q stays p and the walk stops.
      q = t.c1;
      next = candidates[0];
    } else if (lowerThan(t.c2, p)) {
      q = t.c2;
      next = candidates[0];
    }
  }
  const double pq[3] = {p.x, p.y, p.z};
  if (_Vec3EqualVecTol(asVector(q), pq, kTol)) return false;
  points.append(q);
  t = next;
  return true;
}

// Tries one step in each triangle at the start, on a copy and a scratch list, so that points_
// stays untouched. The deepest drop wins: of -0.2 and -0.5 the second. What is handed back is the
// triangle the trial step ended with, not the one it began in.
bool TFlowPath::findStartTriangle(const AcGePoint3d& start, TDgmTriangle& found) {
  const TDgmTriangleArray triangles = dgm_->TrianglesAtPoint(horizonId_, start);
  double best = 0;
  bool kept = false;
  for (const TDgmTriangle& record : triangles) {
    TDgmTriangle trial = record;
    AcGePoint3dArray scratch;
    scratch.append(start);
    if (!step(trial, start, scratch)) continue;
    const double drop = scratch.last().z - start.z;
    if (_ValIsLessTol(drop, best, kTol)) {
      best = drop;
      found = trial;
      kept = true;
    }
  }
  return kept;
}

// A later candidate replaces the chosen one only if its exit is lower and its slope steeper. From
// height 10, a first exit at 9.5 with 5 percent is not displaced by one at 9.4 with 4 percent.
bool TFlowPath::chooseTriangle(const TDgmTriangleArray& candidates, const AcGePoint3d& p, TDgmTriangle& chosen) {
  double bestHeight = p.z, bestSlope = 0;
  bool any = false;
  for (const TDgmTriangle& c : candidates) {
    if (!hasLowerCorner(c, p)) continue;
    const AcGeVector3d d = descentOf(c);
    const double slope = std::fabs(_TriangleSlopePercent(c.c1, c.c2, c.c3));
    const AcGePoint3dArray crossings = flowEdgeCrossings(c, p, d);
    int first = -1;
    // The descent line runs through p, so p itself can come back as a crossing and is passed over.
    // If nothing else is left, the line does not cross this triangle.
    for (int i = 0; i < crossings.length() && first < 0; ++i)
      if (!_Vec3Equal(asVector(crossings[i]), asVector(p))) first = i;
    if (first < 0) continue;
    const double h = crossings[first].z;
    if (_ValIsLessTol(h, bestHeight, kTol) && _ValIsGreaterTol(slope, bestSlope, kTol)) {
      bestHeight = h;
      bestSlope = slope;
      chosen = c;
      any = true;
    }
  }
  return any;
}

// Returns p itself when no crossing is lower, which step takes as the end of the walk.
AcGePoint3d TFlowPath::exitPoint(const TDgmTriangle& t, const AcGePoint3d& p) {
  const AcGePoint3dArray crossings = flowEdgeCrossings(t, p, descentOf(t));
  AcGePoint3d exit = p;
  for (int i = 0; i < crossings.length(); ++i)
    if (lowerThan(crossings[i], p)) exit = crossings[i];
  return exit;
}

bool TFlowPath::checkBoundaryEnd() {
  if (!dgm_) return true;
  const AcGePoint3d end = points_.last();
  const TDgmTriangleArray around = dgm_->TrianglesAtPoint(horizonId_, end);
  if (around.GetCount() <= 1) return true;
  // Two triangles sharing an edge enclose a point within that edge, but they cannot close a fan
  // around a corner.
  if (around.GetCount() == 2) return TDgm::IsTriangleCorner(around[0], end);
  // The fan around the end is closed when every corner of it is shared.
  std::vector<std::pair<AcGePoint3d, int>> counts;
  // Four triangles closed around the end count each outer corner twice and the end four times. In
  // an open fan of four, the two outermost corners count once, which marks the boundary.
  for (const TDgmTriangle& t : around)
    for (const AcGePoint3d* corner : {&t.c1, &t.c2, &t.c3}) {
      auto it = std::find_if(counts.begin(), counts.end(),
                             [&](const auto& entry) { return entry.first.isEqualTo(*corner); });
      if (it == counts.end())
        counts.emplace_back(*corner, 1);
      else
        ++it->second;
    }
  return std::any_of(counts.begin(), counts.end(), [](const auto& entry) { return entry.second == 1; });
}

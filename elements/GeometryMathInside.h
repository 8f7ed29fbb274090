// The planar inside test by ray crossings and the pieces it shares with the
// on-edge and segment tests (ObjectTransform.h states their contracts).
//
// A polygon tested again and again (an area filter over many points, the
// terrain analyses) is prepared once: the edges are indexed by the direction
// in which they are seen from each far corner that a ray runs to, so that a
// point looks only at the edges its two rays can meet. The index is kept while
// the same points are passed (their values compared, not their address), and
// a point goes through the same per-edge tests in the same order as without
// it, so the answers do not change.
#pragma once

#include <vector>

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint2d.h"

namespace inside {

// The polygon copied and closed (its last point leaves the first by 1e-8 or
// more in x or y).
std::vector<acad::AcGePoint2d> closedPolygon(const acad::AcGePoint2dArray& polygon);

// p within 1e-8 of the segment a-b by | |a - p| + |b - p| - |a - b| |.
bool onEdge(const acad::AcGePoint2d& a, const acad::AcGePoint2d& b, const acad::AcGePoint2d& p);

// The one point where the segments p-q and a-b meet, on both within the host's
// point tolerance at their ends; none for parallel or collinear segments, as
// the host answers for two lines.
bool segmentsMeet(const acad::AcGePoint2d& p, const acad::AcGePoint2d& q, const acad::AcGePoint2d& a,
                  const acad::AcGePoint2d& b, acad::AcGePoint2d& at);

// The inside test over every edge, without the index: what the index must
// answer alike.
bool pointInPolygonByAllEdges(const acad::AcGePoint2d& point, const acad::AcGePoint2dArray& polygon);

}  // namespace inside

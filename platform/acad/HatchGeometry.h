// Inside the host only: the plane geometry of hatch loops (edges of the four
// kinds, their areas, outlines and images under a map of the plane) shared by
// the hatch and the MPolygon.
#pragma once

#include <memory>
#include <vector>

#include "platform/acad/DbHatch.h"
#include "platform/acad/PlanarGeometry.h"
#include "platform/acad/ge/GeCircArc2d.h"
#include "platform/acad/ge/GeEllipArc2d.h"
#include "platform/acad/ge/GeLineSeg2d.h"
#include "platform/acad/ge/GeNurbCurve2d.h"

namespace acad::detail {

// The edge kind of a 2D curve (AcDbHatch::HatchEdgeType), 0 for none of them.
int edgeType(const AcGeCurve2d& edge);
// A new copy of the edge of that kind; null for a null pointer or an unknown
// kind.
std::unique_ptr<AcGeCurve2d> copyEdge(const void* edge, int type);
AcGePoint2d edgeStart(const AcGeCurve2d& edge);
AcGePoint2d edgeEnd(const AcGeCurve2d& edge);
// The loop as edges (a polyline loop's segments as lines and arcs).
std::vector<std::unique_ptr<AcGeCurve2d>> loopEdges(const HatchLoop& loop);
// ∮ (x dy − y dx) / 2: positive for a counter-clockwise loop.
double signedArea(const HatchLoop& loop);
// Points along the loop, closed (the first point again at the end); arcs every
// few degrees, splines at 64 steps per edge.
std::vector<AcGePoint2d> outline(const HatchLoop& loop);
bool insidePolygon(const std::vector<AcGePoint2d>& polygon, const AcGePoint2d& point);
// How many other loops hold each loop (by a point of it).
std::vector<int> nestingDepths(const std::vector<HatchLoop>& loops);
// The image of the edge under the 2D map (an arc under a map that is no
// similarity becomes an elliptic arc).
std::unique_ptr<AcGeCurve2d> mapEdge(const AcGeCurve2d& edge, const PlanarTransform& map);

}  // namespace acad::detail

// The defining points of one entity as the drawing walk moves them, shared by
// the fixture drawings that compare a run with its peers.
#pragma once

#include <vector>

#include "platform/acad/DbEntity.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace gttest {

// The points that land on their images exactly (to the millimetre), in a
// fixed order per kind; none for a kind the walk does not move point by point.
std::vector<acad::AcGePoint3d> definingPoints(const acad::AcDbEntity* e);

// Solid hatches of the fixtures: polyline loops with bulges and a hole over
// 60 × 40 from the corner, and an edge loop of a line, a circular and an
// elliptic arc, a spline and a line over 45 × 30 from the corner.
acad::AcDbHatch* polylineLoopHatch(const acad::AcGePoint2d& corner);
acad::AcDbHatch* edgeLoopHatch(const acad::AcGePoint2d& corner);

}  // namespace gttest

// Terrain profiles: the heights of a horizon along a polyline's plan outline
// as TDGMPoint records sorted by their position along it.
#pragma once

#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
}
class CADHorData;
class TDgm;
struct TItemList;

// The heights at the polyline's vertices and at every crossing of a segment
// with a triangle edge of the own horizon, in place of what the list held.
// False for a null horizon (the list untouched) and, with the message, for
// fewer than two points or no plan length (the list untouched too).
bool CAD_ElevationsOnPolyline(acad::AcApDocument* document, TDgm* dgm, CADHorData* horizon, TItemList* list,
                              const acad::AcGePoint3dArray& points);

// Inserts {x, y, z, (plan distance from start + before) / length, 1, 1} in
// position order (behind equal positions), unless a record equal in space to
// the point is there.
void CAD_AddElevationPoint(TItemList* list, const acad::AcGePoint3d& point, double length, double before,
                           const acad::AcGePoint3d& start);

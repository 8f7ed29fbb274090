// Filled and hatched areas and their loops.
#pragma once

#include "foundation/qorString.h"

#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
}  // namespace acad

// Brings the associative hatches that hang as persistent reactors on a line or
// polyline (open for read or write) up to date; true when one was evaluated.
bool _EvaluateReactorHatch(acad::AcDbDatabase* database, acad::AcDbObject* object, const qorString& caller);

// The loops of a hatch; 0 for any other entity and null.
int _AreaGetLoopCount(const acad::AcDbEntity* entity);
// The points of one loop of a hatch appended, z = 0: the vertices of a
// polyline loop, the start point of each edge of any other. The number of
// points appended; 0 outside the loops.
int _GetAreaLoopPoints(acad::AcGePoint3dArray& points, const acad::AcDbEntity* entity, int loop);

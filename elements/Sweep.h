// Solids swept along a path or extruded straight: pipes (a circle or ring
// swept along a polyline or between two points), bodies of a cross-section
// the user drew as a group of curves around the origin, and prisms over a
// closed point list.
#pragma once

#include "elements/ObjectParams.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
}

// A disc of the radius, or with a wall thinner than the radius a ring,
// swept along the open path through the points; the first segment sets the
// plane of the section. A radius that is not positive becomes 0.01 without a
// wall. Fewer than two points make nothing.
acad::AcDbObjectId _ObjectSto3dSweep(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3dArray& path,
                                     double radius, double wall, const TObjectParams* params);
// The same from the start point to the end point.
acad::AcDbObjectId _ObjectSto3dPipe(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& start,
                                    const acad::AcGePoint3d& end, double radius, double wall,
                                    const TObjectParams* params);
// The outer profile minus the inner one (null for none), each an object whose
// curves the group functions list, drawn around the origin in the XY plane:
// set across the first path segment at the first point and swept along the
// path. The profiles and their curves are deleted once model space was
// opened, whatever came of the sweep; lines drawn across their gaps stay.
acad::AcDbObjectId _ObjectSto3dSweepProfil(TqorModul owner, acad::AcApDocument* document, acad::AcDbObjectId outer,
                                           acad::AcDbObjectId inner, const acad::AcGePoint3dArray& path,
                                           const TObjectParams* params);
// The closed point list extruded by the height, towards +Z for a positive
// one; a height of zero becomes 0.01.
acad::AcDbObjectId _ObjectSto3dExtrudArea(TqorModul owner, acad::AcApDocument* document,
                                          const acad::AcGePoint3dArray& points, double height,
                                          const TObjectParams* params);

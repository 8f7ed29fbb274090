// Fill polygons: closed outlines of straight segments stored as MPolygons, one
// loop counter-clockwise in a plane parallel to xy at the first point's
// elevation, filled with the solid pattern when asked. An outline that cannot
// become an MPolygon is stored as a closed simple polygon instead.
#pragma once

#include <cstdint>

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
class AcDbMPolygon;
}  // namespace acad

// Two points or fewer are refused with a message and the null id.
acad::AcDbObjectId _ObjectStoFillPolygon(acad::AcDbObjectId& id, TqorModul owner, acad::AcApDocument* document,
                                         const acad::AcGePoint3dArray& points, bool fill, const TObjectParams* params);
// Appends the outline as a new loop, counter-clockwise and closed, and with
// the fill flag gives it the solid pattern; true when the filled hatch could
// be evaluated. Whether an outline runs clockwise is judged by its first three
// points; where those lie on one line, by the signed area of the whole outline
// (an outline without area keeps its order).
bool _FillPolySetLoopAndPara(acad::AcDbMPolygon* polygon, const acad::AcGePoint3dArray& points, bool fill);

// The outline of loop 0 at z = 0 into the emptied list, the fill flag always
// set; the count. Nothing for any other kind.
int _ObjectGetFillPolygon(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3dArray& points,
                          std::uint8_t& fill);
int _ObjectGetFillPolygonEnt(const acad::AcDbEntity* entity, acad::AcGePoint3dArray& points, std::uint8_t& fill);
// Loop 0 replaced by the outline, always filled (the flag is not used).
bool _ObjectSetFillPolygon(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3dArray& points,
                           bool fill);
bool _ObjectSetFillPolygonEnt(acad::AcDbEntity* entity, const acad::AcGePoint3dArray& points, bool fill);

// The bounding box of a drawing object: groups by their members, block
// definitions by a reference at the origin, user objects of pipe-network
// classes by their Civil 3D part, entities by their geometric extents.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/Geometry.h"

namespace acad {
class AcDbDatabase;
class AcDbEntity;
}  // namespace acad

bool _ObjectGetGeomExtents(const acad::AcDbEntity* entity, acad::AcGePoint3d& minimum, acad::AcGePoint3d& maximum);
// Before the host is asked the corners are (1e20, 1e20, 1e20) and
// (-1e20, -1e20, -1e20).
bool _ObjectGetBox(acad::AcDbDatabase* database, acad::AcDbObjectId object, acad::AcGePoint3d& minimum,
                   acad::AcGePoint3d& maximum);
// The union of the boxes of the ids that have one; the array is emptied.
bool _ObjectGetIdListBox(acad::AcDbDatabase* database, acad::AcDbObjectIdArray& ids, acad::AcGePoint3d& minimum,
                         acad::AcGePoint3d& maximum);

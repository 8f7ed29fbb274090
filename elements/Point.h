// Points, on the host's AcDbPoint.
#pragma once

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
}  // namespace acad

// The point keeps the line-type scale of a new host entity; its properties
// follow the append.
acad::AcDbObjectId _ObjectStoPoint(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& position,
                                   const TObjectParams* params);
bool _ObjectGetPoint(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& position);
bool _ObjectGetPointEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& position);
bool _ObjectSetPoint(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& position);
bool _ObjectSetPointEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& position);

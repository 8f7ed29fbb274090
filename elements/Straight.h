// Construction lines, infinite both ways, on the host's AcDbXline ("Straight"
// in the interface): a class of its own beside the ray.
#pragma once

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
}  // namespace acad

// The direction is handed to the host as given; readers give its unit
// direction. A change is closed changed only when it succeeded, and it is not
// redrawn.
acad::AcDbObjectId _ObjectStoStraight(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& base,
                                      const acad::AcGeVector3d& direction, const TObjectParams* params);
bool _ObjectGetStraight(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& base,
                        acad::AcGeVector3d& direction);
bool _ObjectGetStraightEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& base, acad::AcGeVector3d& direction);
bool _ObjectSetStraight(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& base,
                        const acad::AcGeVector3d& direction);
bool _ObjectSetStraightEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& base,
                           const acad::AcGeVector3d& direction);

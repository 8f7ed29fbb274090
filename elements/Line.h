// Lines: the plainest element kind, on the host's AcDbLine.
#pragma once

#include "records/InterfaceRecords.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeMatrix3d.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbEntity;
class AcGeCurve2d;
class AcGeLineSeg2d;
}  // namespace acad

acad::AcDbObjectId _ObjectStoLine(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& start,
                                  const acad::AcGePoint3d& end, const TObjectParams* params);
bool _ObjectGetLine(acad::AcApDocument* document, acad::AcDbObjectId id, acad::AcGePoint3d& start,
                    acad::AcGePoint3d& end);
bool _ObjectGetLineEnt(const acad::AcDbEntity* entity, acad::AcGePoint3d& start, acad::AcGePoint3d& end);
bool _ObjectSetLine(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGePoint3d& start,
                    const acad::AcGePoint3d& end);
// Afterwards, whatever the change gave, the associative hatches the line
// bounds follow it.
bool _ObjectSetLineEnt(acad::AcDbEntity* entity, const acad::AcGePoint3d& start, const acad::AcGePoint3d& end);
bool _ObjectTransformLine(acad::AcApDocument* document, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix);
bool _ObjectTransformLineEnt(acad::AcDbEntity* entity, const acad::AcGeMatrix3d& matrix);

// Straight pieces of 2D boundary geometry, as 3D points with z = 0. The
// reader writes both outputs whenever the curve is given (0 for a point the
// curve lacks) and is true only when it has both; the writer ignores z.
bool _ObjectGetLine2d(const acad::AcGeCurve2d* curve, acad::AcGePoint3d& start, acad::AcGePoint3d& end);
bool _ObjectSetLine2d(acad::AcGeLineSeg2d* segment, const acad::AcGePoint3d& start, const acad::AcGePoint3d& end);

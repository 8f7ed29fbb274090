// Solids lofted through planar cross-sections: shafts and channels between a
// rectangular or circular start and end section (optionally hollow, with the
// hollow parameters of Solid3d.h: wall, start and end plate, open end, open
// start), solids between two closed point lists or two profiles drawn by the
// user, and lattices through a row of quadrilaterals.
#pragma once

#include "elements/ObjectParams.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
}

// A shaft's section: a circle of diameter width in the plane of the normal,
// or a rectangle width × height, its width turned from the X axis onto the
// direction (the normal is not used). The height must be positive for a
// circle too.
// Refused without a word for a size that is not positive or points closer
// than 1e-8.
acad::AcDbObjectId _ObjectSto3dLoft(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& startPoint,
                                    const acad::AcGeVector3d& startNormal, const acad::AcGeVector3d& startDirection,
                                    bool startCircular, double startWidth, double startHeight,
                                    const acad::AcGePoint3d& endPoint, const acad::AcGeVector3d& endNormal,
                                    const acad::AcGeVector3d& endDirection, bool endCircular, double endWidth,
                                    double endHeight, double wall, double startThickness, double endThickness,
                                    bool openEnd, bool openStart, const TObjectParams* params);
acad::AcDbObjectId _ObjectSto3dLoftCircular(TqorModul owner, acad::AcApDocument* document,
                                            const acad::AcGePoint3d& startPoint, const acad::AcGeVector3d& startNormal,
                                            double startDiameter, const acad::AcGePoint3d& endPoint,
                                            const acad::AcGeVector3d& endNormal, double endDiameter, double wall,
                                            double startThickness, double endThickness, bool openEnd, bool openStart,
                                            const TObjectParams* params);
// Between the closed polygons through the two point lists, in place.
acad::AcDbObjectId _ObjectSto3dLoftPoly(TqorModul owner, acad::AcApDocument* document,
                                        const acad::AcGePoint3dArray& startPoints,
                                        const acad::AcGePoint3dArray& endPoints, const TObjectParams* params);
// Between two profiles drawn around the origin in the XY plane (objects whose
// curves the group functions list), set across the direction at the start and
// the end point. The profiles and their curves are deleted once model space
// was opened, whatever came of the loft; lines drawn across gaps stay.
acad::AcDbObjectId _ObjectSto3dLoftProfil(TqorModul owner, acad::AcApDocument* document, acad::AcDbObjectId begin,
                                          acad::AcDbObjectId end, const acad::AcGePoint3d& startPoint,
                                          const acad::AcGePoint3d& endPoint, const TObjectParams* params);
// Through one quadrilateral per index of the four edge lists (each at least
// two points, the first list's count making the sections). Refused whole when
// a section makes no region.
acad::AcDbObjectId _ObjectSto3d4Kantengitter(TqorModul owner, acad::AcApDocument* document,
                                             const acad::AcGePoint3dArray& first, const acad::AcGePoint3dArray& second,
                                             const acad::AcGePoint3dArray& third, const acad::AcGePoint3dArray& fourth,
                                             const TObjectParams* params);

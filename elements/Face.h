// 3D faces: plane triangles and quadrilaterals in world coordinates, drawn by
// the terrain analyses triangle by triangle.
#pragma once

#include "elements/ObjectParams.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
}

// A face through three or four corners in order, every edge visible or none.
// The null id, with a message, for fewer than 3 or more than 4 corners.
acad::AcDbObjectId _ObjectStoFace(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3dArray& points,
                                  const TObjectParams* params, bool edgesVisible);

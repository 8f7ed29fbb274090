// 3D solids: boxes, frustums and spheres, their hollow forms (shafts,
// chambers, pipes with a wall: an outer body minus an inner one), and the
// union and difference of two solids of the drawing.
//
// The hollow parameters, in this order: the wall thickness (a positive one
// makes the body hollow), the bottom and top plate thicknesses, and whether
// the top and the bottom are left open (their plates then do not count).
#pragma once

#include "elements/ObjectParams.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
}

// A box standing on the base point (the centre of its bottom face), its length
// along the direction and its height along the normal. Sizes that are not
// positive become 0.01, and the box is then solid.
acad::AcDbObjectId _ObjectSto3dBox(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& base,
                                   const acad::AcGeVector3d& normal, const acad::AcGeVector3d& direction, double length,
                                   double width, double height, double wall, double bottom, double top, bool openTop,
                                   bool openBottom, const TObjectParams* params);
// An upright frustum on the base point (the centre of its bottom); a top radius
// of 0 makes a cone. Refused without a word for a height or bottom radius that
// is not positive and a negative top radius.
acad::AcDbObjectId _ObjectSto3dFrustum(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& base,
                                       double height, double bottomRadius, double topRadius, double wall, double bottom,
                                       double top, bool openTop, bool openBottom, const TObjectParams* params);
// A radius that is not positive becomes 0.01.
acad::AcDbObjectId _ObjectSto3dSphere(TqorModul owner, acad::AcApDocument* document, const acad::AcGePoint3d& centre,
                                      double radius, const TObjectParams* params);

// The solid minus the tool, and the union of two solids, as a new solid that
// replaces both. A failed operation keeps the first solid and still erases the
// second; a second object that is no 3D solid is never erased.
acad::AcDbObjectId _ObjectSto3dSubtract(TqorModul owner, acad::AcApDocument* document, acad::AcDbObjectId solid,
                                        acad::AcDbObjectId tool, const TObjectParams* params);
acad::AcDbObjectId _ObjectSto3dCombine(TqorModul owner, acad::AcApDocument* document, acad::AcDbObjectId solid,
                                       acad::AcDbObjectId second, const TObjectParams* params);

// A hollow body: the outer solid minus the inner one when both exist (the
// difference replaces them); otherwise the outer solid, which stays solid.
acad::AcDbObjectId _ObjectHollowOut(TqorModul owner, acad::AcApDocument* document, acad::AcDbObjectId outer,
                                    acad::AcDbObjectId inner, const TObjectParams* params);

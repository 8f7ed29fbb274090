// Region elements, and the closing of a profile drawn by the user as loose
// curves, which the profile lofts and sweeps take as their cross-section.
#pragma once

#include <memory>

#include "elements/ObjectParams.h"
#include "foundation/qorModulCodes.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GeArrays.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbRegion;
}  // namespace acad
class qorString;

// The region of the first closed loop of the drawing curves; ids that do not
// open are passed over. No line-type scale, no redraw. The null id when no
// region can be built or model space does not open.
acad::AcDbObjectId _ObjectSto3dRegion(TqorModul owner, acad::AcApDocument* document, const acad::AcDbObjectIdArray& ids,
                                      const TObjectParams* params);
// The region of the closed point list, through a simple polyline drawn for it
// (3D for the time, whatever the drawing's polygon type) and erased after.
acad::AcDbObjectId _ObjectSto3dRegionPoly(TqorModul owner, acad::AcApDocument* document,
                                          const acad::AcGePoint3dArray& points, const TObjectParams* params);
// The curves chained end to start from the first, nearest end first; every
// gap of the chain, and the one back to the first curve's start, closed by a
// drawn line whose id is appended. Fewer than two curves stay as they are.
// Always true.
bool _CloseContourGaps(TqorModul owner, acad::AcApDocument* document, acad::AcDbObjectIdArray& ids,
                       const TObjectParams* params);

// The curves a profile object lists (a group's members, a block's entities,
// an area's boundary objects); false for the null id and when it lists none.
bool _ProfileCurves(acad::AcDbDatabase* database, acad::AcDbObjectId profile, acad::AcDbObjectIdArray& curves);
// The profiles erased with their curves once a creation took them; the null
// id for none.
void _UseUpProfiles(acad::AcDbDatabase* database, acad::AcDbObjectId first, acad::AcDbObjectId second);

// The cross-section of a profile's curves (the ids of its members): the gaps
// closed first, every member then opened for read under the open name, the
// first region of their loops made, the members closed unchanged. Null, with
// "<caller>: unable to <operation> (<status>)", when no region is made.
std::unique_ptr<acad::AcDbRegion> _RegionOfProfile(TqorModul owner, acad::AcApDocument* document,
                                                   acad::AcDbObjectIdArray ids, const TObjectParams* params,
                                                   const qorString& openName, const qorString& caller,
                                                   const wchar_t* operation);

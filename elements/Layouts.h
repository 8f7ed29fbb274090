// Paper layouts and their first floating viewport: the layouts a module sees
// (those with a floating viewport, never "Model"), the current one, the
// parameters of its viewport, its display lock, the model point its viewport
// shows and its scale with the labels of its scale bars. Callers hold the
// document lock.
#pragma once

#include "records/InterfaceRecords.h"
#include "foundation/qorString.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/DbObjectId.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/ge/GeArrays.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcApDocument;
class AcDbDatabase;
class AcDbEntity;
class AcDbLayout;
class AcDbViewport;
}  // namespace acad


// Layout ids in dictionary order; layouts without a floating viewport and the
// model layout are left out.
acad::AcDbObjectIdArray _LayoutGetLayoutList(acad::AcDbDatabase* database);
// The listed layout named as the host's active paper layout; null when none.
acad::AcDbObjectId _LayoutGetCurrentLayout(acad::AcDbDatabase* database);
// True when the host makes the layout current. The database is not used.
bool _LayoutSetCurrentLayout(acad::AcDbDatabase* database, acad::AcDbObjectId layout);
// The first listed layout of that name (case-sensitive); null when none.
acad::AcDbObjectId _LayoutGetLayoutByName(acad::AcDbDatabase* database, qorString name);
// Empty when the object is no layout or the host gives no name.
qorString _LayoutGetName(acad::AcDbDatabase* database, acad::AcDbObjectId layout);

// The first floating viewport's centre on paper, the model point it shows,
// its scale (1.0 for a stored 0), twist in degrees and its outline on paper
// (appended): the clip polygon, the box of another clip entity, or the frame.
// False with nothing written when the layout has no floating viewport.
// `clipped`, when given, tells whether the outline came from a clip entity
// rather than the frame (the exports count only a clip's points).
bool _LayoutGetPara(acad::AcDbDatabase* database, acad::AcDbObjectId layout, acad::AcGePoint3d& paperCenter,
                    acad::AcGePoint2d& modelCenter, double& scale, double& twist, acad::AcGePoint3dArray& outline,
                    bool* clipped = nullptr);

// The layout's first floating viewport: the second viewport of its block (the
// first is the sheet); null when the block has fewer than two.
acad::AcDbObjectId _GetRightViewport(acad::AcDbDatabase* database, const acad::AcDbLayout* layout);
// The viewports of the layout from the second on (the floating ones), in
// block order.
acad::AcDbObjectIdArray _GetViewportEntities(acad::AcDbDatabase* database, const acad::AcDbLayout* layout);
// The same into an emptied array; true when there is one.
bool _LayoutGetViewportViews(acad::AcDbDatabase* database, acad::AcDbObjectId layout, acad::AcDbObjectIdArray& ids);
// The layout that owns "*Paper_Space" when the viewport lies in it; null
// otherwise.
acad::AcDbObjectId _getLayoutFromViewport(const acad::AcDbViewport* viewport);

// The display lock of the layout's first floating viewport; false when there
// is none or it cannot be opened.
bool _LayoutIsLocked(acad::AcDbDatabase* database, acad::AcDbObjectId layout);

// The world point at the centre of the viewport (the layout's first floating
// one); false when it cannot be opened.
bool _LayoutGetModelCenter(acad::AcDbDatabase* database, acad::AcDbObjectId layout, acad::AcGePoint2d& center);
bool _LayoutGetModelCenterEnt(const acad::AcDbLayout* layout, acad::AcGePoint2d& center);
bool _ViewportGetModelCenter(acad::AcDbDatabase* database, acad::AcDbObjectId viewport, acad::AcGePoint2d& center);
bool _ViewportGetModelCenterEnt(const acad::AcDbViewport* viewport, acad::AcGePoint2d& center);

// Shows the world point at the centre of the viewport (the layout's first
// floating one) in a plan view with the target at the origin; the current
// layout and TILEMODE are kept. True when the view centre was set.
bool _LayoutSetModelCenter(acad::AcDbDatabase* database, acad::AcDbObjectId layout,
                           const acad::AcGePoint2d& center);
bool _LayoutSetModelCenterEnt(const acad::AcDbLayout* layout, const acad::AcGePoint2d& center);
bool _ViewportSetModelCenterById(acad::AcDbDatabase* database, acad::AcDbObjectId viewport,
                                 const acad::AcGePoint2d& center);
bool _ViewportSetModelCenter(acad::AcDbViewport* viewport, const acad::AcGePoint2d& center);

// Sets the custom scale of the layout's first floating viewport (through its
// display lock), its annotation scale and the labels "Text Anfang", "Text
// Mitte" and "Text Ende" of the scale bars ("Massstabsleiste") of its block.
// False for the scale 0, the scale it has, and when nothing could be set.
bool _LayoutSetScale(acad::AcDbDatabase* database, acad::AcDbObjectId layout, double scale);

// Makes the layout current in paper space (TILEMODE 0) and, when asked,
// re-evaluates its fields; nothing when the host refuses the layout.
void _LayoutShowLayout(acad::AcDbDatabase* database, acad::AcDbObjectId layout, bool updateFields);

// A line in no database with the drawing's CELTSCALE and the parameters; the
// caller owns it.
acad::AcDbEntity* _ObjectCreateLine(acad::AcApDocument* document, const acad::AcGePoint3d& start,
                                    const acad::AcGePoint3d& end, const TObjectParams* params);

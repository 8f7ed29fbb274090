// Paper layouts and their first floating viewport: the layouts a module sees
// (those with a floating viewport, never "Model"), the current one, its
// display lock and the model point its viewport shows.
#pragma once

#include "platform/acad/AcArray.h"
#include "platform/acad/ge/GePoint2d.h"
#include "platform/acad/DbObjectId.h"

namespace acad {
class AcDbDatabase;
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

// The layout's first floating viewport: the second viewport of its block (the
// first is the sheet); null when the block has fewer than two.
acad::AcDbObjectId _GetRightViewport(acad::AcDbDatabase* database, const acad::AcDbLayout* layout);
// The layout that owns "*Paper_Space" when the viewport lies in it; null
// otherwise.
acad::AcDbObjectId _getLayoutFromViewport(const acad::AcDbViewport* viewport);

// The display lock of the layout's first floating viewport; false when there
// is none or it cannot be opened.
bool _LayoutIsLocked(acad::AcDbDatabase* database, acad::AcDbObjectId layout);

// Shows the world point at the centre of the layout's first floating viewport
// (plan view, target at the origin). True when the view centre was set.
bool _LayoutSetModelCenter(acad::AcDbDatabase* database, acad::AcDbObjectId layout,
                           const acad::AcGePoint2d& center);
bool _ViewportSetModelCenter(acad::AcDbViewport* viewport, const acad::AcGePoint2d& center);

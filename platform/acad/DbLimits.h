// The drawing's limits (LIMMIN, LIMMAX), extents (EXTMIN, EXTMAX) and display
// settings, kept per database and filed with the drawing (a tagged header
// section). A new drawing has the limits of a metric sheet, 0,0 to 420,297,
// and the empty extents (1e20 above -1e20), as the host's metric template
// gives them; the model tab current (TILEMODE 1) with viewport 2 (CVPORT),
// solid fills shown (FILLMODE 1), line weights not shown (LWDISPLAY 0),
// decimal degrees (AUNITS 0) counter-clockwise (ANGDIR 0) and every preview
// kept up to date on save (UPDATETHUMBNAIL 15).
#pragma once

#include <cstdint>

#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcDbDatabase;

AcGePoint2d acdbLimmin(const AcDbDatabase* database);
AcGePoint2d acdbLimmax(const AcDbDatabase* database);
AcGePoint3d acdbExtmin(const AcDbDatabase* database);
AcGePoint3d acdbExtmax(const AcDbDatabase* database);
// eNullObjectPointer without a database, eInvalidInput (changing nothing)
// for a point that is not finite.
ErrorStatus acdbSetLimmin(AcDbDatabase* database, const AcGePoint2d& point);
ErrorStatus acdbSetLimmax(AcDbDatabase* database, const AcGePoint2d& point);
ErrorStatus acdbSetExtmin(AcDbDatabase* database, const AcGePoint3d& point);
ErrorStatus acdbSetExtmax(AcDbDatabase* database, const AcGePoint3d& point);

// TILEMODE: 1 while the model tab is current. Switching it is the layout
// manager's (HostApplicationServices.h, acdbSetTilemode).
bool acdbTilemode(const AcDbDatabase* database);
// The settings below answer eNullObjectPointer without a database and
// eInvalidInput, changing nothing, for a value outside their range.
bool acdbFillmode(const AcDbDatabase* database);
ErrorStatus acdbSetFillmode(AcDbDatabase* database, bool fill);
bool acdbLineWeightDisplay(const AcDbDatabase* database);
ErrorStatus acdbSetLineWeightDisplay(AcDbDatabase* database, bool display);
// 0 decimal degrees, 1 degrees/minutes/seconds, 2 gon, 3 radians, 4 surveyor's.
int16_t acdbAunits(const AcDbDatabase* database);
ErrorStatus acdbSetAunits(AcDbDatabase* database, int16_t units);
// 0 counter-clockwise, 1 clockwise.
int16_t acdbAngdir(const AcDbDatabase* database);
ErrorStatus acdbSetAngdir(AcDbDatabase* database, int16_t direction);
// Bits 1, 2, 4 and 8: which previews a save renews (0..15).
int16_t acdbUpdateThumbnail(const AcDbDatabase* database);
ErrorStatus acdbSetUpdateThumbnail(AcDbDatabase* database, int16_t flags);
// The number of the current viewport: 1 paper space, 2 and up a viewport.
int16_t acdbCvport(const AcDbDatabase* database);
// ATTMODE: 0 attributes hidden, 1 as each says, 2 all shown.
int16_t acdbAttmode(const AcDbDatabase* database);
ErrorStatus acdbSetAttmode(AcDbDatabase* database, int16_t mode);
ErrorStatus acdbSetCvport(AcDbDatabase* database, int16_t number);

namespace detail {
// Called by the database when it is cleared or goes; forgets its live view
// and window too.
void forgetLimits(const AcDbDatabase* database);
// The layout manager's switch of the model tab.
void storeTilemode(AcDbDatabase* database, bool tilemode);
// The extents of model space's entities (what ZOOM E shows and a saved
// drawing's EXTMIN and EXTMAX hold); empty when none has extents.
AcDbExtents modelSpaceExtents(const AcDbDatabase* database);
}  // namespace detail

}  // namespace acad

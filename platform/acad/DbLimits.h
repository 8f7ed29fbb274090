// The drawing's limits (LIMMIN, LIMMAX) and extents (EXTMIN, EXTMAX). A new
// drawing has the limits of a metric sheet, 0,0 to 420,297, and the empty
// extents (1e20 above -1e20), as the host's metric template gives them.
// Kept with the database while it lives; not filed with the drawing.
#pragma once

#include "platform/acad/ErrorStatus.h"
#include "platform/acad/Geometry.h"

namespace acad {

class AcDbDatabase;

AcGePoint2d acdbLimmin(const AcDbDatabase* database);
AcGePoint2d acdbLimmax(const AcDbDatabase* database);
AcGePoint3d acdbExtmin(const AcDbDatabase* database);
AcGePoint3d acdbExtmax(const AcDbDatabase* database);
// eNullObjectPointer without a database.
ErrorStatus acdbSetLimmin(AcDbDatabase* database, const AcGePoint2d& point);
ErrorStatus acdbSetLimmax(AcDbDatabase* database, const AcGePoint2d& point);
ErrorStatus acdbSetExtmin(AcDbDatabase* database, const AcGePoint3d& point);
ErrorStatus acdbSetExtmax(AcDbDatabase* database, const AcGePoint3d& point);

namespace detail {
// Called by the database when it goes.
void forgetLimits(const AcDbDatabase* database);
}  // namespace detail

}  // namespace acad

// What the curve kinds (arcs, ellipses, polylines) share beyond the element
// frame: angle units, the by-id transformation and the reading of length and
// area.
#pragma once

#include "dbopen/AcadOpenObj.h"
#include "foundation/qorString.h"
#include "platform/acad/DbCurve.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/ge/GeMatrix3d.h"

namespace ElementFrame {

// Angles are degrees at the kernel's interfaces and radians towards the host,
// converted with this value of pi.
inline constexpr double kPi = 3.141592653589793;
inline constexpr double ToRadians(double degrees) { return degrees * kPi / 180.0; }
inline constexpr double ToDegrees(double radians) { return radians * 180.0 / kPi; }

// An identity matrix answers true without opening anything; otherwise the
// object is opened for read, transformed by the entity-level twin and closed
// changed when that succeeded.
template <class TransformEnt>
bool TransformById(acad::AcDbDatabase* database, acad::AcDbObjectId id, const acad::AcGeMatrix3d& matrix,
                   const qorString& caller, TransformEnt transformEnt) {
  if (matrix.isEqualTo(acad::AcGeMatrix3d::kIdentity)) return true;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, caller);
  if (!record) return false;
  const bool transformed = transformEnt(acad::AcDbEntity::cast(record->Object));
  _CloseAcDbObject(&record, transformed, caller);
  return transformed;
}

// The length from the start to the end parameter (left as it is when the end
// cannot be had) and the host's area; true when the host gave the area.
inline bool CurveLengthAndArea(const acad::AcDbCurve& curve, double& area, double& length) {
  double end = 0.0;
  if (curve.getEndParam(end) == acad::eOk) curve.getDistAtParam(end, length);
  return curve.getArea(area) == acad::eOk;
}

}  // namespace ElementFrame

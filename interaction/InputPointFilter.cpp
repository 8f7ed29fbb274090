/*
 * Skips input without a computed point or with an unmoved cursor; otherwise stores the picked
 * entities and the point before the module hears of it through the event sink.
 */
#include "interaction/InputPointFilter.h"

#include "interaction/ModulEvents.h"

using namespace acad;

ErrorStatus qorInputPointFilter::processInputPoint(const AcEdInputPoint& input, AcEdInputPointFilterResult&) {
  if (!input.pointComputed()) return eOk;
  const AcGePoint3d& point = input.computedPoint();
  // A cursor that rests hands nothing on.
  if (point.isEqualTo(lastPoint_)) return eOk;
  picked_ = input.pickedEntities();
  lastPoint_ = point;
  if (AcApDocument* document = input.document()) _ModulEvents().InputPoint(document, kind_, point.x, point.y, point.z);
  return eOk;
}

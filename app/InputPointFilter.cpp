#include "app/InputPointFilter.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "modulehost/ModulInstance.h"

using namespace acad;

ErrorStatus qorInputPointFilter::processInputPoint(const AcEdInputPoint& input, AcEdInputPointFilterResult&) {
  if (!input.pointComputed()) return eOk;
  const AcGePoint3d& point = input.computedPoint();
  // A cursor that rests hands nothing on.
  if (point.isEqualTo(lastPoint_)) return eOk;
  picked_ = input.pickedEntities();
  lastPoint_ = point;
  if (AcApDocument* document = input.document())
    if (CDocData* data = qorDataManager::GetDocData(document))
      if (TModulInstance* instance = data->GetModulInstance(kind_)) instance->PutInputPoint(point.x, point.y, point.z);
  return eOk;
}

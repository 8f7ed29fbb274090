#include "platform/acad/InputPoints.h"

#include <memory>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

namespace acad {

namespace {

// The entities of model space whose extents hold the point in plan.
AcDbObjectIdArray entitiesAt(AcApDocument* document, const AcGePoint3d& point) {
  AcDbObjectIdArray picked;
  AcDbBlockTable* table = nullptr;
  if (!document || acdbOpenObject(table, document->database()->blockTableId(), kForRead) != eOk) return picked;
  AcDbSymbolTableRecord* record = nullptr;
  table->getAt(ACDB_MODEL_SPACE, record, kForRead);
  table->close();
  auto* model = AcDbBlockTableRecord::cast(record);
  if (!model) return picked;
  for (auto it = model->newIterator(); !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, it->getEntityId(), kForRead) != eOk) continue;
    AcDbExtents extents;
    if (entity->getGeomExtents(extents) == eOk && point.x >= extents.minPoint().x &&
        point.x <= extents.maxPoint().x && point.y >= extents.minPoint().y && point.y <= extents.maxPoint().y)
      picked.append(it->getEntityId());
    entity->close();
  }
  model->close();
  return picked;
}

}  // namespace

ErrorStatus AcEdInputPointManager::registerPointFilter(AcEdInputPointFilter* filter) {
  if (!filter) return eInvalidInput;
  if (filter_) return eDuplicateKey;
  filter_ = filter;
  return eOk;
}

ErrorStatus AcEdInputPointManager::revokePointFilter() {
  if (!filter_) return eNotApplicable;
  filter_ = nullptr;
  return eOk;
}

ErrorStatus AcEdInputPointManager::turnOnForcedPick() {
  ++forcedPicks_;
  return eOk;
}

ErrorStatus AcEdInputPointManager::turnOffForcedPick() {
  if (forcedPicks_ == 0) return eNotApplicable;
  --forcedPicks_;
  return eOk;
}

void AcEdInputPointManager::moveCursor(const AcGePoint3d& point) {
  AcEdInputPoint input;
  input.document_ = document_;
  input.computed_ = true;
  input.computedPoint_ = input.rawPoint_ = point;
  if (forcedPicks_ > 0) input.picked_ = entitiesAt(document_, point);
  AcEdInputPointFilterResult result;
  result.newPoint_ = point;
  if (filter_) filter_->processInputPoint(input, result);
  cursor_ = result.newPoint_;
}

AcEdInputPointManager* AcApDocument::inputPointManager() {
  if (!inputPoints_) inputPoints_ = std::make_shared<AcEdInputPointManager>(this);
  return inputPoints_.get();
}

}  // namespace acad

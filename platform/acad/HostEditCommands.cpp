#include "platform/acad/HostEditCommands.h"

#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/EditorInput.h"
#include "platform/acad/SelectionSets.h"

namespace acad {

namespace {

// The entities to edit: the pick-first set, else what the operator selects.
std::vector<AcDbObjectId> selection() {
  AcApDocument* document = AcApDocManager::instance().curDocument();
  if (document && !document->pickFirst().empty()) return document->pickFirst();
  std::vector<AcDbObjectId> ids;
  ads_name set = {};
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return ids;
  int32_t length = 0;
  acedSSLength(set, &length);
  for (int32_t i = 0; i < length; ++i) {
    ads_name member = {};
    AcDbObjectId id;
    if (acedSSName(set, i, member) == RTNORM && acdbGetObjectId(id, member) == eOk) ids.push_back(id);
  }
  acedSSFree(set);
  return ids;
}

// The displacement between the base point and the second point.
bool displacement(AcGeMatrix3d& transform) {
  ads_point base = {}, second = {};
  if (acedGetPoint(nullptr, L"\nSpecify base point: ", base) != RTNORM) return false;
  if (acedGetPoint(base, L"\nSpecify second point: ", second) != RTNORM) return false;
  transform = AcGeMatrix3d::translation({second[0] - base[0], second[1] - base[1], second[2] - base[2]});
  return true;
}

// An edit that failed leaves the entity as it was.
ErrorStatus closeOrCancel(AcDbEntity* entity, ErrorStatus status) {
  if (status == eOk) {
    entity->close();
  } else {
    entity->cancel();
  }
  return status;
}

ErrorStatus moveEntity(AcDbObjectId id, const AcGeMatrix3d& transform) {
  AcDbEntity* entity = nullptr;
  if (const ErrorStatus status = acdbOpenObject(entity, id, kForWrite); status != eOk) return status;
  return closeOrCancel(entity, entity->transformBy(transform));
}

// The copy joins the block of its original; a slot that gives no copy (eOk
// and null) copies nothing.
ErrorStatus copyEntity(AcDbObjectId id, const AcGeMatrix3d& transform) {
  AcDbEntity* entity = nullptr;
  if (const ErrorStatus status = acdbOpenObject(entity, id, kForRead); status != eOk) return status;
  AcDbEntity* copy = nullptr;
  ErrorStatus status = entity->getTransformedCopy(transform, copy);
  const AcDbObjectId block = entity->ownerId();
  entity->close();
  if (status != eOk || !copy) return status;
  AcDbBlockTableRecord* record = nullptr;
  status = acdbOpenObject(record, block, kForWrite);
  if (status == eOk) {
    status = record->appendAcDbEntity(copy);
    record->close();
  }
  if (status != eOk) {
    delete copy;
    return status;
  }
  copy->close();
  return eOk;
}

void edit(ErrorStatus (*step)(AcDbObjectId, const AcGeMatrix3d&), const wchar_t* verb) {
  const std::vector<AcDbObjectId> ids = selection();
  AcGeMatrix3d transform;
  if (ids.empty() || !displacement(transform)) return;
  int refused = 0;
  for (const AcDbObjectId& id : ids)
    if (step(id, transform) != eOk) ++refused;
  if (refused)
    CommandLine::instance().print(L"\n" + std::to_wstring(refused) + L" object(s) could not be " + verb + L".");
}

void move() { edit(moveEntity, L"moved"); }
void copy() { edit(copyEntity, L"copied"); }

}  // namespace

std::vector<AcadGrips> acadPickFirstGrips(AcApDocument* document) {
  std::vector<AcadGrips> all;
  if (!document) return all;
  for (const AcDbObjectId& id : document->pickFirst()) {
    AcadGrips grips{id};
    AcDbEntity* entity = nullptr;
    grips.status = acdbOpenObject(entity, id, kForRead);
    if (grips.status == eOk) {
      AcGePoint3dArray points;
      AcDbIntArray osnapModes, geomIds;
      grips.status = entity->getGripPoints(points, osnapModes, geomIds);
      grips.points.assign(points.begin(), points.end());
      entity->close();
    }
    all.push_back(grips);
  }
  return all;
}

ErrorStatus acadMoveGrip(AcDbObjectId id, int index, const AcGePoint3d& target) {
  AcDbEntity* entity = nullptr;
  if (const ErrorStatus status = acdbOpenObject(entity, id, kForWrite); status != eOk) return status;
  AcGePoint3dArray points;
  AcDbIntArray osnapModes, geomIds;
  ErrorStatus status = entity->getGripPoints(points, osnapModes, geomIds);
  if (status == eOk && (index < 0 || index >= points.length())) status = eInvalidIndex;
  if (status == eOk) {
    AcDbIntArray indices;
    indices.append(index);
    status = entity->moveGripPointsAt(indices, target - points[index]);
  }
  return closeOrCancel(entity, status);
}

void detail::addHostEditCommands(AcEdCommandStack& stack) {
  stack.addCommand(L"ACAD_MAIN", L"MOVE", L"MOVE", ACRX_CMD_MODAL | ACRX_CMD_USEPICKSET, move);
  stack.addCommand(L"ACAD_MAIN", L"COPY", L"COPY", ACRX_CMD_MODAL | ACRX_CMD_USEPICKSET, copy);
}

}  // namespace acad

#include "elements/ObjectGroup.h"

#include "datamodel/AcadOpenObj.h"
#include "datamodel/ObjectKind.h"
#include "elements/Area.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"

using namespace acad;

namespace {
constexpr TCADObjectKind kAreaKind = 9;
const wchar_t kGetGroup[] = L"_ObjectGetGroup";
}  // namespace

bool _ObjectGetGroupEnt(const AcDbObject* object, AcDbObjectIdArray& ids) {
  if (!object) return false;
  if (_GetAcDbObjectKind(object) == kAreaKind) {
    AcDbObjectIdArray boundary;
    const bool read = _ObjectGetAreaLoopEnt(AcRxObject::cast<AcDbEntity>(object), -1, boundary);
    for (const AcDbObjectId& id : boundary) ids.append(id);
    return read;
  }
  if (const auto* group = AcRxObject::cast<AcDbGroup>(object)) {
    for (const AcDbObjectId& id : group->allEntityIds()) ids.append(id);
    return true;
  }
  if (const auto* block = AcRxObject::cast<AcDbBlockTableRecord>(object)) {
    if (auto iterator = block->newIterator())
      for (; !iterator->done(); iterator->step())
        if (const AcDbObjectId id = iterator->getEntityId(); !id.isErased()) ids.append(id);
    return true;
  }
  return false;
}

bool _ObjectGetGroup(AcDbDatabase* database, AcDbObjectId id, AcDbObjectIdArray& ids) {
  TAcadOpenObj* record = _OpenAcDbObject(database, id, kForRead, kGetGroup);
  if (!record) return false;
  const bool read = _ObjectGetGroupEnt(record->Object, ids);
  _CloseAcDbObject(&record, false, kGetGroup);
  return read;
}

/*
 * Computes the bounding box of a drawing object by choosing a source for it from the object's
 * kind. _ObjectGetBox and _ObjectGetIdListBox call each other: a group's members are collected
 * into a list, and each listed id is boxed on its own and joined to the rest. The other kinds are
 * measured while their record is open, and that record is closed on the single way out.
 */
#include "datamodel/ObjectBox.h"

#include <algorithm>
#include <cwctype>
#include <string>

#include "datamodel/AcadOpenClass.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ObjectKind.h"
#include "datamodel/PipeNetworkBridge.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/ErrorStatus.h"

using namespace acad;

namespace {

const wchar_t* const kLabel = L"_ObjectGetBox";
// The start corners are inverted, minimum at 1e20 and maximum at -1e20, so until a box is stored
// minimum.x is greater than maximum.x.
constexpr double kFar = 1e20;

void reportExtents(const AcDbEntity* entity, ErrorStatus status) {
  qorString message;
  message.Format(L"%s: unable to get %s-GeomExtents, Object %s (%s)", kLabel, entity->isA()->name().c_str(),
                 _GetObjectHandleString(entity).GetWide(), acadErrorStatusText(status));
  _PrintMessage(message);
}

void takeExtents(const AcDbExtents& extents, AcGePoint3d& minimum, AcGePoint3d& maximum) {
  minimum = extents.minPoint();
  maximum = extents.maxPoint();
}

// A reference to a block named "XVUPKT" marks a point and has no extent of
// its own.
bool isPointMarker(const AcDbEntity* entity) {
  const auto* reference = dynamic_cast<const AcDbBlockReference*>(entity);
  if (!reference) return false;
  AcDbBlockTableRecord* block = nullptr;
  // The block is opened just to copy its name, and is closed before the comparison.
  if (acdbOpenObject(block, reference->blockTableRecord(), kForRead) != eOk) return false;
  std::wstring name;
  block->getName(name);
  block->close();
  std::transform(name.begin(), name.end(), name.begin(), [](wchar_t c) { return std::towupper(c); });
  return name == L"XVUPKT";
}

}  // namespace

bool _ObjectGetGeomExtents(const AcDbEntity* entity, AcGePoint3d& minimum, AcGePoint3d& maximum) {
  if (!entity) return false;
  AcDbExtents extents;
  const ErrorStatus status = entity->getGeomExtents(extents);
  if (status != eOk) {
    reportExtents(entity, status);
    return false;
  }
  takeExtents(extents, minimum, maximum);
  return true;
}

bool _ObjectGetBox(AcDbDatabase* database, AcDbObjectId object, AcGePoint3d& minimum, AcGePoint3d& maximum) {
  minimum = {kFar, kFar, kFar};
  maximum = {-kFar, -kFar, -kFar};
  const TCADObjectKind kind = _ObjectGetKind(database, object);
  TAcadOpenObj* record = _OpenAcDbObject(database, object, kForRead, kLabel);
  if (!record) return false;
  bool found = false;
  if (kind == 10 || kind == 29) {
    AcDbObjectIdArray members;
    if (const auto* group = AcDbGroup::cast(record->Object))
      for (const AcDbObjectId& member : group->allEntityIds()) members.append(member);
    // The member ids are copied out first, so the group is already closed when its members are
    // opened one by one.
    _CloseAcDbObject(&record, false, kLabel);
    return _ObjectGetIdListBox(database, members, minimum, maximum);
  }
  if (kind == 15) {
    TAcadOpenClass* item = record->GetClass();
    // Without a pipe-network class or without the bridge kanal stays null, and the object has no
    // box; no message is printed.
    TKanalSeam* kanal = item && item->IsCivilClass() ? _GetDbKanal(database) : nullptr;
    found = kanal && kanal->ObjectGetBox(database, item->GetCivilKind(nullptr), object, minimum, maximum);
  } else if (kind == 19) {
    // This reference is a local object that is never added to the drawing, so nothing has to be
    // erased after measuring.
    AcDbBlockReference reference(AcGePoint3d{0, 0, 0}, object);
    AcDbExtents extents;
    const ErrorStatus status = reference.getGeomExtents(extents);
    found = status == eOk;
    if (found) {
      takeExtents(extents, minimum, maximum);
    } else if (status != eNullExtents) {
      // eNullExtents is passed over in silence because it just says there is nothing to measure;
      // other failures are printed.
      qorString message;
      message.Format(L"%s: unable to get SybRef-GeomExtents (%s)", kLabel, acadErrorStatusText(status));
      _PrintMessage(message);
    }
  } else if (const auto* entity = AcDbEntity::cast(record->Object)) {
    AcDbExtents extents;
    const ErrorStatus status = entity->getGeomExtents(extents);
    found = status == eOk;
    if (found)
      takeExtents(extents, minimum, maximum);
    else if (status != eNullExtents && !isPointMarker(entity))
      reportExtents(entity, status);
  } else {
    _PrintMessage(qorString(kLabel) + L": element is no entity");
  }
  _CloseAcDbObject(&record, false, kLabel);
  return found;
}

// When no id has a box, the result is false and both corners keep what the caller put there.
bool _ObjectGetIdListBox(AcDbDatabase* database, AcDbObjectIdArray& ids, AcGePoint3d& minimum, AcGePoint3d& maximum) {
  bool found = false;
  for (const AcDbObjectId& id : ids) {
    AcGePoint3d low, high;
    if (!_ObjectGetBox(database, id, low, high)) continue;
    if (!found) {
      minimum = low;
      maximum = high;
      found = true;
      continue;
    }
    // Joined axis by axis: (0,0,0)-(2,2,0) with (1,-1,0)-(5,1,0) gives (0,-1,0)-(5,2,0).
    minimum = {std::min(minimum.x, low.x), std::min(minimum.y, low.y), std::min(minimum.z, low.z)};
    maximum = {std::max(maximum.x, high.x), std::max(maximum.y, high.y), std::max(maximum.z, high.z)};
  }
  // The caller's array is used up, even when nothing was found.
  ids.setLogicalLength(0);
  return found;
}

// What deleting, copying and flashing an object need of the element layer
// above: the layer list's own deletion (with its in-use check), a text's
// banner leader and position, an area's boundary objects, a hidden layer's
// visibility and whether an object is annotative.
// The elements install them at kernel start-up; until then no object has such
// parts and a layer is erased like any other record.
#pragma once

#include <cstdint>

#include "platform/acad/DbObjectId.h"
#include "platform/acad/AcArray.h"
#include "platform/acad/ge/GePoint3d.h"

namespace acad {
class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
}  // namespace acad

struct TObjectElementHooks {
  bool (*LayerDelete)(acad::AcDbDatabase* database, acad::AcDbObjectId layer) = nullptr;
  // Null when the text has no banner leader.
  acad::AcDbObjectId (*TextLeader)(const acad::AcDbObject* text) = nullptr;
  bool (*TextBannerPos)(acad::AcDbDatabase* database, acad::AcDbObjectId text, acad::AcGePoint3d& point,
                        bool& shown) = nullptr;
  bool (*SetTextBannerPosEnt)(acad::AcDbObject* text, acad::AcGePoint3d point, bool show) = nullptr;
  // The boundary objects of all loops of an area.
  bool (*AreaBoundary)(acad::AcDbDatabase* database, acad::AcDbObjectId area, acad::AcDbObjectIdArray& ids) = nullptr;
  bool (*SetAreaBoundaryEnt)(acad::AcDbEntity* area, acad::AcDbObjectIdArray& ids) = nullptr;
  bool (*LayerSetHidden)(acad::AcDbDatabase* database, acad::AcDbObjectId layer, bool hidden) = nullptr;
  bool (*IsAnnotative)(acad::AcDbObject* object) = nullptr;
};

// Default-constructed hooks restore the default.
void _SetObjectElementHooks(const TObjectElementHooks& hooks);
const TObjectElementHooks& _GetObjectElementHooks();

// The filters and the input mode of the modules' current input events, the
// program's selection set, the objects the events offer at a point, and the
// polygon pick. The exports keep no data of their own beyond two program-wide
// values: the objects offered at the last point asked for, and the number the
// last SelectionListGet without array answered.
#include <algorithm>

#include "api/DrawingExport.h"
#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "foundation/qorModulCodes.h"
#include "interaction/ProgramSelection.h"
#include "shell/DocForwarders.h"
#include "elements/ItemListRecord.h"
#include "modulehost/ModulInstance.h"
#include "platform/acad/Documents.h"

using acad::AcApDocument;
using acad::AcDbObjectIdArray;

namespace {

// The module instances of kinds 1 .. 27 in kind order; with activeOnly only
// those started in the document.
template <class Work>
void forInstances(AcApDocument* document, bool activeOnly, Work work) {
  CDocData* data = qorDataManager::GetDocData(document);
  for (int kind = 1; data && kind < kModulCount; ++kind) {
    TModulInstance* instance = data->GetModulInstance(static_cast<TqorModul>(kind));
    if (instance && (!activeOnly || instance->IsActive(qorString()))) work(*instance);
  }
}

template <class Work>
void onEvents(TExportName name, ModelHandle model, bool activeOnly, Work work) {
  _ExportOnDrawing(name, model, false, [&](AcApDocument* document) {
    forInstances(document, activeOnly, work);
    return true;
  });
}

std::int64_t classValue(TUsrClassHandle usrClass) { return static_cast<std::int64_t>(_HandleObjectId(usrClass).asOldId()); }

// What the events offered at the last point asked for.
struct TSnapCache {
  acad::AcGePoint3d point;
  AcDbObjectIdArray ids;
};

TSnapCache& snapCache() {
  static TSnapCache cache;
  return cache;
}

// The number the last SelectionListGet without array answered; -1 when the
// call with the array has used it, or before the first one.
int& answeredSelectionCount() {
  static int count = -1;
  return count;
}

// The result lists of the pick hold 8-byte object ids.
constexpr std::int32_t kIdItemSize = 8;

}  // namespace

void FilterSetAll(ModelHandle) {
  _ExportRunVoid("FilterSetAll", [] {});
}

bool FilterGetKindEnabled(ModelHandle) {
  return _ExportRun("FilterGetKindEnabled", true, [](bool&) {});
}

void FilterSetKindEnabled(ModelHandle) {
  _ExportRunVoid("FilterSetKindEnabled", [] {});
}

void FilterEventClear(ModelHandle model) {
  onEvents("FilterEventClear", model, true, [](TModulInstance& instance) { instance.FilterClear(); });
}

void FilterEventAddUsrClass(ModelHandle model, TUsrClassHandle usrClass) {
  onEvents("FilterEventAddUsrClass", model, true,
           [&](TModulInstance& instance) { instance.FilterAddUsrClass(classValue(usrClass)); });
}

void FilterEventDelUsrClass(ModelHandle model, TUsrClassHandle usrClass) {
  onEvents("FilterEventDelUsrClass", model, true,
           [&](TModulInstance& instance) { instance.FilterDelUsrClass(classValue(usrClass)); });
}

void FilterEventClrUsrClasses(ModelHandle model) {
  onEvents("FilterEventClrUsrClasses", model, true, [](TModulInstance& instance) { instance.FilterClrUsrClasses(); });
}

void FilterEventAddObjKind(ModelHandle model, int kind) {
  onEvents("FilterEventAddObjKind", model, true,
           [&](TModulInstance& instance) { instance.FilterAddObjKind(static_cast<std::uint8_t>(kind)); });
}

void FilterEventDelObjKind(ModelHandle model, int kind) {
  onEvents("FilterEventDelObjKind", model, true,
           [&](TModulInstance& instance) { instance.FilterDelObjKind(static_cast<std::uint8_t>(kind)); });
}

void FilterEventClrObjKinds(ModelHandle model) {
  onEvents("FilterEventClrObjKinds", model, true, [](TModulInstance& instance) { instance.FilterClrObjKinds(); });
}

void EventEnablePointEvents(ModelHandle model) {
  onEvents("EventEnablePointEvents", model, false, [](TModulInstance& instance) { instance.EnablePointEvents(); });
}

void EventEnableSelectionEvents(ModelHandle model) {
  onEvents("EventEnableSelectionEvents", model, false,
           [](TModulInstance& instance) { instance.EnableSelectionEvents(); });
}

void SelectionClearAll(ModelHandle model) {
  _ExportOnDrawing("SelectionClearAll", model, false, [](AcApDocument* document) {
    _SelectionClearAll(document->database());
    return true;
  });
}

// The interface passes no array size: the number answered without array is
// the most a module's array was sized for, whatever the set has grown to since.
int SelectionListGet(ModelHandle model, TObjectHandle* objects) {
  return _ExportOnDrawing("SelectionListGet", model, 0, [&](AcApDocument* document) {
    AcDbObjectIdArray ids;
    _SelectionListGet(ids, document->database());
    int count = ids.length();
    int& answered = answeredSelectionCount();
    if (!objects) {
      answered = count;
      return count;
    }
    if (answered >= 0) count = std::min(count, answered);
    answered = -1;
    for (int i = 0; i < count; ++i) objects[i] = _ObjectIdHandle(ids[i]);
    return count;
  });
}

void SelectionAddObj(ModelHandle model, TObjectHandle object) {
  _ExportOnDrawing("SelectionAddObj", model, false, [&](AcApDocument* document) {
    _SelectionAddObj(document->database(), _HandleObjectId(object));
    return true;
  });
}

void SelectionRemoveObj(ModelHandle model, TObjectHandle object) {
  _ExportOnDrawing("SelectionRemoveObj", model, false, [&](AcApDocument* document) {
    _SelectionRemoveObj(document->database(), _HandleObjectId(object));
    return true;
  });
}

bool SelectionHasObj(ModelHandle model, TObjectHandle object) {
  return _ExportOnDrawing("SelectionHasObj", model, false, [&](AcApDocument* document) {
    return _SelectionHasObj(document->database(), _HandleObjectId(object));
  });
}

void SelectionBeginUpdate(ModelHandle model) {
  _ExportOnDrawing("SelectionBeginUpdate", model, false,
                   [](AcApDocument* document) { return _SelectionBeginUpdate(document->database()); });
}

void SelectionEndUpdate(ModelHandle model) {
  _ExportOnDrawing("SelectionEndUpdate", model, false,
                   [](AcApDocument* document) { return _SelectionEndUpdate(document->database()); });
}

// A call without array asks the events and keeps what the first one offers;
// the call with the array at the same point hands the kept objects out. No
// snapping to geometry takes place.
int SelectionSnapObjects(ModelHandle model, const TCADVec3* point, bool* snapped, TObjectHandle* objects,
                         TCADVec3* snapPoint) {
  return _ExportOnDrawing("SelectionSnapObjects", model, 0, [&](AcApDocument* document) {
    TSnapCache& cache = snapCache();
    const acad::AcGePoint3d at = point ? acad::AcGePoint3d(point->x, point->y, point->z) : acad::AcGePoint3d();
    if (!objects) {
      cache.point = acad::AcGePoint3d();
      cache.ids.setLogicalLength(0);
    }
    int count = 0;
    if (objects && at.isEqualTo(cache.point) && !cache.ids.isEmpty()) {
      count = cache.ids.length();
      for (int i = 0; i < count; ++i) objects[i] = _ObjectIdHandle(cache.ids[i]);
    } else {
      cache.ids.setLogicalLength(0);
      cache.point = at;
      forInstances(document, true, [&](TModulInstance& instance) {
        if (!cache.ids.isEmpty()) return;
        cache.ids = instance.SelectionSnapObjects(at.x, at.y, at.z);
      });
      count = cache.ids.length();
    }
    if (snapped) *snapped = false;
    if (snapPoint && point) *snapPoint = *point;
    return count;
  });
}

int SelectionPickSection(ModelHandle model, const TCADVec3* points, int count, uint8_t mode, TListHandle result,
                         TCADObjKindSet kinds, const TObjectHandle*, int, bool) {
  return _ExportOnDrawing("SelectionPickSection", model, 0, [&](AcApDocument* document) {
    _DocUpdateDisplay(document, false, L"SelectionPickSection");
    // Only a live list of ids is written: another item size would be read
    // past the id each item is copied from.
    if (!_ListIsLive(result) || result->ItemSize != kIdItemSize) return 0;
    acad::AcGePoint3dArray corners;
    for (int i = 0; points && i < count; ++i) corners.append(acad::AcGePoint3d(points[i].x, points[i].y, points[i].z));
    AcDbObjectIdArray ids;
    for (std::int32_t i = 0; i < _ListGetCount(result); ++i) {
      std::int64_t value = 0;
      _ListGetItem(result, i, &value);
      ids.append(acad::AcDbObjectId::fromOldId(value));
    }
    const int picked = _SelectionPickSection(document, corners, mode, ids, kinds);
    _ListClear(result);
    for (const acad::AcDbObjectId& id : ids) {
      const std::int64_t value = id.asOldId();
      _ListAdd(result, &value);
    }
    return picked;
  });
}

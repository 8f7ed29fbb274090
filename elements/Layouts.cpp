#include "elements/Layouts.h"

#include <cmath>

#include "datamodel/AcadOpenObj.h"
#include "datamodel/AcadTypedOpen.h"
#include "elements/GeometryMath.h"
#include "foundation/qorMessage.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbLayout.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewport.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/acad/HostApplicationServices.h"

using acad::AcDbDatabase;
using acad::AcDbLayout;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;
using acad::AcDbViewport;
using acad::AcGePoint2d;

namespace {

const wchar_t kGetRightViewport[] = L"_GetRightViewport";
const wchar_t kSetModelCenter[] = L"_ViewportSetModelCenter";

acad::AcDbLayoutManager* layoutManager() { return acad::acdbHostApplicationServices()->layoutManager(); }

void report(const wchar_t* format, acad::ErrorStatus status) {
  qorString message;
  message.Format(format, kSetModelCenter, acad::acadErrorStatusText(status));
  _PrintMessage(message);
}

// The layout's first floating viewport opened for read; null when there is
// none or it is no viewport.
TAcadOpenObj* openRightViewport(AcDbDatabase* database, AcDbObjectId layoutId, const wchar_t* caller) {
  TAcadOpenObj* layout = _OpenAcDbObject(database, layoutId, acad::kForRead, caller);
  if (!layout) return nullptr;
  const auto* record = AcDbLayout::cast(layout->Object);
  const AcDbObjectId viewportId = record ? _GetRightViewport(database, record) : AcDbObjectId();
  _CloseAcDbObject(&layout, false, caller);
  if (viewportId.isNull()) return nullptr;
  TAcadOpenObj* viewport = _OpenAcDbObject(database, viewportId, acad::kForRead, caller);
  if (viewport && !AcDbViewport::cast(viewport->Object)) _CloseAcDbObject(&viewport, false, caller);
  return viewport;
}

}  // namespace

AcDbObjectIdArray _LayoutGetLayoutList(AcDbDatabase* database) {
  AcDbObjectIdArray layouts;
  if (!database) return layouts;
  const wchar_t caller[] = L"Layouts";
  TAcadOpenObj* dictionary = _OpenAcDbObject(database, acad::acdbLayoutDictionaryId(database), acad::kForRead, caller);
  if (!dictionary) return layouts;
  if (acad::AcDbDictionary* entries = dictionary->GetDictionary()) {
    for (auto it = entries->newIterator(); !it->done(); it->next()) {
      TAcadOpenObj* entry = _OpenAcDbObject(database, it->objectId(), acad::kForRead, caller);
      if (!entry) continue;
      if (const auto* layout = AcDbLayout::cast(entry->Object)) {
        acad::AcString name;
        if (layout->getLayoutName(name) == acad::eOk && std::wstring(name.kwszPtr()) != L"Model" &&
            !_GetRightViewport(database, layout).isNull())
          layouts.append(it->objectId());
      }
      _CloseAcDbObject(&entry, false, caller);
    }
  }
  _CloseAcDbObject(&dictionary, false, caller);
  return layouts;
}

AcDbObjectId _LayoutGetCurrentLayout(AcDbDatabase* database) {
  acad::AcString active;
  if (!database || layoutManager()->getActiveLayoutName(active, false, database) != acad::eOk) return {};
  const wchar_t caller[] = L"_LayoutGetCurrentLayout";
  for (const AcDbObjectId& id : _LayoutGetLayoutList(database)) {
    TAcadOpenObj* entry = _OpenAcDbObject(database, id, acad::kForRead, caller);
    if (!entry) continue;
    acad::AcString name;
    const auto* layout = AcDbLayout::cast(entry->Object);
    const bool found = layout && layout->getLayoutName(name) == acad::eOk &&
                       std::wstring(name.kwszPtr()) == std::wstring(active.kwszPtr());
    _CloseAcDbObject(&entry, false, caller);
    if (found) return id;
  }
  return {};
}

bool _LayoutSetCurrentLayout(AcDbDatabase*, AcDbObjectId layout) {
  return layoutManager()->setCurrentLayoutId(layout) == acad::eOk;
}

AcDbObjectId _GetRightViewport(AcDbDatabase* database, const AcDbLayout* layout) {
  if (!layout) return {};
  TAcadOpenObj* block = _OpenAcDbObject(database, layout->getBlockTableRecordId(), acad::kForRead, kGetRightViewport);
  if (!block) return {};
  AcDbObjectId found;
  int viewports = 0;
  if (acad::AcDbBlockTableRecord* record = block->GetBlockRecord()) {
    for (auto it = record->newIterator(); !it->done() && found.isNull(); it->step()) {
      TAcadOpenObj* entity = _OpenAcDbObject(database, it->getEntityId(), acad::kForRead, kGetRightViewport);
      if (!entity) continue;
      if (AcDbViewport::cast(entity->Object) && ++viewports == 2) found = it->getEntityId();
      _CloseAcDbObject(&entity, false, kGetRightViewport);
    }
  }
  _CloseAcDbObject(&block, false, kGetRightViewport);
  return found;
}

AcDbObjectId _getLayoutFromViewport(const AcDbViewport* viewport) {
  AcDbDatabase* database = viewport ? viewport->database() : nullptr;
  if (!database) return {};
  const wchar_t caller[] = L"_getLayoutFromViewport";
  TAcadOpenObj* paper = _OpenBlockTableRecord(database, acad::ACDB_PAPER_SPACE, acad::kForRead);
  if (!paper) return {};
  AcDbObjectId layout;
  if (acad::AcDbBlockTableRecord* record = paper->GetBlockRecord()) {
    auto it = record->newIterator();
    if (!it->done()) it->step();  // the sheet's own viewport
    for (; !it->done(); it->step()) {
      if (it->getEntityId() != viewport->objectId()) continue;
      layout = record->getLayoutId();
      break;
    }
  }
  _CloseAcDbObject(&paper, false, caller);
  return layout;
}

bool _LayoutIsLocked(AcDbDatabase* database, AcDbObjectId layout) {
  const wchar_t caller[] = L"_LayoutIsLocked";
  TAcadOpenObj* viewport = openRightViewport(database, layout, caller);
  if (!viewport) return false;
  const bool locked = AcDbViewport::cast(viewport->Object)->isLocked();
  _CloseAcDbObject(&viewport, false, caller);
  return locked;
}

bool _LayoutSetModelCenter(AcDbDatabase* database, AcDbObjectId layout, const AcGePoint2d& center) {
  const wchar_t caller[] = L"_LayoutSetModelCenter";
  TAcadOpenObj* viewport = openRightViewport(database, layout, caller);
  if (!viewport) return false;
  const bool set = _ViewportSetModelCenter(AcDbViewport::cast(viewport->Object), center);
  _CloseAcDbObject(&viewport, set, caller);
  return set;
}

bool _ViewportSetModelCenter(AcDbViewport* viewport, const AcGePoint2d& center) {
  if (!viewport || !_UpgradeOpen(viewport, kSetModelCenter)) return false;
  AcDbDatabase* database = viewport->database();
  const AcDbObjectId current = _LayoutGetCurrentLayout(database);
  const bool tilemode = acad::acdbTilemode(database);
  // The host's answer is of no use here: the view is written either way.
  layoutManager()->setCurrentLayoutId(_getLayoutFromViewport(viewport));

  acad::ErrorStatus status = viewport->setViewTarget(acad::AcGePoint3d(0, 0, 0));
  if (status != acad::eOk) report(L"%s: unable to setViewTarget (%s)", status);
  status = viewport->setViewDirection(acad::AcGeVector3d(0, 0, 1));
  if (status != acad::eOk) report(L"%s: unable to setViewDirection (%s)", status);
  AcGePoint2d display;
  _ViewportWcsToDcs(display, viewport, center);
  status = viewport->setViewCenter(display);
  if (status != acad::eOk) report(L"%s: unable to setViewCenter (%s)", status);
  _DowngradeOpen(viewport, kSetModelCenter);

  if (tilemode)
    acad::acdbSetTilemode(database, true);
  else
    _LayoutSetCurrentLayout(database, current);
  return status == acad::eOk;
}

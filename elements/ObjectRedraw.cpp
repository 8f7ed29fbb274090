/*
 * Asks the host to redraw by ads name, behind a gate: while the document is updating, only ids
 * accepted by the registered query reach _ObjectRedrawNow.
 */
#include "elements/ObjectRedraw.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/SelectionSets.h"

namespace {

TObjectDynamicQuery dynamicQuery = nullptr;

}  // namespace

void _SetObjectDynamicQuery(TObjectDynamicQuery query) { dynamicQuery = query; }

void _ObjectRedraw(acad::AcApDocument* document, acad::AcDbObjectId id) {
  if (!document) return;
  if (qorDataManager::HasDocData(document) && qorDataManager::GetDocData(document)->IsUpdating()) {
    if (!dynamicQuery || !dynamicQuery(document, id)) return;
  }
  _ObjectRedrawNow(id);
}

void _ObjectRedrawNow(acad::AcDbObjectId id) {
  // A null name redraws the current view.
  acad::ads_name name = {0, 0};
  // A failed lookup ends here, so the zero name stays reserved for the null id.
  if (!id.isNull() && acad::acdbGetAdsName(name, id) != acad::eOk) return;
  acad::acedRedraw(name, 1);
}

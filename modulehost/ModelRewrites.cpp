/*
 * Rewrites properties across model space: line weights multiplied by a factor, and draw order
 * sorted by rank, for the whole space or for an area. Both collect the entity ids first and close
 * model space before changing anything. The weight rewrite handles the layers and then the
 * entities. For the draw order, sortByRank puts transaction and update brackets around
 * _SetDrawOrderForIds, which writes only if the wanted order differs from the present one.
 */
#include "modulehost/ModelRewrites.h"

#include <memory>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostVariables.h"
#include "shell/Notices.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/DrawOrder.h"
#include "elements/LineWeights.h"
#include "foundation/qorMessage.h"
#include "interaction/ProgramSelection.h"
#include "shell/DocForwarders.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbSortents.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostServices.h"

using acad::AcApDocument;
using acad::AcDbDatabase;
using acad::AcDbObjectId;
using acad::AcDbObjectIdArray;

namespace {

// The weight scaled, the default one standing for the drawing's default.
acad::LineWeight scaled(acad::LineWeight weight, int defaultWeight, double factor) {
  // LWDEFAULT is in hundredths of a millimetre: with 25 and a factor of 2, a default weight is
  // taken as 0.25 mm and 0.50 mm is looked up. The result is an explicit weight that no longer
  // follows the drawing's default.
  const int effective = weight == acad::kLnWtByLwDefault ? defaultWeight : weight;
  return static_cast<acad::LineWeight>(_LineWeightFromMM(_LineWeightToMM(effective) * factor));
}

// These two values are references, not widths. Such entities follow the scaled layer or the block;
// a width of their own would cut that link.
bool keepsItsWeight(acad::LineWeight weight) { return weight == acad::kLnWtByLayer || weight == acad::kLnWtByBlock; }

// The ids of model space in its order; false when it does not open.
bool modelSpaceIds(AcDbDatabase* database, const qorString& caller, AcDbObjectIdArray& ids) {
  TAcadOpenObj* space = database ? _OpenModelSpace(database, acad::kForRead) : nullptr;
  acad::AcDbBlockTableRecord* block = space ? space->GetBlockRecord() : nullptr;
  // Ids are appended, so the caller passes an empty array. An empty model space still gives true,
  // as only a failed open counts as failure.
  if (block)
    for (const auto it = block->newIterator(); !it->done(); it->step()) ids.append(it->getEntityId());
  if (space) _CloseAcDbObject(&space, false, caller);
  return block != nullptr;
}

// The ids as model space's draw order holds them now.
AcDbObjectIdArray currentOrderOf(AcDbDatabase* database, const AcDbObjectIdArray& ids) {
  const qorString label = L"_SetDrawOrderForIds";
  AcDbObjectIdArray full, order;
  TAcadOpenObj* space = _OpenModelSpace(database, acad::kForRead);
  TAcadOpenObj* table = space ? _OpenSortentsTable(database, space) : nullptr;
  // If model space or its sort table does not open, the full order stays empty and so does the
  // result; _SetDrawOrderForIds then counts each listed object as moved.
  if (auto* sortents = table ? acad::AcDbSortentsTable::cast(table->Object) : nullptr)
    sortents->getFullDrawOrder(full);
  if (table) _CloseAcDbObject(&table, false, label);
  if (space) _CloseAcDbObject(&space, false, label);
  for (int i = 0; i < full.length(); ++i)
    if (ids.contains(full[i])) order.append(full[i]);
  return order;
}

// Steps 2 to 5 of a re-sort: inside the transaction and update brackets, then
// a regeneration when something moved.
int sortByRank(AcApDocument* document, const AcDbObjectIdArray& ids) {
  CDocData* data = qorDataManager::GetDocData(document);
  _DocStartTransaction(document, 0, L"SetDrawOrder", 0);
  // Begin and end of the update must stay paired; both depend on the same pointer, so a document
  // without data skips both.
  if (data) data->BeginUpdate();
  const int changed = _SetDrawOrderForIds(document->database(), ids);
  if (data) data->EndUpdate();
  _DocEndTransaction(document);
  // The regeneration comes after the transaction has ended and is saved when the order was already
  // right.
  if (changed > 0) acad::ads_regen();
  return changed;
}

}  // namespace

// Scaling builds on the present weights, so a second call with the same factor multiplies them
// again. Entities in paper space and in block definitions are not visited.
void _ModelLwScale(AcDbDatabase* database, double factor) {
  const qorString label = L"_ModelLwScale";
  if (!database) return;
  const int defaultWeight = acadGetVarAsInt(database, L"LWDEFAULT");
  TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), acad::kForRead, label);
  auto* table = open ? acad::AcDbLayerTable::cast(open->Object) : nullptr;
  if (!table) {
    // The table may have been opened and still not be a layer table, so it has to be closed on
    // this way out as well.
    if (open) _CloseAcDbObject(&open, false, label);
    return;
  }
  int layers = 0;
  for (auto it = table->newIterator(); !it->done(); it->step()) {
    TAcadOpenObj* record = _OpenAcDbObject(database, it->getRecordId(), acad::kForRead, label);
    auto* layer = record ? acad::AcDbLayerTableRecord::cast(record->Object) : nullptr;
    bool changed = false;
    // The layer is opened for reading and switched to writing only if its weight is to change.
    if (layer && !keepsItsWeight(layer->lineWeight())) {
      const TAcadWriteSwitch write(layer, label, label);
      if (write.Ok()) {
        layer->setLineWeight(scaled(layer->lineWeight(), defaultWeight, factor));
        changed = true;
        ++layers;
      }
    }
    if (record) _CloseAcDbObject(&record, changed, label);
  }
  _CloseAcDbObject(&open, false, label);
  acad::acutPrintf(L"\n%d Layer angepasst", layers);

  AcDbObjectIdArray ids;
  // The layers have already been changed at this point; if model space does not open, that work
  // stays and only the entities are left out.
  if (!modelSpaceIds(database, label, ids)) return;
  int entities = 0;
  for (int i = 0; i < ids.length(); ++i) {
    TAcadOpenObj* object = _OpenAcDbObject(database, ids[i], acad::kForRead, label);
    auto* entity = object ? acad::AcDbEntity::cast(object->Object) : nullptr;
    bool changed = false;
    if (entity && !keepsItsWeight(entity->lineWeight())) {
      // An entity on a locked layer refuses the upgrade and is not counted.
      const TAcadWriteSwitch write(entity, label, label);
      if (write.Ok()) {
        // The second argument passes the weight on to subentities, such as the vertices of an
        // old-style polyline.
        const acad::ErrorStatus status = entity->setLineWeight(scaled(entity->lineWeight(), defaultWeight, factor), true);
        if (status != acad::eOk) {
          qorString message;
          message.Format(L"%s: unable to set LineWeight (%s)", label.GetWide(), acad::acadErrorStatusText(status));
          _PrintMessage(message);
        }
        changed = status == acad::eOk;
        ++entities;
      }
    }
    if (object) _CloseAcDbObject(&object, changed, label);
  }
  acad::acutPrintf(L"\n%d Elemente im Model angepasst", entities);
}

int _SetDrawOrderForIds(AcDbDatabase* database, const AcDbObjectIdArray& ids) {
  if (!database) return 0;
  // The list returned by _ObjectGetOrder belongs to this function, and the pointer frees it on
  // each return.
  const std::unique_ptr<DrawOrderList> list(_ObjectGetOrder(database, ids));
  if (!list) return 0;
  const AcDbObjectIdArray now = currentOrderOf(database, ids);
  int moved = 0;
  // Positions are compared only among the given ids: if they now stand as A, B, C and the list
  // wants B, A, C, two have moved. Objects outside the ids do not count.
  for (int i = 0; i < list->GetCount(); ++i)
    if (i >= now.length() || now[i] != (*list)[i]->Id) ++moved;
  // An order that is already right is not written. If the write reports 0, the result is 0 as
  // well, so sortByRank does not regenerate.
  if (moved > 0 && _SetDrawOrderForArray(database, *list, 0) == 0) moved = 0;
  return moved;
}

void _ModelSetDrawOrder(AcApDocument* document, bool report) {
  AcDbObjectIdArray ids;
  // If model space does not open, the function returns without a notice, even when a report was
  // asked for.
  if (!document || !modelSpaceIds(document->database(), L"_ModelSetDrawOrder", ids)) return;
  const int changed = sortByRank(document, ids);
  if (report) {
    qorString message;
    message.Format(L"Rangigkeit: %d Elemente im Model angepasst", changed);
    _NoticeOut(document, message, true);
  }
}

int _SelectObjectsInArea(AcApDocument* document, const acad::AcGePoint3dArray& polygon, AcDbObjectIdArray& ids) {
  // Earlier contents of the array are dropped, so the count returned is that of this selection
  // alone. The crossing mode also takes objects that the polygon merely cuts.
  ids.setLogicalLength(0);
  _SelectionPickSection(document, polygon, kPickSectionCrossing, ids, 0);
  return ids.length();
}

void _ModelSetDrawOrderArea(AcApDocument* document, acad::AcGePoint3dArray& polygon, bool report) {
  AcDbObjectIdArray ids;
  const bool found = document && _SelectObjectsInArea(document, polygon, ids) > 0;
  // The caller's polygon is emptied once the selection has read it, even if nothing was found or
  // the document is null. A caller who needs the points again must keep a copy.
  polygon = acad::AcGePoint3dArray();
  if (!found) return;
  const int changed = sortByRank(document, ids);
  if (report) {
    qorString message;
    message.Format(L"Rangigkeit: %d Elemente im Bereich angepasst", changed);
    _NoticeOut(document, message, true);
  }
}

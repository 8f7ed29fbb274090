/*
 * Reads and changes layer properties, by layer id or on a record already open. Getters by id share
 * one template that opens the record, computes a value and closes it; simple setters by id open
 * the record and pass it to a record-level twin, which compares before it switches to write. The
 * layer table's own id stands for the root, which has fixed values and is not changed. Visibility
 * and the hidden state have longer setters, because they must judge the host's answer, and
 * visibility also depends on the parent layer and reaches the children.
 */
#include "elements/LayerProperties.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/AcadOpenLayer.h"
#include "elements/LayerNames.h"
#include "elements/LineWeights.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorUtils.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbFaces.h"
#include "platform/acad/DbSymbolTables.h"

using namespace acad;

namespace {

bool isRootId(AcDbDatabase* database, AcDbObjectId id) { return database && id == database->layerTableId(); }

// The getter pattern: the root's value for the layer table itself, the failure
// value when the record does not open or is no layer record.
template <class T, class Compute>
T readLayer(AcDbDatabase* database, AcDbObjectId id, T rootValue, T failValue, const wchar_t* caller,
            Compute compute, bool storesDefault = false) {
  // Tested before the open: the table is no layer record, so the root would otherwise get the
  // failure value.
  if (isRootId(database, id)) return rootValue;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, caller);
  if (!open) return failValue;
  T value = failValue;
  if (auto* record = AcDbLayerTableRecord::cast(open->Object)) value = compute(record);
  // The flag is for a getter whose computation may itself write to the record, as reading the
  // visibility wish does.
  _CloseAcDbObject(&open, storesDefault, caller);
  return value;
}

// The by-id setter pattern: the record-level twin on the opened record.
template <class Change>
void changeLayer(AcDbDatabase* database, AcDbObjectId id, const wchar_t* caller, Change change) {
  if (isRootId(database, id)) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, caller);
  if (!open) return;
  // The cast turns down an object of another class, which is then closed without a change.
  if (auto* record = AcDbLayerTableRecord::cast(open->Object)) change(record);
  // Closed as changed in either case, also when the record-level twin found the value already set.
  _CloseAcDbObject(&open, true, caller);
}

// The record-level pattern after the value compared unequal: switched to
// write for the change and back; a refused switch changes nothing.
template <class Set>
void writeLayer(AcDbLayerTableRecord* record, const wchar_t* caller, bool marksPending, Set set) {
  // Write access lasts as long as this object, so it has to stay in scope until the change is
  // made.
  const TAcadWriteSwitch write(record, caller, caller);
  if (!write.Ok()) return;
  set(record);
  if (marksPending) _LayerSetChangesPending(true);
}

// Either flag alone is enough to hide a layer.
bool isEffectivelyVisible(const AcDbLayerTableRecord* record) { return !record->isOff() && !record->isFrozen(); }

// Index 7 is how the host's tables keep the display's foreground colour.
bool isForegroundColor(const AcCmColor& color) {
  return color.isForeground() || (color.isByACI() && color.colorIndex() == 7);
}

void setRegen(AcDbDatabase* database) {
  // A drawing without a layer list has nothing to mark.
  if (TAcadOpenLayerList* list = _LayerGetListByDb(database)) list->SetRegen();
}

// The record of that name in the table, through the shared open; the null id
// when it is missing or the table does not open.
AcDbObjectId recordOf(AcDbDatabase* database, AcDbObjectId tableId, const wchar_t* name, const qorString& caller) {
  AcDbObjectId id;
  TAcadOpenObj* open = database ? _OpenAcDbObject(database, tableId, kForRead, caller) : nullptr;
  if (!open) return id;
  if (auto* table = AcDbSymbolTable::cast(open->Object)) table->getAt(name, id);
  _CloseAcDbObject(&open, false, caller);
  return id;
}

}  // namespace

AcDbObjectId _GetContinuousLinetypeId(AcDbDatabase* database) {
  return database ? recordOf(database, database->linetypeTableId(), L"Continuous", L"_GetContinuousLinetypeId")
                  : AcDbObjectId::kNull;
}

// --- Colour ---------------------------------------------------------------------

TColor _LayerGetColor(AcDbDatabase* database, AcDbObjectId id) {
  // The root, a failed open and a black layer all give 0, so the result does not tell them apart.
  return readLayer<TColor>(database, id, 0, 0, L"_LayerGetColor",
                           [](AcDbLayerTableRecord* record) { return _GetColorRGB(record->color()); });
}

void _LayerSetColor(AcDbDatabase* database, AcDbObjectId id, TColor color) {
  changeLayer(database, id, L"_LayerSetColor", [&](AcDbLayerTableRecord* record) { _LayerSetColorEnt(record, color); });
}

void _LayerSetColorEnt(AcDbLayerTableRecord* record, TColor color) {
  if (!record) return;
  AcCmColor wanted;
  // A colour that cannot be converted leaves the layer as it is.
  if (!_GetColor(color, wanted)) return;
  const AcCmColor current = record->color();
  // An equal colour ends here, before the record is switched to write and changes are marked as
  // pending.
  if (current == wanted) return;
  // A layer in the foreground colour keeps it: black and white ask for it.
  if (isForegroundColor(current) && (color == 0x000000 || color == 0xFFFFFF)) return;
  writeLayer(record, L"_LayerSetColor", true, [&](AcDbLayerTableRecord* r) { r->setColor(wanted); });
}

// --- Visibility -----------------------------------------------------------------

bool _LayerGetVisible(AcDbDatabase* database, AcDbObjectId id) {
  // Closed as changed: a missing wish is stored.
  return readLayer<bool>(
      database, id, true, false, L"_LayerGetVisible",
      [](AcDbLayerTableRecord* record) { return GetXDataVisible(record, isEffectivelyVisible(record)); }, true);
}

bool _LayerIsVisible(AcDbDatabase* database, AcDbObjectId id) {
  return readLayer<bool>(database, id, true, false, L"_LayerIsVisible", isEffectivelyVisible);
}

// Handles two values: the wish, which takes the value asked for, and the off and frozen flags,
// which follow it only as far as the parent shows. Showing a layer below a parent that is off
// stores the wish as true and leaves the layer off and frozen. Hiding sets both without asking the
// parent.
void _LayerSetVisible(AcDbDatabase* database, AcDbObjectId id, bool visible) {
  const qorString label = L"_LayerSetVisible";
  if (isRootId(database, id)) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, label);
  if (!open) return;
  auto* record = AcDbLayerTableRecord::cast(open->Object);
  if (!record) {
    _CloseAcDbObject(&open, true, label);
    return;
  }
  // The record's own database wins over the argument, as the layer list, the parent and the
  // current layer must come from the same drawing.
  AcDbDatabase* db = record->database() ? record->database() : database;
  // Read before any change, because it serves twice: as the value for a missing wish, and at the
  // end to tell whether the children are affected.
  const bool current = isEffectivelyVisible(record);
  const bool wish = GetXDataVisible(record, current);
  TAcadOpenLayerList* list = _LayerGetListByDb(db);
  TAcadOpenLayer* layer = list ? list->GetLayer(id, AcDbObjectId::kNull, true) : nullptr;
  // Without a layer list or a parent the target is simply the value asked for.
  bool target = visible;
  if (visible && layer) {
    if (TAcadOpenLayer* parent = layer->GetParent())
      target = parent->IsRoot() ||
               readLayer<bool>(db, parent->GetId(), true, false, L"_LayerIsVisible", isEffectivelyVisible);
  }
  // Either difference is reason enough to write. With the wish false, the layer off and its parent
  // off, a request for true changes the wish alone: current and target are both false, so the
  // flags are set to what they were.
  if (visible != wish || current != target) {
    {
      // The block around the switch ends write access before the children are updated further
      // down.
      const TAcadWriteSwitch write(record, label, label);
      if (write.Ok()) {
        if (visible != wish) SetXDataVisible(record, visible);
        record->setIsOff(!target);
        const ErrorStatus status = record->setIsFrozen(!target);
        if (status == eOk) {
          _LayerSetChangesPending(true);
        } else if (!(status == eInvalidInput && id == db->clayer())) {
          // The host refuses to freeze the current layer: it stays off only.
          qorString message;
          message.Format(L"%s: error setting layer frozen (%s) (%s)", label.GetWide(),
                         _LayerGetRecordName(record).GetWide(), acadErrorStatusText(status));
          _PrintMessage(message);
        }
        // Objects of a thawed layer show again only after a regeneration; hiding asks for none.
        if (target && list) list->SetRegen();
      }
    }
    // Compares the state from before the change, so a call that only altered the wish leaves the
    // children alone.
    if (current != target && layer) layer->UpdateChildVisibility();
  }
  _CloseAcDbObject(&open, true, label);
}

// --- Pickable, grayed, scaleable ------------------------------------------------

bool _LayerGetPickable(AcDbDatabase* database, AcDbObjectId id) {
  // Uses the effective state, not the wish: a layer must be on, thawed and unlocked.
  return readLayer<bool>(database, id, true, false, L"_LayerGetPickable", [](AcDbLayerTableRecord* record) {
    return isEffectivelyVisible(record) && !record->isLocked();
  });
}

// Without effect: the getter derives its answer from the off, frozen and locked flags, so there is
// no separate value to set.
void _LayerSetPickable(AcDbDatabase*, AcDbObjectId, bool) {}
void _LayerSetPickableEnt(AcDbLayerTableRecord*, bool) {}

// The same answer for any layer; the two setters below accept the call and change nothing.
bool _LayerGetGrayed(AcDbDatabase*, AcDbObjectId) { return false; }
void _LayerSetGrayed(AcDbDatabase*, AcDbObjectId, bool) {}
void _LayerSetGrayedEnt(AcDbLayerTableRecord*, bool) {}

// Handled like the grayed state: a fixed answer and setters without effect.
bool _LayerGetScaleable(AcDbDatabase*, AcDbObjectId) { return false; }
void _LayerSetScaleable(AcDbDatabase*, AcDbObjectId, bool) {}
void _LayerSetScaleableEnt(AcDbLayerTableRecord*, bool) {}

// --- Lock -----------------------------------------------------------------------

bool _LayerGetReadOnly(AcDbDatabase* database, AcDbObjectId id) {
  // False also stands for a record that did not open, so it does not prove that the layer can be
  // changed.
  return readLayer<bool>(database, id, false, false, L"_LayerGetReadOnly",
                         [](AcDbLayerTableRecord* record) { return record->isLocked(); });
}

void _LayerSetReadOnly(AcDbDatabase* database, AcDbObjectId id, bool readOnly) {
  changeLayer(database, id, L"_LayerSetReadOnly",
              [&](AcDbLayerTableRecord* record) { _LayerSetReadOnlyEnt(record, readOnly); });
}

void _LayerSetReadOnlyEnt(AcDbLayerTableRecord* record, bool readOnly) {
  if (!record || record->isLocked() == readOnly) return;
  writeLayer(record, L"_LayerSetReadOnly", true, [&](AcDbLayerTableRecord* r) { r->setIsLocked(readOnly); });
}

// --- Order ----------------------------------------------------------------------

std::int32_t _LayerGetOrder(AcDbDatabase* database, AcDbObjectId id) {
  return readLayer<std::int32_t>(database, id, 0, 0, L"_LayerGetOrder",
                                 [](AcDbLayerTableRecord* record) { return GetXDataOrderEnt(record); });
}

void _LayerSetOrder(AcDbDatabase* database, AcDbObjectId id, std::int32_t order) {
  changeLayer(database, id, L"_LayerSetOrder", [&](AcDbLayerTableRecord* record) { _LayerSetOrderEnt(record, order); });
}

void _LayerSetOrderEnt(AcDbLayerTableRecord* record, std::int32_t order) {
  // Passed on without a comparison, a write switch or a pending mark here, unlike the colour and
  // lock setters.
  if (record) SetXDataOrderEnt(record, order);
}

// --- Line style -----------------------------------------------------------------

AcDbObjectId& _LayerGetLineStyle(AcDbObjectId& linetype, AcDbDatabase* database, AcDbObjectId id) {
  // The null id stands for the root and for a record that could not be read.
  linetype = readLayer<AcDbObjectId>(database, id, AcDbObjectId::kNull, AcDbObjectId::kNull, L"_LayerGetLineStyle",
                                     [](AcDbLayerTableRecord* record) { return record->linetypeObjectId(); });
  return linetype;
}

void _LayerSetLineStyle(AcDbDatabase* database, AcDbObjectId id, AcDbObjectId linetype) {
  changeLayer(database, id, L"_LayerSetLineStyle",
              [&](AcDbLayerTableRecord* record) { _LayerSetLineStyleEnt(database, record, linetype); });
}

void _LayerSetLineStyleEnt(AcDbDatabase* database, AcDbLayerTableRecord* record, AcDbObjectId linetype) {
  if (!record) return;
  // Linetype ids belong to one drawing, so Continuous must be looked up in the record's own
  // database.
  if (record->database()) database = record->database();
  // Resolved before the comparison, so a null linetype on a layer that is already continuous
  // counts as no change.
  if (linetype.isNull()) linetype = _GetContinuousLinetypeId(database);
  if (record->linetypeObjectId() == linetype) return;
  bool set = false;
  writeLayer(record, L"_LayerSetLineStyle", true,
             [&](AcDbLayerTableRecord* r) { set = r->setLinetypeObjectId(linetype) == eOk; });
  // Asked for after the write access has ended, and only if the host accepted the linetype.
  if (set) setRegen(database);
}

// --- Line width -----------------------------------------------------------------

double _LayerGetLineWidth(AcDbDatabase* database, AcDbObjectId id) {
  return readLayer<double>(database, id, 0.0, 0.0, L"_LayerGetLineWidth",
                           [](AcDbLayerTableRecord* record) { return _LineWeightToMM(record->lineWeight()); });
}

void _LayerSetLineWidth(AcDbDatabase* database, AcDbObjectId id, double width) {
  changeLayer(database, id, L"_LayerSetLineWidth",
              [&](AcDbLayerTableRecord* record) { _LayerSetLineWidthEnt(record, width); });
}

void _LayerSetLineWidthEnt(AcDbLayerTableRecord* record, double width) {
  if (!record) return;
  // Converted before comparing: a width that maps to the weight already set writes nothing, even
  // if the two differ in millimetres.
  const auto weight = static_cast<LineWeight>(_LineWeightFromMM(width));
  if (record->lineWeight() == weight) return;
  writeLayer(record, L"_LayerSetLineWidth", true, [&](AcDbLayerTableRecord* r) { r->setLineWeight(weight); });
}

// --- Hidden and usage -----------------------------------------------------------

bool _LayerGetHidden(AcDbDatabase* database, AcDbObjectId id) {
  return readLayer<bool>(database, id, false, false, L"_LayerGetHidden",
                         [](AcDbLayerTableRecord* record) { return record->isHidden(); });
}

// True only when the state really changed. The root, a failed open, a refused write and a layer
// already in the wanted state all give false.
bool _LayerSetHidden(AcDbDatabase* database, AcDbObjectId id, bool hidden) {
  const qorString label = L"_LayerSetHidden";
  if (isRootId(database, id)) return false;
  TAcadOpenObj* open = _OpenAcDbObject(database, id, kForRead, label);
  if (!open) return false;
  bool changed = false;
  auto* record = AcDbLayerTableRecord::cast(open->Object);
  if (record && record->isHidden() != hidden) {
    const TAcadWriteSwitch write(record, label, label);
    if (write.Ok()) {
      const ErrorStatus status = record->setIsHidden(hidden);
      if (status == eOk) {
        changed = true;
        _LayerSetChangesPending(true);
      } else if (status != eInvalidXrefDependent) {
        qorString message;
        message.Format(record->isDependent() ? L"%s: error setting layer hidden %s (xref-dependent) (%s) (%s)"
                                             : L"%s: error setting layer hidden %s (%s) (%s)",
                       label.GetWide(), qorString::FromBool(hidden).GetWide(), _LayerGetRecordName(record).GetWide(),
                       acadErrorStatusText(status));
        _PrintMessage(message);
      }
    }
  }
  _CloseAcDbObject(&open, true, label);
  return changed;
}

bool _LayerHasEntries(AcDbDatabase* database, AcDbObjectId id) {
  // The host answers from usage data kept with the table, so _LayerSetEntriesData has to run first
  // for the answer to be current. The root counts as used.
  return readLayer<bool>(database, id, true, false, L"_LayerHasEntries",
                         [](AcDbLayerTableRecord* record) { return record->isInUse(); });
}

void _LayerSetEntriesData(AcDbDatabase* database) {
  const qorString label = L"_LayerSetEntriesData";
  if (!database) return;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), kForRead, label);
  if (!open) return;
  // Goes through the whole drawing once, so call it once before asking many layers rather than
  // before each one.
  if (auto* table = AcDbLayerTable::cast(open->Object)) table->generateUsageData();
  _CloseAcDbObject(&open, true, label);
}

// --- The table ------------------------------------------------------------------

unsigned _LayerCount(AcDbDatabase* database) {
  const qorString label = L"_LayerCount";
  if (!database) return 0;
  TAcadOpenObj* open = _OpenAcDbObject(database, database->layerTableId(), kForRead, label);
  if (!open) return 0;
  // A drawing has at least layer 0, so a result of 0 means that the table could not be read.
  unsigned count = 0;
  if (auto* table = AcDbLayerTable::cast(open->Object))
    for (auto it = table->newIterator(); !it->done(); it->step()) ++count;
  _CloseAcDbObject(&open, false, label);
  return count;
}

AcDbObjectId& _LayerGetHelpLayer(AcDbObjectId& id, AcDbDatabase* database) {
  // Layer 0 exists in every drawing; a null id therefore points to a missing database or a table
  // that did not open.
  id = database ? recordOf(database, database->layerTableId(), L"0", L"_LayerGetHelpLayer") : AcDbObjectId::kNull;
  return id;
}

// Looks through model space only, so faces inside block definitions or on layouts are not found.
// The drawing comes from the id itself, and an id without one gives false.
bool _LayerHasFaces(AcDbObjectId id) {
  const qorString label = L"_LayerHasFaces";
  AcDbDatabase* database = id.database();
  if (!database) return false;
  TAcadOpenObj* space = _OpenModelSpace(database, kForRead);
  if (!space) return false;
  bool found = false;
  if (AcDbBlockTableRecord* block = space->GetBlockRecord()) {
    // Stops at the first match; a layer without faces costs a pass over all of model space.
    for (auto it = block->newIterator(); !found && !it->done(); it->step()) {
      TAcadOpenObj* open = _OpenAcDbObject(database, it->getEntityId(), kForRead, label);
      // An entity that does not open is skipped and the search goes on.
      if (!open) continue;
      auto* face = AcDbFace::cast(open->Object);
      found = face && face->layerId() == id;
      // Closed in each round, match or not, so that no entity stays open behind the search.
      _CloseAcDbObject(&open, false, label);
    }
  }
  _CloseAcDbObject(&space, false, label);
  return found;
}

AcDbObjectId& _LayerTableIdOf(AcDbObjectId& id, AcDbDatabase* database) {
  id = database ? database->layerTableId() : AcDbObjectId::kNull;
  return id;
}

bool _LayerGetData(TAcadOpenLayer* layer, TLayerData& data) {
  if (!layer) return false;
  AcDbDatabase* database = layer->Db();
  if (!database) return false;
  const AcDbObjectId id = layer->GetId();
  // Reset only after the checks, so a false result leaves the caller's data untouched.
  data = TLayerData{};
  // This is the wish, while Pickable below uses the effective state: a layer below a hidden parent
  // can have Visible true and Pickable false.
  data.Visible = _LayerGetVisible(database, id);
  data.Pickable = _LayerGetPickable(database, id);
  data.Grayed = _LayerGetGrayed(database, id);
  data.ReadOnly = _LayerGetReadOnly(database, id);
  data.Scaleable = _LayerGetScaleable(database, id);
  data.Color = _LayerGetColor(database, id);
  data.Order = _LayerGetOrder(database, id);
  data.LineWidth = _LayerGetLineWidth(database, id);
  AcDbObjectId linetype;
  data.LineStyle = _LineStyleHandleGet(layer->Doc(), _LayerGetLineStyle(linetype, database, id), true);
  data.Parent = layer->GetParent();
  return true;
}

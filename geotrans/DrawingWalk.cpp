// The drawing walk of a run: model space with its type dispatch and counters,
// single-use block definitions, named views, the current view, the limits and
// the viewports of the layouts. Elements are changed in place, never made or
// erased; every point goes through TransformPoint in the run's direction.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <unordered_map>

#include "datamodel/ObjectKind.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/ObjectState.h"
#include "dbopen/AcadOpenObj.h"
#include "dbopen/AcadTypedOpen.h"
#include "elements/Layouts.h"
#include "elements/ModelFunctions.h"
#include "elements/ObjectContent.h"
#include "elements/Symbols.h"
#include "elements/Views.h"
#include "foundation/CivilNames.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModulCodes.h"
#include "geotrans/GeoTrans.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntity.h"
#include "platform/acad/DbLimits.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbViewTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/RxObject.h"
#include "shell/Notices.h"
#include "shell/StatusPane.h"

namespace {

constexpr TCADObjectKind kSolid3dKind = 22;

acad::AcDbDatabase* databaseOf(acad::AcApDocument* document) { return document ? document->database() : nullptr; }

bool isZero(double value) { return std::fabs(value) < 1e-8; }

// By the host's class name, so that a class the host has not registered
// simply never matches.
bool isKindOf(const acad::AcDbObject* object, const wchar_t* className) {
  const acad::AcRxDictionary* classes = acad::acrxClassDictionary();
  const auto* hostClass = classes ? dynamic_cast<const acad::AcRxClass*>(classes->at(className)) : nullptr;
  return hostClass && object->isKindOf(hostClass);
}

qorString classNameOf(const acad::AcDbObject* object) { return qorString(object->isA()->name().c_str()); }

}  // namespace

namespace {

using EntityHandler = bool (TGeoTrans::*)(acad::AcApDocument*, acad::AcDbEntity*, bool);

// The class tests of the dispatch, in their order: derived classes match
// their base, so a class takes the first handler whose class it is of.
const struct {
  const wchar_t* className;
  EntityHandler handler;
} kClassHandlers[] = {{L"AcDbRegion", &TGeoTrans::DoTransByExtents},
                      {L"AcDbHatch", &TGeoTrans::DoTransNonAssociativeHatches},
                      {L"AcDbTrace", &TGeoTrans::DoTransFaces},
                      {L"AcDbFace", &TGeoTrans::DoTransFaces},
                      {L"AcDbMLeader", &TGeoTrans::DoTransMLeader},
                      {L"AcDbViewport", &TGeoTrans::DoTransViewport},
                      {L"AcDbLeader", &TGeoTrans::DoTransLeader},
                      {L"AcDbSpline", &TGeoTrans::DoTransSpline},
                      {L"AcDbSolid", &TGeoTrans::DoTransSolid},
                      {L"AcDbShape", &TGeoTrans::DoTransShape},
                      {L"AcDbAlignedDimension", &TGeoTrans::DoTransAlignedDimension},
                      {L"AcDbArcDimension", &TGeoTrans::DoTransArcDimension},
                      {L"AcDbDiametricDimension", &TGeoTrans::DoTransDiametricDimension},
                      {L"AcDbRadialDimensionLarge", &TGeoTrans::DoTransRadialLargeDimension},
                      {L"AcDbOrdinateDimension", &TGeoTrans::DoTransOrdinateDimension},
                      {L"AcDbRotatedDimension", &TGeoTrans::DoTransRotatedDimension},
                      {L"AcDbRadialDimension", &TGeoTrans::DoTransRadialDimension},
                      {L"AcDb3PointAngularDimension", &TGeoTrans::DoTrans3PointDimension},
                      {L"AcDb2LineAngularDimension", &TGeoTrans::DoTrans2LineDimension},
                      {L"AcDbDimension", nullptr},
                      {L"AcDbUnderlayReference", &TGeoTrans::DoTransUnderlayReference}};
constexpr int kNoClassHandler = -1;

int classHandlerOf(const acad::AcDbEntity* entity) {
  for (int i = 0; i < static_cast<int>(std::size(kClassHandlers)); ++i)
    if (isKindOf(entity, kClassHandlers[i].className)) return i;
  return kNoClassHandler;
}

// The class handler and the object kind of each class met during one
// model-space walk, which loads and registers no classes: the class
// dictionary is asked once per class instead of once per element and test.
// Outside a walk there are none.
struct WalkClasses {
  std::unordered_map<const acad::AcRxClass*, int> handlers;
  std::unordered_map<const acad::AcRxClass*, TCADObjectKind> kinds;
};
WalkClasses* walkClasses = nullptr;

struct WalkClassHandlers {
  WalkClasses classes;
  WalkClasses* outer = walkClasses;
  WalkClassHandlers() { walkClasses = &classes; }
  ~WalkClassHandlers() { walkClasses = outer; }
};

int cachedClassHandlerOf(const acad::AcDbEntity* entity) {
  if (!walkClasses) return classHandlerOf(entity);
  const auto [it, fresh] = walkClasses->handlers.try_emplace(entity->isA(), kNoClassHandler);
  if (fresh) it->second = classHandlerOf(entity);
  return it->second;
}

// The kind follows from the classes the object's class derives from alone.
TCADObjectKind cachedKindOf(const acad::AcDbEntity* entity) {
  if (!walkClasses) return _GetAcDbObjectKind(entity);
  const auto [it, fresh] = walkClasses->kinds.try_emplace(entity->isA(), TCADObjectKind{});
  if (fresh) it->second = _GetAcDbObjectKind(entity);
  return it->second;
}

}  // namespace

bool TGeoTrans::IsKernelTransformable(acad::AcDbDatabase* database, acad::AcDbObjectId id) {
  if (id.isNull()) return false;
  const TqorModul owner = _ObjectGetOwnerModulKind(database, id);
  if (owner == 0 || owner == 23 || owner == 25) return true;
  return _ObjectGetKind(database, id) == kSolid3dKind;
}

// --- Model space --------------------------------------------------------------------

bool TGeoTrans::DoTransModelSpace(acad::AcApDocument* document, bool inverse, const qorString&) {
  ResetCounters();
  // The leaders moved belong to one walk: a second walk of the same run (the
  // import after an export) moves them again.
  handledIds.RemoveAll();
  acad::AcDbDatabase* database = databaseOf(document);
  if (!database) return false;
  const int n = _ModelObjCount(database);
  if (n == 0) return true;
  // Attributes hidden while the walk runs, so that the host does not redraw
  // each one it moves.
  const int16_t attmode = acad::acdbAttmode(database);
  acad::acdbSetAttmode(database, 0);
  const qorString label = L"TGeoTrans::DoTransModelSpace";
  const WalkClassHandlers classHandlers;
  if (TAcadOpenObj* modelSpace = _OpenModelSpace(database, acad::kForWrite)) {
    walkedBlocks.clear();
    walkedBlocks.push_back(modelSpace->Object->objectId());
    const qorString notice = qorString(L"Transformiere Model zu ") + GetTargetCaption();
    _NoticeOut(document, notice, false);
    _SetStatusText(document, notice);
    _ProgressStart(document, n);
    int k = 1;
    for (auto it = modelSpace->GetBlockRecord()->newIterator(); !it->done(); it->step(), ++k) {
      _ProgressSetPos(document, k);
      const acad::AcDbObjectId id = it->getEntityId();
      if (!id.isNull()) {
        if (IsKernelTransformable(database, id)) {
          DoTransObject(document, id, inverse);
        } else {
          // Moved by its module only when the module got its data in this run.
          const int owner = _ObjectGetOwnerModulKind(database, id);
          if (!(owner < 32 && (modulesHanded >> owner) & 1u)) {
            ++stayedCount;
            ++stayedModules[owner];
          }
        }
      }
      ++elementCount;
    }
    _ProgressEnd(document);
    _SetStatusText(document, qorString());
    walkedBlocks.clear();
    _CloseAcDbObject(&modelSpace, true, label);
  }
  DoTransAssociativeElements(document, inverse);
  const int transformed = GetCount();
  qorString text;
  text.Format(L"%d von %d Elementen transformiert.", transformed, elementCount);
  _PrintTrace(text);
  auto traceClasses = [](const wchar_t* title, const std::map<qorString, int>& classes) {
    if (classes.empty()) return;
    _PrintTrace(title);
    for (const auto& [name, count] : classes) {
      qorString line;
      line.Format(L"  %s: %d", name.GetWide(), count);
      _PrintTrace(line);
    }
  };
  traceClasses(L"Unbekannt:", unhandledClasses);
  traceClasses(L"Fehlerhaft:", faultyClasses);
  if (!stayedModules.empty()) {
    _PrintTrace(L"Nicht transformiert (Modul):");
    for (const auto& [owner, count] : stayedModules) {
      qorString line;
      line.Format(L"  %s: %d", _GetModulCode(static_cast<TqorModul>(owner), true).GetWide(), count);
      _PrintTrace(line);
    }
  }
  acad::acdbSetAttmode(database, attmode);
  // A drawing of which a part moved and a part stayed is in two systems: no
  // success, whatever moved.
  const bool done = transformed > 0 && stayedCount == 0;
  if (!done) {
    lastError = text;
    if (stayedCount > 0) {
      qorString stayed;
      stayed.Format(L" Elemente anderer Module nicht transformiert: %d.", stayedCount);
      lastError += stayed;
    }
  }
  return done;
}

// --- Type dispatch ------------------------------------------------------------------

bool TGeoTrans::DoTransObject(acad::AcApDocument* document, acad::AcDbObjectId id, bool inverse) {
  if (id.isNull()) return true;
  const qorString label = L"TGeoTrans::DoTransObject";
  TAcadOpenObj* record = _OpenAcDbObject(databaseOf(document), id, acad::kForRead, label);
  if (!record) return false;
  acad::AcDbEntity* entity = acad::AcDbEntity::cast(record->Object);
  // Nothing a handler throws leaves the walk: the element counts as faulty and
  // its open is cancelled, which gives it back as it was and takes it out of
  // the open-object list.
  try {
    const bool result = entity ? DoTransEntity(document, entity, inverse) : false;
    _CloseAcDbObject(&record, true, label);
    return result;
  } catch (...) {
  }
  MarkFaulty(entity);
  _CloseAcDbObject(&record, false, label);
  return false;
}

bool TGeoTrans::DoTransEntity(acad::AcApDocument* document, acad::AcDbEntity* entity, bool inverse) {
  if (!entity) return false;
  if (!_ObjectLockableWriteEnt(entity)) {
    ++lockedCount;
    return false;
  }
  if (!_ObjectHasContent(entity)) {
    --elementCount;
    return true;
  }
  if (const int handler = cachedClassHandlerOf(entity); handler != kNoClassHandler) {
    // A dimension of a kind without handler.
    if (!kClassHandlers[handler].handler) return DoTransDimension();
    return (this->*kClassHandlers[handler].handler)(document, entity, inverse);
  }

  const TCADObjectKind kind = cachedKindOf(entity);
  switch (kind) {
    case 1:
      return DoTransFillPolygon(document, entity, inverse);
    case 2:
      return DoTransRasterImage(document, entity, inverse);
    case 5:
      return DoTransPoint(document, entity, inverse);
    case 6:
      return DoTransLine(document, entity, inverse);
    case 7:
      return DoTransCircle(document, entity, inverse);
    case 8:
      return DoTransSymbol(document, entity, inverse);
    case 9:
      return true;
    case kTextObjectKind:
      return DoTransText(document, entity, inverse);
    case 13:
      return DoTransEllipse(document, entity, inverse);
    case 18:
      return DoTransPolygon(document, entity, inverse);
    case kSolid3dKind:
      return DoTransSolid3d(document, entity, inverse);
    case 23:
      return DoTransRay(document, entity, inverse);
    case 24:
      return DoTransXline(document, entity, inverse);
    default:
      break;
  }
  if (DoTransByExtents(document, entity, inverse)) return true;
  const qorString name = classNameOf(entity);
  if (name == cCivilLandClassNames[cCivilLandCogoPoint]) {
    DoTransCogoPoint(document, entity, inverse);
    return false;
  }
  if (name == cCivilLandClassNames[cCivilLandFeatureLine]) return DoTransFeatureLine(document, entity, inverse);
  ++unhandledClasses[name];
  return false;
}

// --- Single-use block definitions -------------------------------------------------------

bool TGeoTrans::DoTransBlockTableRecord(acad::AcApDocument* document, acad::AcDbObjectId block,
                                        const acad::AcGePoint3d& insertion, bool inverse) {
  const qorString label = L"TGeoTrans::DoTransBlockTableRecord";
  acad::AcDbDatabase* database = databaseOf(document);
  const int n = _SymbolDefObjCount(database, block);
  if (n <= 0) return false;
  const qorString name = _SybGetName(database, block);
  if (name.IsEmpty() || IsBlockInWalk(block)) return false;
  TAcadOpenObj* record = _OpenAcDbObject(database, block, acad::kForWrite, label);
  acad::AcDbBlockTableRecord* definition = record ? record->GetBlockRecord() : nullptr;
  if (!definition) {
    if (record) _CloseAcDbObject(&record, false, label);
    return false;
  }
  // The origin stays: each entity goes to the image of its drawing position
  // (local + p - o) and comes back relative to where the reference lands,
  // p' - o. An inner definition adds its pair to the outer one.
  const acad::AcGePoint3d origin = definition->origin();
  acad::AcGePoint3d landed = insertion;
  if (!IsUnsetPoint(insertion.x, insertion.y)) TransformPoint(landed, inverse);
  const double outer[4] = {offsetInX, offsetInY, offsetOutX, offsetOutY};
  const bool outerUsed = useOffsets;
  const double base[4] = {outerUsed ? outer[0] : 0.0, outerUsed ? outer[1] : 0.0, outerUsed ? outer[2] : 0.0,
                          outerUsed ? outer[3] : 0.0};
  offsetInX = base[0] + insertion.x - origin.x;
  offsetInY = base[1] + insertion.y - origin.y;
  offsetOutX = base[2] + landed.x - origin.x;
  offsetOutY = base[3] + landed.y - origin.y;
  useOffsets = true;

  qorString status;
  if (n >= 50) {
    status = _GetStatusText(document);
    qorString notice;
    notice.Format(L"  %s: wird transformiert..", name.GetWide());
    _NoticeOut(document, notice, false);
    _SetStatusText(document, notice);
  }
  const int before = GetCount();
  walkedBlocks.push_back(block);
  for (auto it = definition->newIterator(); !it->done(); it->step()) {
    DoTransObject(document, it->getEntityId(), inverse);
    ++elementCount;
  }
  walkedBlocks.pop_back();
  if (n >= 50) _SetStatusText(document, status);
  const int t = GetCount() - before;
  if (t != n) {
    qorString text;
    text.Format(L"  %s: %d von %d Elementen transformiert.", name.GetWide(), t, n);
    _PrintTrace(text);
  }
  _CloseAcDbObject(&record, true, label);
  offsetInX = outer[0];
  offsetInY = outer[1];
  offsetOutX = outer[2];
  offsetOutY = outer[3];
  useOffsets = outerUsed;
  return t > 0;
}

bool TGeoTrans::IsBlockInWalk(acad::AcDbObjectId block) const {
  return std::find(walkedBlocks.begin(), walkedBlocks.end(), block) != walkedBlocks.end();
}

void TGeoTrans::TraceBlockCycle(acad::AcDbDatabase* database, acad::AcDbObjectId block) const {
  qorString path;
  for (auto it = std::find(walkedBlocks.begin(), walkedBlocks.end(), block); it != walkedBlocks.end(); ++it)
    path += _SybGetName(database, *it) + L" -> ";
  path += _SybGetName(database, block);
  qorString text;
  text.Format(L"  Kreisverweis der Blöcke %s: nicht transformiert.", path.GetWide());
  _PrintTrace(text);
}

// --- Views and layouts -----------------------------------------------------------------

bool TGeoTrans::DoTransViews(acad::AcApDocument* document, bool inverse, const qorString&) {
  acad::AcDbDatabase* database = databaseOf(document);
  if (!database) return false;
  _NoticeOut(document, qorString(L"Transformiere Ansichtsfenster zu ") + GetTargetCaption(), false);
  auto moveWindow = [&](acad::AcDbObjectId id) {
    acad::AcGePoint3d low, high;
    double tilt = 0.0, direction = 0.0, twist = 0.0;
    _ViewWind(database, id, low, high, tilt, direction, twist);
    if (!TransformPoint(low, inverse) || !TransformPoint(high, inverse)) return false;
    _ViewSetWind(database, id, low, high, tilt, direction, twist);
    return true;
  };
  const qorString label = L"TGeoTrans::DoTransViews";
  if (TAcadOpenObj* table = _OpenAcDbObject(database, database->viewTableId(), acad::kForRead, label)) {
    int tried = 0, transformed = 0;
    if (auto* views = acad::AcDbSymbolTable::cast(table->Object)) {
      for (auto it = views->newIterator(); !it->done(); it->step()) {
        const acad::AcDbObjectId id = it->getRecordId();
        if (id.isNull()) continue;
        ++tried;
        if (moveWindow(id)) {
          ++transformed;
        } else {
          qorString text;
          text.Format(L"  %s: nicht transformierbar.", _ViewGetName(database, id).GetWide());
          _PrintTrace(text);
        }
      }
    }
    if (tried > 0 && transformed > 0) {
      qorString text;
      text.Format(L"  %d von %d benannte Ansichten transformiert.", transformed, tried);
      _PrintTrace(text);
    }
    _CloseAcDbObject(&table, false, label);
  }
  bool current = false;
  acad::AcDbObjectId active;
  _ViewCurrent(active, database);
  if (!active.isNull()) {
    acad::AcGePoint3d low, high;
    double tilt = 0.0, direction = 0.0, twist = 0.0;
    _ViewWind(database, active, low, high, tilt, direction, twist);
    if (TransformPoint(low, inverse) && TransformPoint(high, inverse)) {
      _NoticeOut(document, L"  Aktuelle Ansicht: wird transformiert..", false);
      _ViewSetWind(database, active, low, high, tilt, direction, twist);
      current = true;
    }
  }
  // Limits at the origin are the sheet's, not the site's.
  const acad::AcGePoint2d limmin = acad::acdbLimmin(database), limmax = acad::acdbLimmax(database);
  if (!isZero(limmin.x) && !isZero(limmin.y) && !isZero(limmax.x) && !isZero(limmax.y)) {
    double x0 = limmin.x, y0 = limmin.y, x1 = limmax.x, y1 = limmax.y;
    if (TransformPoint(x0, y0, inverse) && TransformPoint(x1, y1, inverse)) {
      acad::acdbSetLimmin(database, {x0, y0});
      acad::acdbSetLimmax(database, {x1, y1});
    }
  }
  return current;
}

bool TGeoTrans::DoTransLayouts(acad::AcApDocument* document, bool inverse, const qorString&) {
  acad::AcDbDatabase* database = databaseOf(document);
  if (!database) return false;
  const acad::AcDbObjectIdArray layouts = _LayoutGetLayoutList(database);
  for (const acad::AcDbObjectId& layout : layouts) {
    qorString notice;
    notice.Format(L"Transformiere Layout <%s> zu ", _LayoutGetName(database, layout).GetWide());
    _NoticeOut(document, notice + GetTargetCaption(), false);
    acad::AcDbObjectIdArray viewports;
    _LayoutGetViewportViews(database, layout, viewports);
    for (const acad::AcDbObjectId& viewport : viewports) DoTransObject(document, viewport, inverse);
  }
  return true;
}

// The cadastral map follows the operator's view: redraw requests arm a short
// per-viewport timer, so a pan with many intermediate views gives one pass;
// the pass reads the rows of the shown tables in a drawing window around the
// view, draws only what is new, removes what left the window and arms the
// draw-order timer. Two program-wide flags keep passes from overlapping: a
// timer that fires during one waits in 20 ms steps.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "dbopen/AcadOpenObj.h"
#include "elements/AcadOpenLayer.h"
#include "elements/GeometryMath.h"
#include "elements/LayerProperties.h"
#include "elements/Views.h"
#include "foundation/IniFile.h"
#include "foundation/qorHeap.h"
#include "foundation/qorMessage.h"
#include "foundation/qorTimers.h"
#include "modulehost/ModelRewrites.h"
#include "nas/adapter/DtNdaRecords.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaPresMan.h"
#include "nas/controller/Nas.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Geometry.h"
#include "shell/DocForwarders.h"
#include "shell/ShellUtils.h"

bool NasRedrawRunning = false;
bool NasReorderRunning = false;
double NasAtlasSheetWidth = 0.0;

namespace {

constexpr int kModulNas = 23;
constexpr int kRedrawTimer = 1;
constexpr int kReorderTimer = 2;
constexpr win::UINT kRetryDelay = 20;

const void* ownerOf(const acad::AcDbObjectId& viewport) { return reinterpret_cast<const void*>(viewport.asOldId()); }

void killTimer(const acad::AcDbObjectId& viewport, int kind) {
  while (const win::UINT_PTR timer = _TimerFind(ownerOf(viewport), kind)) _TimerKill(timer);
}

// A new timer of the kind for the viewport; false when the system refuses one.
bool armTimer(const acad::AcDbObjectId& viewport, TNas* nas, int kind, int delay, win::TIMERPROC procedure) {
  const win::UINT_PTR timer = _TimerSet(static_cast<win::UINT>(std::max(delay, 0)), procedure, 0);
  if (timer == 0) return false;
  _TimerRegistry()[timer] = {const_cast<void*>(ownerOf(viewport)), nas, kind};
  return true;
}

// The timer again after 20 ms; its record follows a new number.
void retryTimer(win::UINT_PTR timer, win::TIMERPROC procedure) {
  const TTimerRecord record = _TimerRegistry()[timer];
  const win::UINT_PTR again = _TimerSet(kRetryDelay, procedure, timer);
  if (again != 0 && again != timer) {
    _TimerRegistry()[again] = record;
    _TimerKill(timer);
  }
}

// Clears the bits and tells whether one of them was set.
bool take(TNasStatus& status, std::uint32_t bits) {
  const bool was = status.Has(bits);
  status.Change(bits, false);
  return was;
}

bool sortOrder(IniFile* style) { return style && style->GetBool(L"layers", L"sortorder", true); }

// The controller a timer works for, with its viewport; null without a record.
TNas* timerOwner(win::UINT_PTR timer, acad::AcDbObjectId& viewport) {
  const auto found = _TimerRegistry().find(timer);
  if (found == _TimerRegistry().end() || !found->second.controller) return nullptr;
  viewport = acad::AcDbObjectId::fromOldId(reinterpret_cast<std::int64_t>(found->second.object));
  return found->second.controller;
}

// While a pass of any document runs the timer fires again after 20 ms; a
// pending abort request skips this turn and leaves the timer armed. True
// when the timer does not work now.
bool waitsThisTurn(TNasStatus& status, win::UINT_PTR timer, win::TIMERPROC procedure) {
  if (NasRedrawRunning || NasReorderRunning) {
    retryTimer(timer, procedure);
    status.Change(StatusDrawing, false);
    return true;
  }
  const bool aborted = take(status, StatusDrawAbort);
  status.Change(StatusDrawing, false);
  return aborted;
}

// The start both timers' turns share: the drawing flag set, a turn that must
// wait left to its retry, then the turn marked running and its timer killed.
// False when the turn waits.
bool startsTurn(TNasStatus& status, win::UINT_PTR timer, win::TIMERPROC procedure, bool& running) {
  status.Set(StatusDrawing);
  if (waitsThisTurn(status, timer, procedure)) return false;
  status.Set(StatusDrawing);
  running = true;
  _TimerKill(timer);
  return true;
}

}  // namespace

int TNas::GetRedrawDelay() { return tablesIni_ ? tablesIni_->GetInt(L"defaults", L"delayredraw", 250) : 250; }

int TNas::GetReorderDelay() { return tablesIni_ ? tablesIni_->GetInt(L"defaults", L"delayreorder", 1200) : 1200; }

bool TNas::BeginDrawUpdate() {
  _DocStartTransaction(document_, kModulNas, L"ALKIS", 0);
  _DocBeginUpdate(document_);
  return _LayerBeginUpdate(document_);
}

void TNas::EndDrawUpdate() {
  _LayerEndUpdate(document_);
  _DocEndUpdate(document_);
  _DocEndTransaction(document_);
}

void TNas::RequestRedraw(const acad::AcDbObjectId& viewport) {
  if (status_.Has(StatusLongTransaction)) return;
  if (status_.Has(StatusRedrawNow)) {
    RedrawNow(viewport);
    status_.Change(StatusRedrawNow, false);
    return;
  }
  killTimer(viewport, kReorderTimer);
  killTimer(viewport, kRedrawTimer);
  armTimer(viewport, this, kRedrawTimer, GetRedrawDelay(), NasRedrawTimerProc);
}

void TNas::RedrawNow(const acad::AcDbObjectId& viewport) {
  BeginDrawUpdate();
  const int result = DrawView(viewport, true, true);
  EndDrawUpdate();
  if (result == 1) return;
  const bool aborted = take(status_, StatusDrawAbort);
  status_.Change(StatusDrawing, false);
  if (aborted) return;
  if (!styleIni_) LoadIniFiles();
  if (sortOrder(styleIni_)) {
    bool stopped = false;
    ApplyDrawOrder(viewport, true, stopped);
  }
  status_.Change(StatusDrawAbort | StatusDrawing, false);
}

void NasRedrawTimerProc(win::HWND, win::UINT, win::UINT_PTR timer, win::DWORD) {
  acad::AcDbObjectId viewport;
  TNas* nas = timerOwner(timer, viewport);
  if (!nas) return;
  TNasStatus& status = nas->GetStatus();
  killTimer(viewport, kReorderTimer);
  if (!startsTurn(status, timer, NasRedrawTimerProc, NasRedrawRunning)) return;
  if (take(status, StatusDrawAbort)) {
    status.Change(StatusDrawing, false);
    NasRedrawRunning = false;
  }
  status.Set(StatusDrawing);
  if (nas->IsUsable()) {
    nas->BeginDrawUpdate();
    const int result = nas->DrawView(viewport, false, true);
    nas->EndDrawUpdate();
    if (result == 1 || status.Has(StatusDrawAbort)) {
      status.Change(StatusDrawAbort | StatusDrawing, false);
      NasRedrawRunning = false;
    }
    status.Set(StatusDrawing);
    if ((result == 3 || status.Has(StatusRedrawQueued)) && sortOrder(nas->GetStyleIni())) {
      status.Set(StatusRedrawQueued);
      armTimer(viewport, nas, kReorderTimer, nas->GetReorderDelay(), NasReorderTimerProc);
      NasRedrawRunning = false;
      status.Change(StatusDrawAbort | StatusDrawing, false);
      return;
    }
    status.Change(StatusRedrawQueued, false);
  }
  NasRedrawRunning = false;
  status.Change(StatusDrawAbort | StatusDrawing, false);
}

void NasReorderTimerProc(win::HWND, win::UINT, win::UINT_PTR timer, win::DWORD) {
  acad::AcDbObjectId viewport;
  TNas* nas = timerOwner(timer, viewport);
  if (!nas) return;
  TNasStatus& status = nas->GetStatus();
  if (!startsTurn(status, timer, NasReorderTimerProc, NasReorderRunning)) return;
  _BeginWaitCursor();
  bool stopped = false;
  nas->ApplyDrawOrder(viewport, true, stopped);
  _EndWaitCursor();
  status.Change(StatusRedrawQueued | StatusDrawAbort | StatusDrawing, false);
  NasReorderRunning = false;
}

void TNas::ApplyDrawOrder(const acad::AcDbObjectId& viewport, bool keepDrawing, bool& aborted) {
  aborted = false;
  const auto list = viewElements_.find(viewport);
  TViewWindow window;
  if (list == viewElements_.end() || !list->second || list->second->GetCount() == 0 ||
      !GetViewExtents(viewport, window))
    return;
  acad::AcGePoint3dArray corners;
  corners.append(acad::AcGePoint3d(window.minX, window.minY, 0));
  corners.append(acad::AcGePoint3d(window.maxX, window.minY, 0));
  corners.append(acad::AcGePoint3d(window.maxX, window.maxY, 0));
  corners.append(acad::AcGePoint3d(window.minX, window.maxY, 0));
  status_.Set(StatusDrawing);
  _ModelSetDrawOrderArea(document_, corners, false);
  if (!keepDrawing) status_.Change(StatusDrawing, false);
  aborted = take(status_, StatusDrawAbort);
}

bool TNas::GetViewExtents(const acad::AcDbObjectId& viewport, TViewWindow& window) {
  const auto found = viewExtents_.find(viewport);
  if (found == viewExtents_.end()) return false;
  window = found->second;
  return true;
}

qorString TNas::GetDatabaseCrsName() {
  NAS::NasDbAdapt* adapter = adapter_;
  return adapter && adapter->getCrsMan() ? adapter->getCrsMan()->getDatabaseCrs() : qorString();
}

bool TNas::GetDataExtents(const qorString& crsName, acad::AcGePoint3d& min, acad::AcGePoint3d& max) {
  NAS::NasDbAdapt* adapter = crsName.IsEmpty() ? nullptr : GetDbAdapt();
  if (!adapter || !adapter->getCrsMan()) return false;
  const NAS::DtNdaCrsDef definition = adapter->getCrsMan()->getCrsDef(crsName);
  min.x = definition.envelope.minX;
  min.y = definition.envelope.minY;
  max.x = definition.envelope.maxX;
  max.y = definition.envelope.maxY;
  CheckAlkisCrs(crsName);
  TransformPoint(min.x, min.y, false);
  TransformPoint(max.x, max.y, false);
  ResetCrsTransformation();
  return true;
}

bool TNas::GetDatabaseExtents(acad::AcGePoint3d& min, acad::AcGePoint3d& max) {
  return GetDataExtents(GetDatabaseCrsName(), min, max);
}

bool TNas::ZoomToData(const acad::AcDbObjectId& viewport) {
  acad::AcGePoint3d min, max;
  if (!GetDatabaseExtents(min, max)) return false;
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  // Outside the drawing brackets: the host writes the new view back into the
  // viewport's record, which their transaction would still hold open for
  // read once the view was read inside it, and so refuse the write.
  acad::AcGePoint3d lowerLeft, upperRight;
  double tilt = 0.0, direction = 0.0, twist = 0.0;
  _ViewWind(database, viewport, lowerLeft, upperRight, tilt, direction, twist);
  _ViewSetWind(database, viewport, acad::AcGePoint3d(min.x, min.y, 0), acad::AcGePoint3d(max.x, max.y, 0), tilt,
               direction, twist);
  return true;
}

bool TNas::ZoomCurrentViewToData() {
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, document_ ? document_->database() : nullptr);
  return !viewport.isNull() && ZoomToData(viewport);
}

bool TNas::IsTableShown(const qorString& table, int level, int kind) {
  switch (kind) {
    case 0:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
      return false;
    default:
      break;
  }
  if (IsStatic()) return true;
  if (level < 0 || level >= filterLevels_.GetCount()) return false;
  const TFilterLevel* filter = filterLevels_[level];
  return filter->allTables || filter->tables.Contains(TableSection(table));
}

bool TNas::IsTableDrawable(const qorString& table, int level) {
  NAS::NasDbAdapt* adapter = GetDbAdapt();
  if (!adapter || !adapter->hasTable(table)) return false;
  const auto found = adapter->getTableMap().find(table);
  if (found == adapter->getTableMap().end() || !found->second.hasGeom) return false;
  if (!Connect(!IsStatic())) return false;
  return IsTableShown(table, level, adapter->getTableType(table, true));
}

bool TNas::ReadTableGeometries(const qorString& table, double xMin, double xMax, double yMin, double yMax,
                               const qorString& crsName, NAS::DtNdaGeomWkbList& rows) {
  rows.RemoveAll();
  NAS::NasDbAdapt* adapter = adapter_;
  if (!adapter) return false;
  rows = adapter->getGeomWkbList(table, xMin, xMax, yMin, yMax, crsName);
  return rows.GetCount() > 0;
}

void TNas::OnViewportErased(const acad::AcDbObjectId& viewport) {
  killTimer(viewport, kRedrawTimer);
  killTimer(viewport, kReorderTimer);
  const auto found = viewElements_.find(viewport);
  if (found != viewElements_.end()) {
    // The viewport's entities go with its list: nothing else would remove them.
    BeginDrawUpdate();
    status_.Set(StatusElementReset | StatusElementMark);
    RemoveStaleElements(viewport);
    EndDrawUpdate();
    delete found->second;
    viewElements_.erase(found);
  }
  viewExtents_.erase(viewport);
}

int TNas::DrawView(const acad::AcDbObjectId& viewport, bool showProgress, bool keepDrawing) {
  // An abort request ends the pass at the next check with result 1.
  const auto aborted = [&] {
    if (!keepDrawing) status_.Change(StatusDrawing, false);
    return take(status_, StatusDrawAbort);
  };
  const auto failed = [&] {
    status_.Change(StatusDrawing | StatusRedrawContent, false);
    return 2;
  };
  EnsureConnection();
  if (aborted()) return 1;
  status_.Set(StatusDrawing);
  const bool isStatic = IsStatic();
  if (status_.Has(StatusUndoRunning) && !isStatic) {
    // The list is rebuilt from what the undo left in the drawing.
    CleanUpDatabase(viewport);
    status_.Set(StatusElementReset);
    status_.Change(StatusElementMark, false);
    RemoveStaleElements(viewport);
    InitCurrentElements(viewport);
  }
  if (aborted()) return 1;
  status_.Set(StatusDrawing);
  if (take(status_, StatusActiveChanged)) {
    if (TAcadOpenLayer* root = GetRootLayer()) {
      acad::AcDbDatabase* database = document_->database();
      const bool visible = _LayerGetVisible(database, root->GetId());
      if (IsActive() != visible) {
        BeginDrawUpdate();
        _LayerSetVisible(database, root->GetId(), IsActive());
        EndDrawUpdate();
      }
    }
    if (!IsActive()) status_.Change(StatusRedrawContent, false);
  }
  if (aborted()) return 1;
  if (isStatic && !status_.Has(StatusStaticChanged)) {
    status_.Change(StatusRedrawContent, false);
    return 0;
  }
  if (!isStatic && status_.Has(StatusStaticChanged)) status_.Set(StatusInitElements);
  status_.Change(StatusStaticChanged, false);
  status_.Set(StatusDrawing);
  if (!isStatic && status_.Has(StatusInitElements)) InitCurrentElements(viewport);
  if (aborted()) return 1;
  status_.Set(StatusDrawing);
  if (status_.Has(StatusRedrawContent)) {
    status_.Set(StatusElementReset | StatusElementMark);
    RemoveStaleElements(viewport);
  }
  if (aborted()) return 1;
  if (!IsActive() && !isStatic) return 0;

  if (!GetDbAdapt()) return failed();
  status_.Set(StatusDrawing);
  LoadIniFiles();
  const qorString crsName = GetDatabaseCrsName();

  TViewWindow view;
  acad::AcGePoint3d dataMin, dataMax;
  if (isStatic) {
    if (!GetDataExtents(crsName, dataMin, dataMax)) return failed();
    view = {dataMin.x, dataMin.y, dataMax.x, dataMax.y};
  } else {
    if (viewport.isNull()) return failed();
    acad::AcDbExtents2d extents;
    _ViewGetExtents(document_->database(), viewport, extents);
    view = {extents.minPoint().x, extents.minPoint().y, extents.maxPoint().x, extents.maxPoint().y};
    if (GetDataExtents(crsName, dataMin, dataMax) &&
        (dataMin.x > view.maxX || view.minX > dataMax.x || dataMin.y > view.maxY || view.minY > dataMax.y))
      return 0;
  }
  const double width = view.maxX - view.minX, height = view.maxY - view.minY;
  // A window without area cannot be centred or proportioned.
  if (!(width > 0.0) || !(height > 0.0)) return failed();
  if (aborted()) return 1;

  bool changed = false;
  int level = currentFilterLevel_;
  TViewWindow window = view;
  if (NasAtlasSheetWidth == 0.0 || _ValIsEqualTol(width, NasAtlasSheetWidth, 1e-8)) {
    status_.Set(StatusDrawing);
    const int n = filterLevels_.GetCount();
    const double s = std::max(width, height);
    level = 0;
    if (n > 1) {
      while (level < n - 1 && filterLevels_[level]->size > s) ++level;
      if (level > 0 && s > filterLevels_[level]->size) --level;
    }
    changed = level != currentFilterLevel_;
    TViewWindow stored;
    if (!changed)
      changed = !GetViewExtents(viewport, stored) || view.minX < stored.minX || view.maxX > stored.maxX ||
                view.minY < stored.minY || view.maxY > stored.maxY;
    // A view inside the stored window keeps it: what the window holds stays drawn.
    if (!changed) window = stored;
    if (changed) {
      const double t = level >= 0 && level < n ? filterLevels_[level]->size : 0.0;
      const double half = std::max({width, height, t}) * 0.5;
      const double cx = (view.minX + view.maxX) / 2.0, cy = (view.minY + view.maxY) / 2.0;
      const double hx = width / height * half, hy = height / width * half;
      window = {cx - hx, cy - hy, cx + hx, cy + hy};
      viewExtents_[viewport] = window;
    }
  }
  if (aborted()) return 1;
  if (!changed && !status_.Has(StatusRedrawContent)) return 0;
  status_.Change(StatusDrawAbort, false);
  if (!keepDrawing) status_.Change(StatusDrawing, false);
  status_.Set(StatusDrawing);

  CheckAlkisCrs(crsName);
  double xMin = window.minX, yMin = window.minY, xMax = window.maxX, yMax = window.maxY;
  if (!TransformPoint(xMin, yMin, true) || !TransformPoint(xMax, yMax, true)) {
    _PrintMessage(L"Mit diesem Ausschnitt ist eine Abbildung der ALKIS-Daten auf das Projektkoordinatensystem nicht "
                  L"möglich.");
    ResetCrsTransformation();
    return failed();
  }
  // A conversion may turn the window; the rows are asked for its box.
  if (xMin > xMax) std::swap(xMin, xMax);
  if (yMin > yMax) std::swap(yMin, yMax);

  _BeginWaitCursor();
  const qorArray<qorString> tables = GetTableNames();
  // From here to the end of the drawing no file of the style is reloaded.
  const TPassScope answers(*this);
  _HeapOptimizeEnter(1);
  currentFilterLevel_ = level;
  ResetElementStates(viewport);
  NAS::NasDbAdapt* adapter = adapter_;
  const NAS::NdaPresPass presentationPass(adapter->getPresMan());
  qorArray<qorString> drawnTables;
  std::vector<gmtry::Element*> geometryElements, presentationElements;
  for (const qorString& table : tables) {
    if (!IsTableShown(table, level, adapter->getTableType(table, true))) continue;
    NAS::DtNdaGeomWkbList rows;
    if (!ReadTableGeometries(table, xMin, xMax, yMin, yMax, crsName, rows)) continue;
    qorArray<NAS::DtNdaPresApLPO*> presentation;
    GetSignatureObjects(table, xMin, xMax, yMin, yMax, crsName, presentation);
    drawnTables.Add(table);
    CreateGeometryElements(viewport, rows, table, geometryElements, showProgress);
    CreateSignatureElements(viewport, presentation, table, presentationElements, showProgress);
    for (NAS::DtNdaPresApLPO* record : presentation) delete record;
  }
  _HeapOptimizeLeave(1);
  _HeapOptimizeEnter(3000);
  _EndWaitCursor();
  if (aborted()) {
    ResetCrsTransformation();
    return 1;
  }
  status_.Set(StatusDrawing);
  _BeginWaitCursor();

  int result = 0;
  gmtry::ElementList* list = GetElementList(viewport);
  // Each vector's elements by table, in vector order: one walk over the
  // vector instead of one per drawn table.
  using TableElements = std::map<qorString, std::vector<gmtry::Element*>, gmtry::ElementKeyLess>;
  const auto byTable = [](std::vector<gmtry::Element*>& elements) {
    TableElements tables;
    for (gmtry::Element* element : elements)
      if (element) tables[element->GetClassName()].push_back(element);
    elements.clear();
    return tables;
  };
  const bool anyNew = !geometryElements.empty() || !presentationElements.empty();
  TableElements geometryByTable = byTable(geometryElements), presentationByTable = byTable(presentationElements);
  // Elements without points stay behind and go with the rest.
  std::vector<gmtry::Element*> left;
  if (anyNew) {
    for (const qorString& table : drawnTables) {
      TAcadOpenLayer* tableLayer = nullptr;
      TAcadOpenLayer* areaLayer = nullptr;
      bool layersTried = false;
      const auto drawOf = [&](TableElements& tables, bool presentation) {
        const auto found = tables.find(table);
        if (found == tables.end()) return;
        for (gmtry::Element* element : found->second) {
          if (element->GetPointCount() == 0) {
            left.push_back(element);
            continue;
          }
          if (!layersTried) {
            layersTried = true;
            if (presentation)
              AppendSignatureLayers(table, tableLayer, areaLayer);
            else
              AppendTableLayers(table, tableLayer, areaLayer);
            // Making layers sets ranks.
            passAnswers_->layerOrders.clear();
          }
          if (tableLayer && areaLayer) DrawElement(kModulNas, viewport, table, element, tableLayer, areaLayer);
          if (list->Find(element->GetGmlId()) != element) delete element;
        }
        tables.erase(found);
      };
      drawOf(geometryByTable, false);
      tableLayer = areaLayer = nullptr;
      layersTried = false;
      drawOf(presentationByTable, true);
    }
    result = 3;
  }
  status_.Change(StatusRedrawContent, false);
  // What was not drawn goes; elements the list files stay with it.
  for (TableElements* tables : {&geometryByTable, &presentationByTable})
    for (const auto& [table, elements] : *tables) left.insert(left.end(), elements.begin(), elements.end());
  for (gmtry::Element* element : left)
    if (list->Find(element->GetGmlId()) != element) delete element;
  _EndWaitCursor();
  if (aborted()) {
    ResetCrsTransformation();
    return 1;
  }
  status_.Set(StatusDrawing);
  _BeginWaitCursor();
  if (!isStatic) status_.Set(StatusElementMark);
  RemoveStaleElements(viewport);
  if (!isStatic && GetElementList(viewport)->GetCount() == 0) DrawBoundaryFrame(viewport);
  ResetCrsTransformation();
  _EndWaitCursor();
  if (aborted()) return 1;
  return result;
}

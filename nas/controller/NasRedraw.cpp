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

// After a pass that drew, or with a draw order still queued, the draw order
// follows one delay later, unless the style turns it off.
void queueDrawOrder(TNas& nas, const acad::AcDbObjectId& viewport, TDrawViewResult result) {
  TNasStatus& status = nas.GetStatus();
  if ((result == TDrawViewResult::Drawn || status.Has(StatusRedrawQueued)) && sortOrder(nas.GetStyleIni())) {
    status.Set(StatusRedrawQueued);
    armTimer(viewport, &nas, kReorderTimer, nas.GetReorderDelay(), NasReorderTimerProc);
  } else {
    status.Change(StatusRedrawQueued, false);
  }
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
  // The request takes the place of the redraw still due, drawn now or put off anew.
  killTimer(viewport, kReorderTimer);
  killTimer(viewport, kRedrawTimer);
  if (status_.Has(StatusRedrawNow)) {
    RedrawNow(viewport);
    status_.Change(StatusRedrawNow, false);
    return;
  }
  armTimer(viewport, this, kRedrawTimer, GetRedrawDelay(), NasRedrawTimerProc);
}

void TNas::RedrawNow(const acad::AcDbObjectId& viewport) {
  BeginDrawUpdate();
  const TDrawViewResult result = DrawView(viewport, true);
  EndDrawUpdate();
  if (result == TDrawViewResult::Aborted) return;
  const bool aborted = take(status_, StatusDrawAbort);
  status_.Change(StatusDrawing, false);
  if (aborted) return;
  if (!styleIni_) LoadIniFiles();
  if (sortOrder(styleIni_)) {
    bool stopped = false;
    ApplyDrawOrder(viewport, stopped);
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
    const TDrawViewResult result = nas->DrawView(viewport, false);
    nas->EndDrawUpdate();
    if (result == TDrawViewResult::Aborted || status.Has(StatusDrawAbort)) {
      status.Change(StatusDrawAbort | StatusDrawing, false);
      NasRedrawRunning = false;
    }
    status.Set(StatusDrawing);
    queueDrawOrder(*nas, viewport, result);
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
  nas->ApplyDrawOrder(viewport, stopped);
  _EndWaitCursor();
  status.Change(StatusRedrawQueued | StatusDrawAbort | StatusDrawing, false);
  NasReorderRunning = false;
}

void TNas::ApplyDrawOrder(const acad::AcDbObjectId& viewport, bool& aborted) {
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
  // A system that counted no object (a preparation that failed, data without
  // geometry) has no extent to show.
  if (!definition.envelope.holdsData()) return false;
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
  // The adapter first: an import closes the database behind it, and the
  // name is read only through an adapter that exists.
  GetDbAdapt();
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

void TNas::ShowCurrentViewNow(bool zoomToData) {
  acad::AcDbObjectId viewport;
  _ViewCurrent(viewport, document_ ? document_->database() : nullptr);
  // Without a view the flag would stay and make the next request draw at once.
  if (viewport.isNull()) return;
  status_.Set(StatusRedrawNow);
  if (zoomToData) ZoomToData(viewport);
  if (status_.Has(StatusRedrawNow)) RequestRedraw(viewport);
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

// One pass's working state, handed from step to step.
struct TNas::TDrawPass {
  TDrawPass(TNasStatus& status, const acad::AcDbObjectId& viewport, bool showProgress)
      : status(status), viewport(viewport), showProgress(showProgress) {}

  // Ends the pass with the result: the step's answer then.
  bool End(TDrawViewResult end) {
    result = end;
    return false;
  }
  // A failed pass is not repeated by every later request.
  bool Fail() {
    status.Change(StatusDrawing | StatusRedrawContent, false);
    return End(TDrawViewResult::Failed);
  }
  // Takes a pending abort request: the pass ends at this check.
  bool AbortTaken() {
    if (!take(status, StatusDrawAbort)) return false;
    result = TDrawViewResult::Aborted;
    return true;
  }

  TNasStatus& status;
  const acad::AcDbObjectId viewport;
  const bool showProgress;
  bool isStatic = false;
  qorString crsName;
  // The view window, then the drawing window around it, in drawing
  // coordinates; the drawing window in the data's coordinates.
  TViewWindow view, window, dataWindow;
  int level = -1;
  qorArray<qorString> drawnTables;
  std::vector<gmtry::Element*> geometryElements, presentationElements;
  TDrawViewResult result = TDrawViewResult::NothingDrawn;
};

// The pass reads and draws only what is new in the drawing window around the
// view and removes what left it. Each step ends the pass when there is
// nothing (more) to do, when it fails, or at an abort request; the elements
// drawn until then stay in the drawing and in the list.
TDrawViewResult TNas::DrawView(const acad::AcDbObjectId& viewport, bool showProgress) {
  TDrawPass pass(status_, viewport, showProgress);
  if (!CatchUpWithDrawing(pass) || !FollowSettings(pass) || !FindView(pass) || !ChooseDrawingWindow(pass) ||
      !MapWindowToAlkis(pass))
    return pass.result;
  // From here to the end of the drawing no file of the style is reloaded.
  const TPassScope answers(*this);
  const NAS::NdaPresPass presentationPass(adapter_->getPresMan());
  if (CollectElements(pass) && DrawCollectedElements(pass)) RemoveUnseenElements(pass);
  // The conversion MapWindowToAlkis set serves the pass to its end, however it ends.
  ResetCrsTransformation();
  return pass.result;
}

// The connection first, then the element list rebuilt from what an undo left
// in the drawing.
bool TNas::CatchUpWithDrawing(TDrawPass& pass) {
  EnsureConnection();
  if (pass.AbortTaken()) return false;
  // Set to the end of the pass (a failure clears it); the callers clear it
  // when their turn ends.
  status_.Set(StatusDrawing);
  pass.isStatic = IsStatic();
  if (status_.Has(StatusUndoRunning) && !pass.isStatic) {
    CleanUpDatabase(pass.viewport);
    status_.Set(StatusElementReset);
    status_.Change(StatusElementMark, false);
    RemoveStaleElements(pass.viewport);
    InitCurrentElements(pass.viewport);
  }
  return !pass.AbortTaken();
}

// The root layer follows the active flag.
void TNas::FollowActiveFlag() {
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

// What changed since the last pass: the active and static flags, the element
// list to initialise, the content to rebuild. A static drawing keeps what it
// has until it turns static again.
bool TNas::FollowSettings(TDrawPass& pass) {
  if (take(status_, StatusActiveChanged)) FollowActiveFlag();
  if (pass.AbortTaken()) return false;
  if (pass.isStatic && !status_.Has(StatusStaticChanged)) {
    status_.Change(StatusRedrawContent, false);
    return pass.End(TDrawViewResult::NothingDrawn);
  }
  if (!pass.isStatic && status_.Has(StatusStaticChanged)) status_.Set(StatusInitElements);
  status_.Change(StatusStaticChanged, false);
  if (!pass.isStatic && status_.Has(StatusInitElements)) InitCurrentElements(pass.viewport);
  if (pass.AbortTaken()) return false;
  // A rebuild removes every element and its entities: all is drawn anew.
  if (status_.Has(StatusRedrawContent)) {
    status_.Set(StatusElementReset | StatusElementMark);
    RemoveStaleElements(pass.viewport);
  }
  if (pass.AbortTaken()) return false;
  return IsActive() || pass.isStatic || pass.End(TDrawViewResult::NothingDrawn);
}

// The view window: the data's extents in a static drawing, else the
// viewport's view, which must meet the data.
bool TNas::FindView(TDrawPass& pass) {
  if (!GetDbAdapt()) return pass.Fail();
  LoadIniFiles();
  pass.crsName = GetDatabaseCrsName();
  acad::AcGePoint3d dataMin, dataMax;
  TViewWindow& view = pass.view;
  if (pass.isStatic) {
    if (!GetDataExtents(pass.crsName, dataMin, dataMax)) return pass.Fail();
    view = {dataMin.x, dataMin.y, dataMax.x, dataMax.y};
  } else {
    if (pass.viewport.isNull()) return pass.Fail();
    acad::AcDbExtents2d extents;
    _ViewGetExtents(document_->database(), pass.viewport, extents);
    view = {extents.minPoint().x, extents.minPoint().y, extents.maxPoint().x, extents.maxPoint().y};
    if (GetDataExtents(pass.crsName, dataMin, dataMax) &&
        (dataMin.x > view.maxX || view.minX > dataMax.x || dataMin.y > view.maxY || view.minY > dataMax.y))
      return pass.End(TDrawViewResult::NothingDrawn);
  }
  // A window without area cannot be centred or proportioned.
  if (!(view.maxX - view.minX > 0.0) || !(view.maxY - view.minY > 0.0)) return pass.Fail();
  return !pass.AbortTaken();
}

// With sizes in descending order: the level of the smallest size that is
// still at least the view's; 0 for a larger view, the last for a smaller one.
int TNas::FilterLevelFor(double viewSize) const {
  const int n = filterLevels_.GetCount();
  int level = 0;
  if (n > 1) {
    while (level < n - 1 && filterLevels_[level]->size > viewSize) ++level;
    if (level > 0 && viewSize > filterLevels_[level]->size) --level;
  }
  return level;
}

// The filter level of the view's size and the drawing window around the view,
// at least the level's size so that small pans and zooms stay inside it. A
// view inside the stored window keeps it: what the window holds stays drawn.
// While an atlas runs, only a view of the sheet's width is levelled.
bool TNas::ChooseDrawingWindow(TDrawPass& pass) {
  const TViewWindow& view = pass.view;
  const double width = view.maxX - view.minX, height = view.maxY - view.minY;
  bool changed = false;
  pass.level = currentFilterLevel_;
  pass.window = view;
  if (NasAtlasSheetWidth == 0.0 || _ValIsEqualTol(width, NasAtlasSheetWidth, 1e-8)) {
    pass.level = FilterLevelFor(std::max(width, height));
    TViewWindow stored;
    changed = pass.level != currentFilterLevel_ || !GetViewExtents(pass.viewport, stored) || view.minX < stored.minX ||
              view.maxX > stored.maxX || view.minY < stored.minY || view.maxY > stored.maxY;
    if (!changed) {
      pass.window = stored;
    } else {
      const int n = filterLevels_.GetCount();
      const double size = pass.level >= 0 && pass.level < n ? filterLevels_[pass.level]->size : 0.0;
      const double half = std::max({width, height, size}) * 0.5;
      const double cx = (view.minX + view.maxX) / 2.0, cy = (view.minY + view.maxY) / 2.0;
      const double hx = width / height * half, hy = height / width * half;
      pass.window = {cx - hx, cy - hy, cx + hx, cy + hy};
      viewExtents_[pass.viewport] = pass.window;
    }
  }
  if (pass.AbortTaken()) return false;
  return changed || status_.Has(StatusRedrawContent) || pass.End(TDrawViewResult::NothingDrawn);
}

// The drawing window in the data's system, where the rows are asked for.
bool TNas::MapWindowToAlkis(TDrawPass& pass) {
  CheckAlkisCrs(pass.crsName);
  TViewWindow& data = pass.dataWindow;
  data = pass.window;
  if (!TransformPoint(data.minX, data.minY, true) || !TransformPoint(data.maxX, data.maxY, true)) {
    _PrintMessage(
        L"Mit diesem Ausschnitt ist eine Abbildung der ALKIS-Daten auf das Projektkoordinatensystem nicht "
        L"möglich.");
    ResetCrsTransformation();
    return pass.Fail();
  }
  // A conversion may turn the window; the rows are asked for its box.
  if (data.minX > data.maxX) std::swap(data.minX, data.maxX);
  if (data.minY > data.maxY) std::swap(data.minY, data.maxY);
  return true;
}

// Reads the shown tables' rows in the window: elements already in the list
// are marked seen, new ones are collected for drawing, with the table's
// presentation objects.
bool TNas::CollectElements(TDrawPass& pass) {
  const TViewWindow& data = pass.dataWindow;
  _BeginWaitCursor();
  const qorArray<qorString> tables = GetTableNames();
  _HeapOptimizeEnter(1);
  currentFilterLevel_ = pass.level;
  ResetElementStates(pass.viewport);
  NAS::NasDbAdapt* adapter = adapter_;
  for (const qorString& table : tables) {
    if (!IsTableShown(table, pass.level, adapter->getTableType(table, true))) continue;
    NAS::DtNdaGeomWkbList rows;
    if (!ReadTableGeometries(table, data.minX, data.maxX, data.minY, data.maxY, pass.crsName, rows)) continue;
    qorArray<NAS::DtNdaPresApLPO*> presentation;
    GetSignatureObjects(table, data.minX, data.maxX, data.minY, data.maxY, pass.crsName, presentation);
    pass.drawnTables.Add(table);
    CreateGeometryElements(pass.viewport, rows, table, pass.geometryElements, pass.showProgress);
    CreateSignatureElements(pass.viewport, presentation, table, pass.presentationElements, pass.showProgress);
    for (NAS::DtNdaPresApLPO* record : presentation) delete record;
  }
  // The heap is compacted once, after the reading.
  _HeapOptimizeLeave(1);
  _HeapOptimizeEnter(3000);
  _EndWaitCursor();
  return !pass.AbortTaken();
}

namespace {

// Each vector's elements by table, in vector order: one walk over the vector
// instead of one per drawn table.
using TableElements = std::map<qorString, std::vector<gmtry::Element*>, gmtry::ElementKeyLess>;

TableElements byTable(std::vector<gmtry::Element*>& elements) {
  TableElements tables;
  for (gmtry::Element* element : elements)
    if (element) tables[element->GetClassName()].push_back(element);
  elements.clear();
  return tables;
}

}  // namespace

// Draws the new elements table by table in reading order, each table's
// geometry before its presentation objects, each kind on its own layers.
// What is not drawn goes; elements the list files stay with it.
bool TNas::DrawCollectedElements(TDrawPass& pass) {
  _BeginWaitCursor();
  gmtry::ElementList* list = GetElementList(pass.viewport);
  const bool anyNew = !pass.geometryElements.empty() || !pass.presentationElements.empty();
  TableElements geometryByTable = byTable(pass.geometryElements);
  TableElements presentationByTable = byTable(pass.presentationElements);
  // Elements without points stay behind and go with the rest.
  std::vector<gmtry::Element*> left;
  const auto drawKind = [&](const qorString& table, TableElements& tables, bool presentation) {
    const auto found = tables.find(table);
    if (found == tables.end()) return;
    TAcadOpenLayer* tableLayer = nullptr;
    TAcadOpenLayer* areaLayer = nullptr;
    bool layersTried = false;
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
      if (tableLayer && areaLayer) DrawElement(kModulNas, pass.viewport, table, element, tableLayer, areaLayer);
      if (list->Find(element->GetGmlId()) != element) delete element;
    }
    tables.erase(found);
  };
  if (anyNew) {
    for (const qorString& table : pass.drawnTables) {
      drawKind(table, geometryByTable, false);
      drawKind(table, presentationByTable, true);
    }
    pass.result = TDrawViewResult::Drawn;
  }
  status_.Change(StatusRedrawContent, false);
  for (TableElements* tables : {&geometryByTable, &presentationByTable})
    for (const auto& [table, elements] : *tables) left.insert(left.end(), elements.begin(), elements.end());
  for (gmtry::Element* element : left)
    if (list->Find(element->GetGmlId()) != element) delete element;
  _EndWaitCursor();
  return !pass.AbortTaken();
}

// Elements neither seen nor made in this pass leave the list; in a non-static
// drawing their entities go too, and an empty list shows the data's frame.
void TNas::RemoveUnseenElements(TDrawPass& pass) {
  _BeginWaitCursor();
  if (!pass.isStatic) status_.Set(StatusElementMark);
  RemoveStaleElements(pass.viewport);
  if (!pass.isStatic && GetElementList(pass.viewport)->GetCount() == 0) DrawBoundaryFrame(pass.viewport);
  _EndWaitCursor();
  pass.AbortTaken();
}

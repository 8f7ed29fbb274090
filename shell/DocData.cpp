/*
 * Builds and tears down the data of one document and answers most questions from caches that fill
 * on first use. Drawing variables and user settings sit in ints where a negative value means not
 * read yet, and their setters compare with that cache before they write. Values of the project
 * record go through helpers that open the record, copy or change something and close it again.
 * Work of other levels runs through function pointers from _ShellServices, tested before the call,
 * so a missing level makes a step fall back or fall away. Draw-order requests collect while
 * transaction_ is set and are replayed by RunDrawOrderCache.
 */
#include "shell/DocData.h"

#include "shell/HostCommands.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "shell/StatusPane.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/ModulRecords.h"
#include "foundation/qorMessage.h"
#include "foundation/qorRegSettings.h"
#include "objects/qorDbData.h"
#include "platform/acad/Documents.h"
#include "platform/acad/TransientGraphics.h"
#include "platform/win/DebugOutput.h"

using acad::AcApDocument;

// The parts of the levels above come from their registrations (shell/DocParts.h),
// in this order; a part whose level did not register stays null.
CDocData::CDocData(AcApDocument* document) : document_(document), drawOrderRequests_(0, 8) {
  // A debugger shows how far the construction came when a part fails to come up.
  using win::OutputDebugStringW;
  jigList_ = TDocPart<qorDynDbEntityList>::Make(document);
  modulServices_ = _ShellServices<TDocModulServices>();
  // Kind 0 has no instance, so the loop starts at 1 and kind k lands in slot k - 1: kind 3 goes to
  // slot 2. A null is appended where there is no create service, because GetModulInstance finds an
  // instance by its position alone.
  for (int kind = 1; kind < kModulCount; ++kind)
    modulInstances_.append(modulServices_.create ? modulServices_.create(document, static_cast<TqorModul>(kind))
                                                 : nullptr);
  OutputDebugStringW(L"DocData:Module ready\n");
  kanal_ = TDocPart<TKanal>::Make(document);
  OutputDebugStringW(L"DocData:TKanal ready\n");
  land_ = TDocPart<TLandBridge>::Make(document);
  OutputDebugStringW(L"DocData:TLand ready\n");
  nas_ = TDocPart<TNas>::Make(document);
  dgm_ = TDocPart<TDgm>::Make(document);
  OutputDebugStringW(L"DocData:TDgm ready\n");
  statusPane_ = new qorAcPane;
  if (document) AcApStatusBar_Add(document, statusPane_);
  OutputDebugStringW(L"DocData:AcPane ready\n");
  openClasses_ = new TAcadOpenClassList;
  OutputDebugStringW(L"DocData:TAcadOpenClassList ready\n");
  openLayers_ = TDocPart<TAcadOpenLayerList>::Make(document);
  OutputDebugStringW(L"DocData:TAcadOpenLayerList ready\n");
  projSettings_ = new qorProjSetIfc;
  OutputDebugStringW(L"DocData:ProjSet ready\n");
  // An exception must not leave the constructor: the destructor would then not run, and the pane,
  // the class list and the other parts made above would stay behind. The data goes on without a
  // transient manager instead.
  try {
    transientManager_ = acad::acgiGetTransientManager();
  } catch (...) {
    transientManager_ = nullptr;
  }
  // This first call also reads the setting into drawOrderCache_, so the transaction brackets find
  // it cached later.
  if (GetDrawOrderCache()) drawOrderRequests_.RemoveAll();
  OutputDebugStringW(L"DocData:ALL ready\n");
}

// The order matters: listeners let go first, the module instances stop before the bridges they may
// use, and the list of previews goes last. Pointers are set to null as their objects go, so code
// called back by a later step finds null and not a deleted object.
CDocData::~CDocData() {
  // The levels above let go of the document first: no context menu may keep
  // serving it once its data is gone.
  _NotifyDocDataToBeDeleted(this);
  if (projSettings_ && projSettings_->IsLoaded()) projSettings_->CallDestroy(_ModelFind(document_, kModulHost, true));
  // The most recent kind first, while the bridges are still there.
  for (int i = modulInstances_.length() - 1; i >= 0; --i) {
    // Stopping may still ask for the instance of the kind.
    if (modulInstances_[i] && modulServices_.release) modulServices_.release(document_, modulInstances_[i]);
    // Cleared only once release has returned, and the array keeps its length until the loop is
    // done, so GetModulInstance still works from inside release: while kind 3 stops, kinds 1 and 2
    // are found and the kinds above 3 give null.
    modulInstances_[i] = nullptr;
  }
  modulInstances_.setLogicalLength(0);
  dgm_.Release(document_);
  nas_.Release(document_);
  land_.Release(document_);
  kanal_.Release(document_);
  delete openClasses_;
  openClasses_ = nullptr;
  openLayers_.Release(document_);
  // CallDestroy at the top of the destructor needs this object, so Free and the delete must stay
  // behind it.
  if (projSettings_) projSettings_->Free();
  delete projSettings_;
  projSettings_ = nullptr;
  delete lcrs_;
  lcrs_ = nullptr;
  // The transient manager and the transaction belong to the host; both are only forgotten here,
  // neither deleted nor ended.
  transientManager_ = nullptr;
  transaction_ = nullptr;
  ReleaseStatusPane();
  // The dynamic-object records and the tags go here (the interaction's
  // listener), then the previews with their list.
  _NotifyDocDataDeleted(this);
  jigList_.Release(document_);
}

void CDocData::ReleaseStatusPane() {
  // A pane the host still holds is never deleted.
  if (statusPane_ && AcApStatusBar_Remove(document_, statusPane_)) delete statusPane_;
  // Null in either case, so a second call, such as the destructor's after an earlier release, does
  // nothing.
  statusPane_ = nullptr;
}

// Looks the record up without making one, so that asking does not change the drawing. On is the
// default: without a record, or with one that cannot be opened, the answer depends only on whether
// the bridge exists.
bool CDocData::GetNasActive() const {
  acad::AcDbDatabase* database = document_ ? document_->database() : nullptr;
  const acad::AcDbObjectId recordId = database ? _GetDbDataObj(database, false) : acad::AcDbObjectId::kNull;
  if (!recordId.isNull()) {
    const qorString caller = L"CDocData::GetNasActive";
    TAcadOpenObj* record = _OpenAcDbObject(database, recordId, acad::kForRead, caller);
    const qorDbData* projectData = record ? record->GetQorDbData() : nullptr;
    // Worked out before the close, as projectData comes from the open record and must not be used
    // after it.
    const bool off = projectData && !projectData->Get_NasActive();
    if (record) _CloseAcDbObject(&record, false, caller);
    if (off) return false;
  }
  return nas_.part != nullptr;
}

TModulInstance* CDocData::GetModulInstance(TqorModul kind) const {
  // Kind 0 gives slot -1, and a kind past the last gives a slot beyond the length; the range test
  // turns both into null before the array is touched.
  const int slot = static_cast<int>(kind) - 1;
  return slot >= 0 && slot < modulInstances_.length() ? modulInstances_[slot] : nullptr;
}

int CDocData::GetActiveModulCount() const {
  // Without this service no instance can be asked, so the count is 0 even where instances exist.
  if (!modulServices_.isActive) return 0;
  int count = 0;
  for (const TModulInstance* instance : modulInstances_)
    if (instance && modulServices_.isActive(instance)) ++count;
  return count;
}

void CDocData::PutMessage(const qorString& message, bool commandLine) {
  // Only the directly preceding notice counts: A, A, B, A leaves three entries in the log, A, B
  // and A. A dropped repetition is neither shown nor logged.
  if (message == lastNotice_) return;
  const TDocKanalServices& notices = _ShellServices<TDocKanalServices>();
  // The event list needs both the bridge and the service; if either is missing, the notice goes to
  // the command line rather than getting lost.
  if (commandLine || !kanal_.part || !notices.putNotice) {
    _PrintTrace(message);
  } else {
    notices.putNotice(kanal_.part, message);
  }
  lastNotice_ = message;
  noticeLog_ += L"\n";
  noticeLog_ += message;
}

void CDocData::SetPickList(acad::AcDbObjectIdArray& ids) {
  pickList_ = ids;
  // Must follow the assignment, or the pick list would be taken over empty.
  ids.setLogicalLength(0);
}

namespace {

const wchar_t kPolygonType[] = L"QORPOLYGONTYPE";
const wchar_t kLeaderSys[] = L"QORLEADERSYS";
const wchar_t kLeaderType[] = L"QORLEADERTYPE";
const wchar_t kTransact[] = L"QORTRANSACT";
const wchar_t kAutoRedraw3D[] = L"QOR3DAUTOREDRAW";

acad::AcDbDatabase* databaseOf(AcApDocument* document) { return document ? document->database() : nullptr; }

// The cached drawing variable, read with its default on first use.
int cachedVariable(AcApDocument* document, int& cache, const wchar_t* name, int defaultValue) {
  // Negative stands for not read yet, the start value of the caches. A variable that is itself
  // negative therefore never counts as cached and is read again on each call.
  if (cache < 0) cache = qorGetVarAsInt(databaseOf(document), name, defaultValue);
  return cache;
}

// Nothing when the cache holds the value already; otherwise the cache and the
// drawing variable take it. True when the value changed.
bool changeVariable(AcApDocument* document, int& cache, const wchar_t* name, int defaultValue, int value) {
  // Going through cachedVariable makes a first call compare with the drawing's value and not with
  // -1. With the variable at 0, SetPolygonType(0, true) ends here: no write, no conversion, no
  // message.
  if (cachedVariable(document, cache, name, defaultValue) == value) return false;
  cache = value;
  qorSetVarAsInt(databaseOf(document), name, value);
  return true;
}

int cachedSetting(int& cache, const wchar_t* key, int defaultValue) {
  if (cache < 0) cache = _RegGetModulInt(kModulHost, L"", key, defaultValue);
  return cache;
}

void changeSetting(int& cache, const wchar_t* key, int defaultValue, int value) {
  // The registry is shared between documents but the cache is not: a document that has already
  // read the setting keeps its value when another document changes it.
  if (cachedSetting(cache, key, defaultValue) == value) return;
  cache = value;
  _RegSetModulInt(kModulHost, L"", key, value);
}

// The count of adapted elements joins the message when there was one.
qorString adaptedMessage(const wchar_t* text, const wchar_t* countText, int count) {
  qorString message;
  // With count 3 the polygon text becomes "Polygontyp auf 2D gesetzt! (3 Elemente umgewandelt)";
  // with 0 it stands without the bracket.
  if (count >= 1) {
    message.Format(L"%ls (%d %ls)", text, count, countText);
  } else {
    message = text;
  }
  return message;
}

// The drawing's project record, made when missing; null when it cannot be
// made or opened.
TAcadOpenObj* openProjectRecord(AcApDocument* document, acad::OpenMode mode, const qorString& caller) {
  acad::AcDbDatabase* database = databaseOf(document);
  if (!database) return nullptr;
  // Passing true makes a missing record, so even a caller that only wants to read can add one to
  // the drawing. GetNasActive and readProjectRecord pass false to avoid that.
  const acad::AcDbObjectId id = _GetDbDataObj(database, true);
  if (id.isNull()) return nullptr;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, mode, caller);
  // Callers use GetQorDbData() of the result unchecked, so a record without its data must not get
  // out. The return below counts on the close clearing the pointer it is given by address.
  if (record && !record->GetQorDbData()) _CloseAcDbObject(&record, false, caller);
  return record;
}

// Opens the record for read, raises it for the change and closes it again;
// false when any step fails or the change does.
template <class Change>
bool changeProjectRecord(AcApDocument* document, const qorString& caller, Change change) {
  TAcadOpenObj* record = openProjectRecord(document, acad::kForRead, caller);
  if (!record) return false;
  qorDbData* data = record->GetQorDbData();
  bool changed = false;
  // A refused upgrade leaves changed false but does not return early, because the record is open
  // by now and has to reach the close below.
  if (_UpgradeOpen(data, caller)) {
    changed = change(*data);
    _DowngradeOpen(data, caller);
  }
  _CloseAcDbObject(&record, changed, caller);
  return changed;
}

}  // namespace

int CDocData::GetPolygonType() { return cachedVariable(document_, polygonType_, kPolygonType, 0); }

void CDocData::SetPolygonType(int type, bool convert) {
  // changeVariable comes first in the condition, so the variable is written with or without
  // convert. An unchanged value ends here too, which means that setting the same type again never
  // repeats the conversion.
  if (!changeVariable(document_, polygonType_, kPolygonType, 0, type) || !convert) return;
  const auto convertPolygons = _ShellServices<TDocDrawingServices>().convertPoly2D3D;
  // The flag is true for 2D, type 0. Without the service the count stays 0, and the message
  // reports the new type alone.
  const int count = convertPolygons ? convertPolygons(document_, type == 0) : 0;
  PutMessage(adaptedMessage(type == 0 ? L"Polygontyp auf 2D gesetzt!" : L"Polygontyp auf 3D gesetzt!",
                            L"Elemente umgewandelt", count),
             true);
}

int CDocData::GetLeaderSys() { return cachedVariable(document_, leaderSys_, kLeaderSys, 1); }

void CDocData::SetLeaderSys(int system, bool adjust) {
  if (!changeVariable(document_, leaderSys_, kLeaderSys, 1, system) || !adjust) return;
  const auto convert = _ShellServices<TDocDrawingServices>().convertLeaderType;
  // True asks for the host's leaders, system 0.
  const int count = convert ? convert(document_, system == 0) : 0;
  PutMessage(adaptedMessage(
                 system == 0 ? L"F\u00fchrungstyp auf 'System' gesetzt!" : L"F\u00fchrungstyp auf 'Brennik' gesetzt!",
                 L"Elemente angepasst", count),
             true);
}

int CDocData::GetLeaderType() { return cachedVariable(document_, leaderType_, kLeaderType, 0); }

void CDocData::SetLeaderType(int type, bool adjust) {
  if (!changeVariable(document_, leaderType_, kLeaderType, 0, type) || !adjust) return;
  const auto convert = _ShellServices<TDocDrawingServices>().convertLeaderPos;
  // The flag runs the other way than in the two setters above: type 1 passes true here, while
  // system 1 passes false there.
  const int count = convert ? convert(document_, type != 0) : 0;
  PutMessage(adaptedMessage(type == 0 ? L"F\u00fchrungsposition an Textbox auf Eck-/Mittelpunkte gesetzt!"
                                      : L"F\u00fchrungsposition an Textbox auf Eckpunkte gesetzt!",
                            L"Elemente angepasst", count),
             true);
}

int CDocData::GetTransactMode() { return cachedVariable(document_, transactMode_, kTransact, 1); }

// A change inside an open transaction does not keep it from being ended: TransactionEnd goes by
// transaction_ and asks for the mode only to decide on its notice.
void CDocData::SetTransactMode(int mode) { changeVariable(document_, transactMode_, kTransact, 1, mode); }

bool CDocData::Get3DAutoRedraw() { return cachedVariable(document_, autoRedraw3D_, kAutoRedraw3D, 0) != 0; }

// The cache holds the variable as read; only its truth value is compared.
void CDocData::Set3DAutoRedraw(bool on) {
  // A variable read as 2 is on already, so setting true leaves the 2 in the drawing.
  // changeVariable alone would compare 2 with 1 and write.
  if (Get3DAutoRedraw() == on) return;
  changeVariable(document_, autoRedraw3D_, kAutoRedraw3D, 0, on ? 1 : 0);
}

int CDocData::GetJigEvent() { return cachedSetting(jigEvent_, L"jigevent", 1); }
void CDocData::SetJigEvent(int value) { changeSetting(jigEvent_, L"jigevent", 1, value); }
int CDocData::GetMainDlg() { return cachedSetting(mainDlg_, L"maindlg", 0); }
void CDocData::SetMainDlg(int value) { changeSetting(mainDlg_, L"maindlg", 0, value); }
int CDocData::GetDrawOrderCache() { return cachedSetting(drawOrderCache_, L"drawordercache", 1); }
void CDocData::SetDrawOrderCache(int on) { changeSetting(drawOrderCache_, L"drawordercache", 1, on); }

namespace {

// A text of the project record, which is made when missing; empty when it
// cannot be had.
qorString projectText(AcApDocument* document, const qorString& caller, const qorString& (qorDbData::*text)() const) {
  qorString result;
  if (TAcadOpenObj* record = openProjectRecord(document, acad::kForRead, caller)) {
    // Copied while the record is open; the getter returns a reference, which must not be used
    // after the close.
    result = (record->GetQorDbData()->*text)();
    _CloseAcDbObject(&record, false, caller);
  }
  return result;
}

}  // namespace

void CDocData::GetProjektGuidString(qorString& guid) {
  guid = projectText(document_, L"CDocData::GetProjektGuidString", &qorDbData::Get_ProjektGUID);
}

win::GUID CDocData::GetProjektGuid() {
  win::GUID guid{};
  qorString text;
  GetProjektGuidString(text);
  // No record, an empty text and a text that cannot be parsed all end in the zero GUID. The reset
  // discards whatever a failed parse left in guid.
  if (!text.IsEmpty() && win::CLSIDFromString(text.GetWide(), &guid) != win::kS_OK) guid = win::GUID{};
  return guid;
}

bool CDocData::ResetProjektGuid() {
  return changeProjectRecord(document_, L"CDocData::ResetProjektGuid",
                             [](qorDbData& data) { return data.ResetProjektGUID(); });
}

void CDocData::GetScaleList(qorString& scaleList) {
  scaleList = projectText(document_, L"CDocData::GetScaleList", &qorDbData::Get_ScaleList);
}

bool CDocData::SetScaleList(qorString scaleList) {
  // The list may be moved out of the capture because changeProjectRecord calls the change at most
  // once.
  return changeProjectRecord(document_, L"CDocData::SetScaleList",
                             [&](qorDbData& data) { return data.Set_ScaleList(std::move(scaleList)); });
}

CDocData::LCrsValues& CDocData::lcrsValues() {
  // Owned by the data and deleted in its destructor; the values start as zeros.
  if (!lcrs_) lcrs_ = new LCrsValues;
  return *lcrs_;
}

namespace {

// The drawing's record when it has one; none is made for reading.
template <class Read>
void readProjectRecord(AcApDocument* document, const qorString& caller, Read read) {
  acad::AcDbDatabase* database = databaseOf(document);
  const acad::AcDbObjectId id = database ? _GetDbDataObj(database, false) : acad::AcDbObjectId::kNull;
  if (id.isNull()) return;
  TAcadOpenObj* record = _OpenAcDbObject(database, id, acad::kForRead, caller);
  if (!record) return;
  // The callback runs while the record is open and at most once. When there is nothing to read it
  // is not called, and the caller's values stay as they were.
  if (const qorDbData* data = record->GetQorDbData()) read(*data);
  _CloseAcDbObject(&record, false, caller);
}

void setCoordSystem(AcApDocument* document, std::int32_t code) {
  if (const auto set = _ShellServices<TDocModulServices>().setCoordSystem) set(document, code);
}

}  // namespace

void CDocData::GetTransLCrsEnvelope(double& value1, double& value2, double& value3, double& value4) {
  if (!lcrs_) {
    LCrsValues& values = lcrsValues();
    readProjectRecord(document_, L"CDocData::GetTransLCrsEnvelope", [&](const qorDbData& data) {
      data.Get_LCrsEnvelope(values.envelope[0], values.envelope[1], values.envelope[2], values.envelope[3]);
    });
  }
  value1 = lcrs_->envelope[0], value2 = lcrs_->envelope[1], value3 = lcrs_->envelope[2], value4 = lcrs_->envelope[3];
}

void CDocData::GetTransLCrsParams(std::int32_t& code, double& value1, double& value2, double& value3, double& value4,
                                  double& value5) {
  if (!lcrs_) {
    LCrsValues& values = lcrsValues();
    readProjectRecord(document_, L"CDocData::GetTransLCrsParams", [&](const qorDbData& data) {
      data.Get_LCrsParams(values.params[0], values.params[1], values.params[2], values.params[3], values.params[4]);
    });
  }
  const auto getCoordSystem = _ShellServices<TDocModulServices>().getCoordSystem;
  // Kept in lcrs_ as well, since SetTransLCrsEnvelope passes the stored code on to setCoordSystem.
  // Without the service the code is 0.
  lcrs_->code = getCoordSystem ? getCoordSystem(databaseOf(document_)) : 0;
  code = lcrs_->code;
  value1 = lcrs_->params[0], value2 = lcrs_->params[1], value3 = lcrs_->params[2];
  value4 = lcrs_->params[3], value5 = lcrs_->params[4];
}

void CDocData::SetTransLCrsEnvelope(double value1, double value2, double value3, double value4) {
  LCrsValues& values = lcrsValues();
  const double envelope[4] = {value1, value2, value3, value4};
  std::copy(envelope, envelope + 4, values.envelope);
  setCoordSystem(document_, values.code);
  changeProjectRecord(document_, L"CDocData::SetTransLCrsEnvelope",
                      [&](qorDbData& data) { return data.Set_LCrsEnvelope(value1, value2, value3, value4); });
}

void CDocData::SetTransLCrsParams(std::int32_t code, double value1, double value2, double value3, double value4,
                                  double value5) {
  LCrsValues& values = lcrsValues();
  const double params[5] = {value1, value2, value3, value4, value5};
  values.code = code;
  std::copy(params, params + 5, values.params);
  setCoordSystem(document_, code);
  // The record takes the five values only; the code has gone to the drawing through
  // setCoordSystem.
  changeProjectRecord(document_, L"CDocData::SetTransLCrsParams",
                      [&](qorDbData& data) { return data.Set_LCrsParams(value1, value2, value3, value4, value5); });
}

void CDocData::SetLocalCrsFlag(bool local) {
  if (const auto setLocalCrs = _ShellServices<TDocModulServices>().setLocalCrs) setLocalCrs(databaseOf(document_), local);
}

bool CDocData::CacheDrawOrder(const acad::AcDbObjectIdArray& ids, const qorArray<int>& firstLevels,
                              const qorArray<int>& secondLevels, int level) {
  // In transaction mode 0 TransactionBegin starts no host transaction, so transaction_ stays null
  // and nothing is deferred. The same holds while a caller has set it to null through
  // SetTransaction.
  if (!GetDrawOrderCache() || !document_ || !document_->transactionManager() || !transaction_) return false;
  doEnt request;
  // The level must not be -1: RunDrawOrderCache would take the request for one that moves ids
  // above a reference.
  request.mode = level;
  request.ids = ids;
  request.firstLevels = firstLevels;
  request.secondLevels = secondLevels;
  drawOrderRequests_.Add(request);
  return true;
}

bool CDocData::CacheDrawOrderAbove(const acad::AcDbObjectIdArray& ids, acad::AcDbObjectId reference) {
  if (!GetDrawOrderCache() || !document_ || !document_->transactionManager() || !transaction_) return false;
  for (int i = 0; i < drawOrderRequests_.GetCount(); ++i) {
    doEnt& request = drawOrderRequests_[i];
    // A request for the same reference is reused in its place: ids {a, b} and later {c} above one
    // reference leave a single request with {c}, replayed at the position of the first.
    if (request.reference != reference) continue;
    request.idsAbove = ids;
    request.mode = -1;
    return true;
  }
  doEnt request;
  request.mode = -1;
  request.reference = reference;
  request.idsAbove = ids;
  drawOrderRequests_.Add(request);
  return true;
}

// Runs after the host transaction has ended, so the requests it replays find
// no open transaction and change the order at once. They stay cached until
// the next outermost transaction begins.
void CDocData::RunDrawOrderCache() {
  if (!GetDrawOrderCache() || drawOrderRequests_.GetCount() == 0) return;
  _SetStatusText(document_, L"Setze Zeichenreihenfolge ..");
  // When EndTransaction calls this, transaction_ is null already, so UpdateDisplay skips the
  // graphics flush and only updates the display.
  UpdateDisplay(false, L"CDocData::RunDrawOrderCache");
  _ProgressStart(document_, drawOrderRequests_.GetCount());
  const TDocDrawingServices& drawing = _ShellServices<TDocDrawingServices>();
  for (int i = 0; i < drawOrderRequests_.GetCount(); ++i) {
    // A reference into the array, so nothing may be added during the loop. After EndTransaction
    // that holds, because both caching methods refuse while transaction_ is null.
    const doEnt& request = drawOrderRequests_[i];
    if (request.mode == -1) {
      if (drawing.setDrawOrderAbove) drawing.setDrawOrderAbove(databaseOf(document_), request.idsAbove, request.reference);
    } else if (drawing.setDrawOrderFromArrays) {
      // The first levels carry the records' input indexes, the second their orders.
      drawing.setDrawOrderFromArrays(databaseOf(document_), request.ids, request.firstLevels, request.secondLevels,
                                     request.mode);
    }
    _ProgressSetPos(document_, i);
  }
  _ProgressEnd(document_);
  _SetStatusText(document_, L"");
}

void CDocData::ProjSettingsOpen(bool flag) {
  if (!projSettings_) return;
  // The create call loads the library itself.
  projSettings_->CallCreate(_ModelFind(document_, kModulHost, true), _GetMainWindowHandle(), flag ? 1 : 0);
}

void CDocData::ProjSettingsEvent(std::int32_t code) {
  const auto send = _ShellServices<TDocModulServices>().projSettingsEvent;
  // The library is only asked whether it is loaded, never loaded from here, so switching between
  // documents does not bring it in.
  if (!projSettings_ || !projSettings_->IsLoaded() || !send) return;
  send(*projSettings_, _ModelFind(document_, kModulHost, true), code);
}

// The codes go through projSettingsEvent unchanged, so they have to stay the ones its receiver
// knows.
void CDocData::ProjSettingsDocActivated() { ProjSettingsEvent(1000); }
void CDocData::ProjSettingsDocDeactivated() { ProjSettingsEvent(1001); }
void CDocData::ProjSettingsThemeChanged() { ProjSettingsEvent(1051); }

#include "modulehost/ModulStart.h"

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "commands/ContextMenus.h"
#include "commands/MainMenus.h"
#include "datamodel/ModulRecords.h"
#include "foundation/qorMessage.h"
#include "modulehost/CivilApp.h"
#include "modulehost/ModulHost.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/Updater.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"
#include "platform/acad/DrawingStatusBars.h"
#include "platform/win/Window.h"

using acad::AcApDocument;

namespace {

// Undo recording off for the length of a start, back on only when it was on.
class UndoPause {
 public:
  explicit UndoPause(acad::AcDbDatabase* database)
      : database_(database && database->undoRecording() ? database : nullptr) {
    if (database_) database_->disableUndoRecording(true);
  }
  ~UndoPause() {
    if (database_) database_->disableUndoRecording(false);
  }
  UndoPause(const UndoPause&) = delete;
  UndoPause& operator=(const UndoPause&) = delete;

 private:
  acad::AcDbDatabase* database_;
};

void activateRibbon(TqorModul kind) {
  std::uint64_t ribbon = 0;
  if (_GetRibbonHandle(kind, 0, ribbon) && ribbon && !OV_ACAD_Ribbon::IsRibbonActive(ribbon))
    OV_ACAD_Ribbon::SetRibbonActive(ribbon);
}

// The models whose attached document is the document, by index while below
// the current count: stopping one may close documents and shrink the list.
template <class Stop>
void stopAttached(AcApDocument* document, Stop stop) {
  for (int index = 0; index < _ModelListCount(); ++index) {
    TModelRec* record = _ModelListItem(index);
    if (record && record->AttachedDocument == document && record->Document != document) stop(record->Document);
  }
}

}  // namespace

bool _StartApp(AcApDocument* document, TqorModul kind, qorString name) {
  if (!document || kind == kModulHost) return false;
  CDocData* data = qorDataManager::GetDocData(document);
  if (TModulInstance* instance = data ? data->GetModulInstance(kind) : nullptr; instance && instance->IsActive(name)) {
    activateRibbon(kind);
    return true;
  }
  if (kind == 1 && !_IsCivil3DRunning()) {
    _Alert(L"no Civil3D is running, application not started!");
    return false;
  }
  // Modules report their work in the drawing's status bar.
  if (!acad::acedDrawingStatusBarsVisible()) acad::acedShowDrawingStatusBars(true);
  _UpdaterSilent();
  acad::AcDbDatabase* database = document->database();
  UndoPause undo(database);

  const qorString recordName = kind == kModulTool ? name : _GetModulCode(kind, true);
  const acad::AcDbObjectId modulRecord = _UsrModulGet(database, recordName, true);
  _ModulSendToActive(document, CADApplEventClassStruChanged);
  ModelHandle model = _ModelFindOrCreate(document, modulRecord.asOldId(), true);

  if (!CADApplInit(model)) {
    qorString message;
    message.Format(L"unable to load application: %s", recordName.GetWide());
    _PrintMessage(message);
    return false;
  }
  if (!CADInterfaceCheck(model)) {
    CADApplExit(model, false);
    if (TModulInstance* instance = data ? data->GetModulInstance(kind) : nullptr) instance->SetStarted(false, name);
    return false;
  }
  const win::HWND foreground = win::GetForegroundWindow();
  CADApplRun(model);
  if (win::GetForegroundWindow() != foreground) _SetWindowFocus(foreground);
  _StartContextMenus(kind, document);
  return true;
}

bool _StopApp(AcApDocument* document, TqorModul kind, bool close) {
  if (!document || kind == kModulHost) return false;
  CDocData* data = qorDataManager::GetDocData(document);
  TModulInstance* instance = data ? data->GetModulInstance(kind) : nullptr;
  if (!instance || !instance->IsActive(qorString())) return false;

  _StopContextMenus(kind, document);
  stopAttached(document, [kind](AcApDocument* attached) {
    if (_StopApp(attached, kind, false)) _CloseDocument(attached);
  });
  ModelHandle model = _ModelFind(document, kind, false);
  const bool stopped = _StopModulInstance(document, instance);
  if (close && model && _ModelGetAttachedDocument(model) && data->GetActiveModulCount() == 0) _CloseDocument(document);
  return stopped;
}

bool _StopModulInstance(AcApDocument* document, TModulInstance* instance) {
  if (!document || !instance || !instance->IsActive(qorString())) return false;
  const TqorModul kind = instance->GetKind();
  stopAttached(document, [kind](AcApDocument* attached) {
    if (!qorDataManager::HasDocData(attached)) return;
    TModulInstance* other = qorDataManager::GetDocData(attached)->GetModulInstance(kind);
    if (_StopModulInstance(attached, other)) _CloseDocument(attached);
  });
  instance->StopDependents(document);
  const bool exited = CADApplExit(_ModelFind(document, kind, false), false);
  instance->ClearCommands();
  return exited;
}

void _CloseDocument(AcApDocument* document) {
  if (!document) return;
  // A save-locked drawing closes without the question whether to save it.
  if (qorDataManager::HasDocData(document) && qorDataManager::GetDocData(document)->GetSaveLocked()) {
    _LockDocument(document);
    acad::acdbSetDbmod(document->database(), 0);
    _UnlockDocument(document);
  }
  const qorString fileName = document->fileName().c_str();
  if (acad::acDocManagerPtr()->closeDocument(document) != acad::eOk) {
    qorString message;
    message.Format(L"error closing dwg (%s)", fileName.GetWide());
    _PrintMessage(message);
  }
}

#include "app/qorApp.h"

#include <algorithm>
#include <vector>

#include "api/WindowExports.h"
#include "app/Commands.h"
#include "app/LayerRegistration.h"
#include "commands/KernelInstance.h"
#include "shell/CustomInfo.h"
#include "shell/DataManager.h"
#include "app/DatabaseReactor.h"
#include "elements/DeferredChanges.h"
#include "app/DocManReactor.h"
#include "app/EditorReactor.h"
#include "shell/HostCommands.h"
#include "shell/HostPaths.h"
#include "app/LayoutReactor.h"
#include "app/LongTransReactor.h"
#include "shell/Notices.h"
#include "app/ObjOverrule.h"
#include "commands/ContextMenus.h"
#include "commands/MenuGroups.h"
#include "dbopen/AcadOpenObj.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/ShellServices.h"
#include "elements/HatchPatterns.h"
#include "elements/XData.h"
#include "foundation/qorMessage.h"
#include "foundation/qorModuleLifetime.h"
#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "foundation/qorTimers.h"
#include "interaction/OPMExtension.h"
#include "modulehost/DrawingUpgrade.h"
#include "objects/qorObjApp.h"
#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/LongTransactions.h"
#include "platform/acad/RxObject.h"
#include "platform/com/Com.h"
#include "platform/win/CodePage.h"

using namespace acad;

namespace {

CqorApp application;
// The documents' data lives from the kernel's load to its unload, around
// everything the messages do.
qorDataManager* dataManager = nullptr;

// The drawings open when the kernel starts; the host tells of their load
// right after the start.
std::vector<AcDbDatabase*> openAtStart;

const wchar_t kObjectModuleService[] = L"QOROBJECT_DBXSERVICE";
const wchar_t kApplicationName[] = L"qor";
const int kMPolygonVersion = 26;

// The kernel works on the objects of the object module; without its classes
// every such object of a drawing would be a proxy. It stays loaded when the
// kernel goes, so a second start finds its service and loads nothing.
bool loadObjectModule() {
  if (acrxServiceIsRegistered(kObjectModuleService)) return true;
  const qorString path = objModulePath();
  if (DynamicLinker::instance().loadModule(win::Utf8FromWide(path.GetWideText()), false, false)) return true;
  _PrintMessage(path + L" not loaded");
  return false;
}

AcEditor* hostEditor() { return AcRxObject::cast<AcEditor>(acrxSysRegistry()->at(L"AcEditor")); }

void makeDataManager() {
  dataManager = new qorDataManager;
  _HostPathsInit();
}

void deleteDataManager() {
  _SetTemplatePathQuery(nullptr);
  delete dataManager;
  dataManager = nullptr;
}

}  // namespace

CqorApp& _GetqorApp() { return application; }

int CqorApp::On_kInitAppMsg(void* packet) {
  _ModuleSetReleaseAtUnload(false);
  _RegisterKernelLayers();
  makeDataManager();
  _RegSettingsInit();
  _ObjectCacheCreate();
  _SetFlashEndProc(_FlashObjectEnd);
  _GetAppFrameWindow();
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!loadObjectModule()) {
    // The linker closes the kernel after this answer: nothing of it may stay
    // with the host. "AppChange" stamps the unload of a kernel that started.
    _ObjectCacheFree();
    _RegSettingsExit(false);
    deleteDataManager();
    _ModuleSetReleaseAtUnload(true);
    return kRetError;
  }
  _ForgetObjectClassDescriptors();
  _AddSupportPaths();
  openAtStart.clear();
  for (AcApDocument* open : acDocManagerPtr()->documents())
    if (open->database()) openAtStart.push_back(open->database());
  const int result = FrameworkInit(packet);
  if (document) RegisterqorApp(document->database(), kApplicationName);
  _RegisterBuiltinCommands();
  com::CoInitialize(nullptr);
  qorString mpolygonModule;
  mpolygonModule.Format(L"AcMPolygonObj%d.dbx", kMPolygonVersion);
  DynamicLinker::instance().loadModule(win::Utf8FromWide(mpolygonModule.GetWideText()), false, false);
  qorObjOverrule::rxInit();
  acrxBuildClassHierarchy();
  qorObjOverrule::AddOverrule();
  m_pDocManReactor = new qorDocManReactor;
  if (AcEditor* editor = hostEditor()) {
    m_pEditorReactor = new qorEditorReactor;
    editor->addReactor(m_pEditorReactor);
  }
  m_pDatabaseReactor = new qorDatabaseReactor;
  m_pLayoutReactor = new qorLayoutReactor;
  acdbHostApplicationServices()->layoutManager()->addReactor(m_pLayoutReactor);
  _SetContextMenuAppId(packet);
  _InitContextMenus();
  m_pLongTransReactor = new qorLongTransReactor;
  acapLongTransactionManagerPtr()->addReactor(m_pLongTransReactor);
  _SetLongTransCheckedOutQuery(_LongTransIsCheckedOutOfModelSpace);
  _NoticeOut(document, qorString(kProductName) + L" gestartet", true);
  // Menus of modules left from an earlier run of the host would call into
  // modules that are not started.
  for (int kind = 1; kind < kModulLCrs; ++kind)
    if (_IsModulMenuGroupLoaded(kind)) _UnloadModulMenuGroup(kind);
  _LoadModulMenuGroup(kModulHost);
  _LoadModulMenuGroup(kModulLCrs);
  _OPMExtRegister();
  return result;
}

int CqorApp::FrameworkInit(void* packet) {
  m_hInstance = _GetKernelInstance();
  DynamicLinker& linker = DynamicLinker::instance();
  if (m_bUnlocked) linker.unlockApplication(packet);
  if (m_bMDIAware) linker.registerAppMDIAware(packet);
  qorDocManReactor::rxInit();
  acrxBuildClassHierarchy();
  return kRetOK;
}

int CqorApp::On_kUnloadAppMsg(void*) {
  _OPMExtUnregister();
  // The host must hold no menu whose code goes with the kernel.
  _ExitContextMenus();
  _FlashObjectStop();
  _SetFlashEndProc(nullptr);
  _TimerKillAll();
  _SetLongTransCheckedOutQuery(nullptr);
  acapLongTransactionManagerPtr()->removeReactor(m_pLongTransReactor);
  delete m_pLongTransReactor;
  m_pLongTransReactor = nullptr;
  acdbHostApplicationServices()->layoutManager()->removeReactor(m_pLayoutReactor);
  delete m_pLayoutReactor;
  m_pLayoutReactor = nullptr;
  // A host may unload the kernel with drawings open and never tell it of their
  // unload: no database may keep the reactor that is deleted here.
  for (AcApDocument* document : acDocManagerPtr()->documents())
    if (AcDbDatabase* database = document->database()) database->removeReactor(m_pDatabaseReactor);
  delete m_pDatabaseReactor;
  m_pDatabaseReactor = nullptr;
  if (AcEditor* editor = hostEditor(); editor && m_pEditorReactor) editor->removeReactor(m_pEditorReactor);
  delete m_pEditorReactor;
  m_pEditorReactor = nullptr;
  delete m_pDocManReactor;
  m_pDocManReactor = nullptr;
  qorObjOverrule::RemoveOverrule();
  qorObjOverrule::rxUninit();
  com::CoUninitialize();
  for (int kind = 0; kind < kModulCount; ++kind) acedRegCmds()->removeGroup(_GetModulCmdGroup(kind));
  _ObjectCacheFree();
  _ForgetObjectClassDescriptors();
  openAtStart.clear();
  qorDocManReactor::rxUninit();
  _RegSettingsExit();
  deleteDataManager();
  _HatchPatternsFree();
  // The host unloads the kernel next: what it keeps for its lifetime goes too.
  _ModuleSetReleaseAtUnload(true);
  return kRetOK;
}

int CqorApp::On_kLoadDwgMsg(void*) {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (!document) return kRetOK;
  AcDbDatabase* database = document->database();
  RegisterqorApp(database, kApplicationName);
  qorDataManager::GetDocData(document);
  if (database && m_pDatabaseReactor) database->addReactor(m_pDatabaseReactor);
  _CheckDrawingCustomInfo(database);
  // A drawing opened before the object module was loaded holds the kernel's
  // records as proxies: reading them as records fails object by object, and
  // the upgrade would take the drawing for one the kernel never saw. It is
  // left as it is, and the user is told once to open it again.
  const auto opened = std::find(openAtStart.begin(), openAtStart.end(), database);
  if (opened != openAtStart.end()) {
    openAtStart.erase(opened);
    if (_HoldsRecordProxies(database)) {
      _PrintMessage(qorString(L"Die Zeichnung ") + qorString(document->fileName().c_str()) +
                    qorString(L" wurde vor dem Laden des Objektmoduls geöffnet; bitte neu öffnen"));
      return kRetOK;
    }
  }
  _UpgradeDrawing(document);
  return kRetOK;
}

int CqorApp::On_kUnloadDwgMsg(void*) {
  AcApDocument* document = acDocManagerPtr()->curDocument();
  if (document && document->database()) {
    document->database()->removeReactor(m_pDatabaseReactor);
    // The ids of a closed drawing must never be opened by a later flush.
    _ModelDropDeferredChanges(document->database());
  }
  return kRetOK;
}

int CqorApp::On_kInvkSubrMsg(void*) {
  acedGetFunCode();
  return kRetOK;
}

int CqorApp::OnOtherMessage(int, void*) { return kRetOK; }

// The application services of the modules: where the system is installed and
// configured, its version, language and colour theme, the host's focus, the
// help address, stopping a module, and the host's ribbon, main menus and
// toolbox by handle. The ribbon, menu and toolbox accessors forward without
// frame; everything else runs in it.
#include <cstdint>

#include "api/ExportFrame.h"
#include "api/qorInterface.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/HostCommands.h"
#include "shell/HostPaths.h"
#include "shell/HostVariables.h"
#include "shell/Models.h"
#include "commands/MainMenus.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ProjectSettings.h"
#include "dbopen/ShellServices.h"
#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "modulehost/ModulInstance.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostWindows.h"
#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"
#include "platform/mfc/Application.h"
#include "platform/win/Files.h"
#include "platform/win/SystemInfo.h"

using acad::AcApDocument;

namespace {

AcApDocument* currentDocument() { return acad::acDocManagerPtr()->curDocument(); }

// A folder or other text of the application, read under the current drawing's
// lock.
template <class Text>
int currentText(TExportName name, char* dst, Text text) {
  return _ExportRun(name, 0, [&](int& size) {
    AcApDocument* document = currentDocument();
    TDocumentLock lock(document);
    size = _ExportString(TExportResultKey(name.name, nullptr), text(), dst);
  });
}

// The same without a drawing, for the exports that resolve none.
int plainText(const char* exportName, char* dst, const qorString& text) {
  return _ExportString(TExportResultKey(exportName, nullptr), text, dst);
}

bool exists(const qorString& path) { return win::GetFileAttributesW(path) != win::INVALID_FILE_ATTRIBUTES; }

}  // namespace

void ApplSetFocus(void) {
  _ExportRunVoid("ApplSetFocus", [] { _SetWindowFocus(_GetMainWindowHandle()); });
}

int ApplFindLib(ModelHandle model, const char* fileName, char* dst) {
  return _ExportRun("ApplFindLib", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document || !fileName) return;
    TDocumentLock lock(document);
    qorString folder = _GetProjTempDir(document->database(), L"PatternPath");
    if (folder.IsEmpty()) folder = _GetTemplatePath();
    // A library is found where the project or the templates keep it; the name
    // is the module's, and only its existence is asked.
    const qorString candidate = folder + qorString(fileName);
    if (exists(candidate))
      size = _ExportString(TExportResultKey("ApplFindLib", document).Add(fileName), candidate, dst);
  });
}

void ApplPostClose(ModelHandle model) {
  _ExportRunVoid("ApplPostClose", [&] {
    AcApDocument* document = _ModelGetDocument(model);
    if (!document || !qorDataManager::HasDocData(document)) return;
    TDocumentLock lock(document);
    TModulInstance* instance = qorDataManager::GetDocData(document)->GetModulInstance(_ModelGetKind(model));
    if (!instance || !instance->IsActive(qorString())) return;
    // The module is stopped once the host is idle again, never inside the
    // module's own call.
    acadRunCommand(document, L"qorBreak", false);
    qorString command;
    command.Format(L"%s %llu", L"qorStopAppModel",
                   static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(model)));
    acadRunCommand(document, command, false);
  });
}

void HandleApplMessage(void*, bool* handled) {
  _ExportRunVoid("HandleApplMessage", [&] {
    if (handled) *handled = false;
  });
}

int GetKrnlPrinterProperties(int* kind, bool* custom) {
  return _ExportRun("GetKrnlPrinterProperties", 0, [&](int&) {
    if (kind) *kind = 1;
    if (custom) *custom = false;
  });
}

bool SetKrnlPrinterProperties(int, bool) {
  return _ExportRun("SetKrnlPrinterProperties", false,
                    [&](bool& taken) { taken = acad::acedGetAcadWinApp() != nullptr; });
}

void ApplGetVersion(int* major, int* minor, int* build, int* revision) {
  _ExportRunVoid("ApplGetVersion", [&] {
    int parts[4] = {-1, -1, -1, -1};
    int* outs[4] = {major, minor, build, revision};
    for (int i = 0; i < 4; ++i)
      if (outs[i]) *outs[i] = -1;
    qorString kernel;
    kernel.Format(L"%s%s.%s", _GetKernelDir().GetWide(), L"qorApp_64", L"arx");
    if (!_GetFileVersion(kernel, parts[0], parts[1], parts[2], parts[3])) return;
    for (int i = 0; i < 4; ++i)
      if (outs[i]) *outs[i] = parts[i];
  });
}

uint8_t ApplProduct(void) {
  return _ExportRun("ApplProduct", std::uint8_t{3}, [](std::uint8_t&) {});
}

int ApplGetPrgTitle(char* dst) {
  return _ExportRun("ApplGetPrgTitle", 0, [&](int& size) {
    AcApDocument* document = currentDocument();
    TDocumentLock lock(document);
    const mfc::CWinApp* application = acad::acedGetAcadWinApp();
    if (!application) return;
    size = _ExportString(TExportResultKey("ApplGetPrgTitle", nullptr), qorString(application->m_pszAppName), dst);
  });
}

int ApplGetPatternPath(char* dst) {
  return currentText("ApplGetPatternPath", dst, [] { return _GetTemplatePath(); });
}

int ApplGetWorkPath(char* dst) {
  return currentText("ApplGetWorkPath", dst, [] { return _AddBackslash(_GetAcadFilesPreference(kPrefTempFilePath)); });
}

int ApplRegistryRoot(char* dst) {
  return _ExportRun("ApplRegistryRoot", 0,
                    [&](int& size) { size = plainText("ApplRegistryRoot", dst, _GetRegistryAppKey()); });
}

ModelHandle ApplGetModulMainOwner(ModelHandle model) {
  return _ExportRun("ApplGetModulMainOwner", ModelHandle{}, [&](ModelHandle& owner) {
    AcApDocument* attached = _ModelGetAttachedDocument(model);
    if (!attached) return;
    std::int64_t modulId = _ModelGetModulId(model);
    if (modulId > 0) {
      // The module's record in the attached drawing, found by its name.
      AcApDocument* own = _ModelGetDocument(model);
      const qorString name =
          own ? _UsrModulGetName(own->database(), acad::AcDbObjectId::fromOldId(modulId)) : qorString();
      modulId = _UsrModulGet(attached->database(), name, false).asOldId();
    }
    owner = _ModelFindOrCreate(attached, modulId, true);
  });
}

int ApplGetModulPath(ModelHandle model, char* dst) {
  return _ExportRun("ApplGetModulPath", 0, [&](int& size) {
    AcApDocument* document = _ModelGetDocument(model);
    TDocumentLock lock(document);
    size = _ExportString(TExportResultKey("ApplGetModulPath", document).Add(model),
                         _GetModulInstallDir(_ModelGetKind(model)), dst);
  });
}

int ApplGetMainPath(char* dst) {
  return currentText("ApplGetMainPath", dst, [] { return _GetInstallPath(); });
}

int ApplGetExePath(char* dst) {
  return currentText("ApplGetExePath", dst, [] { return _GetModuleRootDir(); });
}

int ApplGetConfigPath(char* dst) {
  return currentText("ApplGetConfigPath", dst, [] {
    bool found = false;
    return _GetConfigPath(found);
  });
}

int ApplGetHelpPath(char* dst) {
  return currentText("ApplGetHelpPath", dst, [] { return _GetHelpPath(); });
}

int ApplGetHelpURL(int kind, const char* modulName, const char* topic, char* dst) {
  if (!modulName) return 0;
  return _ExportRun("ApplGetHelpURL", 0, [&](int& size) {
    TDocumentLock lock(currentDocument());
    const qorString url = _GetHelpUrl(qorString(modulName), kind, topic ? qorString(topic) : qorString());
    size = _ExportString(TExportResultKey("ApplGetHelpURL", nullptr).Add(kind).Add(modulName).Add(topic), url, dst);
  });
}

uint16_t ApplGetLocale(void) {
  return _ExportRun("ApplGetLocale", std::uint16_t{0},
                    [](std::uint16_t& language) { language = win::GetSystemDefaultUILanguage(); });
}

int ApplGetTheme(void) {
  return _ExportRun("ApplGetTheme", 0, [](int& theme) {
    const int setting = _RegGetModulInt(kModulHost, L"", L"qorTheme", 0);
    if (setting == 0) {
      theme = acadGetVarAsInt(nullptr, L"COLORTHEME");
    } else {
      theme = setting == 1 ? 0 : 1;
    }
  });
}

bool ApplShowMainDlg(ModelHandle model) {
  return _ExportRun("ApplShowMainDlg", false, [&](bool& show) {
    AcApDocument* document = _ModelGetDocument(model);
    CDocData* data = document ? qorDataManager::GetDocData(document) : nullptr;
    show = data && data->GetMainDlg() > 0;
  });
}

// --- Ribbon, main menus, toolbox --------------------------------------------

bool ApplGetRibbon(int kind, int subId, uint64_t* ribbon) {
  return _ExportRun("ApplGetRibbon", false, [&](bool& found) {
    std::uint64_t handle = 0;
    found = _GetRibbonHandle(kind, subId, handle);
    if (ribbon) *ribbon = handle;
  });
}

bool ApplGetRibbon_s(const char* name, uint64_t* ribbon) {
  return _ExportRun("ApplGetRibbon_s", false, [&](bool& found) {
    std::uint64_t handle = 0;
    found = _GetRibbonHandleByName(name ? qorString(name) : qorString(), handle);
    if (ribbon) *ribbon = handle;
  });
}

bool ApplIsRibbonActive(uint64_t ribbon) {
  return _ExportRun("ApplIsRibbonActive", false,
                    [&](bool& active) { active = ribbon && OV_ACAD_Ribbon::IsRibbonActive(ribbon); });
}

void ApplSetRibbonActive(uint64_t ribbon) {
  _ExportRunVoid("ApplSetRibbonActive", [&] {
    if (ribbon) OV_ACAD_Ribbon::SetRibbonActive(ribbon);
  });
}

bool ApplIsRibbonEnabled(uint64_t ribbon) {
  return _ExportRun("ApplIsRibbonEnabled", false,
                    [&](bool& enabled) { enabled = ribbon && OV_ACAD_Ribbon::IsRibbonEnabled(ribbon); });
}

void ApplSetRibbonEnabled(uint64_t ribbon, bool enabled) {
  _ExportRunVoid("ApplSetRibbonEnabled", [&] {
    if (ribbon) OV_ACAD_Ribbon::SetRibbonEnabled(ribbon, enabled);
  });
}

bool ApplIsRibbonVisible(uint64_t ribbon) {
  return _ExportRun("ApplIsRibbonVisible", false,
                    [&](bool& visible) { visible = ribbon && OV_ACAD_Ribbon::IsRibbonVisible(ribbon); });
}

void ApplSetRibbonVisible(uint64_t ribbon, bool visible) {
  _ExportRunVoid("ApplSetRibbonVisible", [&] {
    if (ribbon) OV_ACAD_Ribbon::SetRibbonVisible(ribbon, visible);
  });
}

bool ApplGetMainMenu(int kind, int subId, TMenuHandle* menu) {
  return _ExportRun("ApplGetMainMenu", false, [&](bool& found) {
    TMenuHandle handle = nullptr;
    found = _GetMainMenuHandle(kind, subId, handle);
    if (menu) *menu = handle;
  });
}

bool ApplGetMainMenu_s(const char* name, TMenuHandle* menu) {
  return _ExportRun("ApplGetMainMenu_s", false, [&](bool& found) {
    TMenuHandle handle = nullptr;
    found = _GetMainMenuHandleByName(name ? qorString(name) : qorString(), handle);
    if (menu) *menu = handle;
  });
}

void ApplSetMainMenuVisible(TMenuHandle menu, bool visible) {
  _ExportRunVoid("ApplSetMainMenuVisible",
                 [&] { _SetMainMenuVisible(menu, visible); });
}

bool ApplGetToolbox(int, int, uint64_t* toolbox) {
  return _ExportRun("ApplGetToolbox", false, [&](bool&) {
    if (toolbox) *toolbox = 0;
  });
}

void ApplSetToolboxEnabled(uint64_t, bool) {
  _ExportRunVoid("ApplSetToolboxEnabled", [] {});
}

bool ApplIsToolboxEnabled(void) {
  return _ExportRun("ApplIsToolboxEnabled", false, [](bool&) {});
}

bool ApplGetToolbox_s(const char* name, uint64_t* toolbox) {
  return _ExportRun("ApplGetToolbox_s", false, [&](bool& found) {
    std::uint64_t handle = 0;
    found = _GetToolboxByName(name ? qorString(name) : qorString(), handle);
    if (toolbox) *toolbox = handle;
  });
}

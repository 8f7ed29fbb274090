// Host entry points and library entry of the kernel qorApp_64.arx.
#include "app/qorApp.h"
#include "commands/KernelInstance.h"
#include "platform/acad/AppMessages.h"
#include "platform/acad/HostWindows.h"
#include "platform/mfc/Application.h"
#include "platform/win/Modules.h"

namespace {

mfc::AFX_EXTENSION_MODULE extensionModule;
bool extensionModuleMade = false;

win::BOOL DllMain(win::HINSTANCE module, win::DWORD reason, void*) {
  if (reason == win::DLL_PROCESS_ATTACH) {
    _SetKernelInstance(module);
    if (!extensionModuleMade) {
      extensionModuleMade = true;
      if (mfc::AfxInitExtensionModule(extensionModule, module)) {
        extensionModule.hResource = module;
        new mfc::CDynLinkLibrary(extensionModule);
      }
    }
    acad::InitAcUiDLL();
  } else if (reason == win::DLL_PROCESS_DETACH && extensionModule.bInitialized) {
    mfc::AfxTermExtensionModule(extensionModule);
    _SetKernelInstance(nullptr);
  }
  return win::TRUE;
}

}  // namespace

QOR_DLL_ENTRY(DllMain)

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  CqorApp& app = _GetqorApp();
  switch (message) {
    case acad::kInitAppMsg:
      return app.On_kInitAppMsg(packet);
    case acad::kUnloadAppMsg:
      return app.On_kUnloadAppMsg(packet);
    case acad::kLoadDwgMsg:
      return app.On_kLoadDwgMsg(packet);
    case acad::kUnloadDwgMsg:
      return app.On_kUnloadDwgMsg(packet);
    case acad::kInvkSubrMsg:
      return app.On_kInvkSubrMsg(packet);
    default:
      if (message == acad::kNullMsg || (message >= acad::kCfgMsg && message <= acad::kEndDialogMsg))
        return app.OnOtherMessage(message, packet);
      return acad::kRetOK;
  }
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }

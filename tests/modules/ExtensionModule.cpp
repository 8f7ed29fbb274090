// A module with an MFC extension-module entry, run when the library is loaded
// and unloaded.
#include "platform/mfc/Application.h"
#include "platform/win/Modules.h"

namespace {

mfc::AFX_EXTENSION_MODULE extensionModule;
win::HINSTANCE instance = nullptr;

win::BOOL DllMain(win::HINSTANCE module, win::DWORD reason, void*) {
  if (reason == win::DLL_PROCESS_ATTACH) {
    instance = module;
    if (mfc::AfxInitExtensionModule(extensionModule, module)) new mfc::CDynLinkLibrary(extensionModule);
  } else if (reason == win::DLL_PROCESS_DETACH) {
    mfc::AfxTermExtensionModule(extensionModule);
  }
  return win::TRUE;
}

}  // namespace

QOR_DLL_ENTRY(DllMain)

extern "C" __attribute__((visibility("default"))) win::HINSTANCE ExtensionModuleInstance() { return instance; }

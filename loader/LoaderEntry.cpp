// Host entry points of the loader qor_64.arx: the commands "qorStart" and
// "qorStop", which load and unload the kernel through the host's dynamic
// linker. The loader knows the kernel only by its path.
#include <cwchar>
#include <string>

#include "foundation/qorString.h"
#include "platform/acad/AppMessages.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"

namespace {

const wchar_t kCommandGroup[] = L"qor";
constexpr win::DWORD kLocationBufferBytes = 600;

// Fetched once for the process.
acad::AcDbHostApplicationServices* hostServices() {
  static acad::AcDbHostApplicationServices* services = acad::acdbHostApplicationServices();
  return services;
}

// The host's installation folder, "AcadLocation" of its machine key; empty
// when the key or a string value cannot be read.
qorString hostInstallDirectory() {
  win::HKEY key = nullptr;
  if (win::RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, hostServices()->getMachineRegistryProductRootKey(), 0,
                         win::KEY_READ, &key) != win::ERROR_SUCCESS)
    return qorString();
  wchar_t buffer[kLocationBufferBytes / sizeof(wchar_t)] = {};
  win::DWORD type = 0;
  win::DWORD bytes = sizeof(buffer);
  const bool read = win::RegQueryValueExW(key, L"AcadLocation", nullptr, &type, reinterpret_cast<win::BYTE*>(buffer),
                                          &bytes) == win::ERROR_SUCCESS;
  win::RegCloseKey(key);
  if (!read || (type != win::REG_SZ && type != win::REG_EXPAND_SZ)) return qorString();
  // The stored text need not end in a terminator.
  const size_t characters = bytes / sizeof(wchar_t);
  return qorString(std::wstring(buffer, wcsnlen(buffer, characters)).c_str());
}

// The kernel below the host's folder; relative to the working folder when the
// host names none.
std::string kernelModulePath() {
  qorString path = hostInstallDirectory();
  if (!path.IsEmpty() && !path.EndsWith(L"\\", true) && !path.EndsWith(L"/", true)) path += L"/";
  path += L"C3D";
  path += L"/qorApp/qorApp_64.";
  path += L"arx";
  return win::Utf8FromWide(path.GetWideText());
}

void loadKernelModule() {
  if (!acad::DynamicLinker::instance().loadModule(kernelModulePath(), false, false))
    acad::acutPrintf(L"qorApp_64 not loaded!");
}

void unloadKernelModule() {
  if (acad::DynamicLinker::instance().unloadModule(kernelModulePath(), false, false))
    acad::acutPrintf(L"qor: application unloaded.");
  else
    acad::acutPrintf(L"qorApp_64 not unloaded!");
}

void addCommand(const wchar_t* name, acad::AcRxFunctionPtr handler) {
  if (acad::acedRegCmds()->addCommand(kCommandGroup, name, name, acad::ACRX_CMD_MODAL, handler) != acad::eOk)
    acad::acutPrintf(L"cmd <%ls> not registered", name);
}

}  // namespace

QOR_MODULE_ENTRY int acrxEntryPoint(int message, void* packet) {
  if (message == acad::kInitAppMsg) {
    acad::DynamicLinker::instance().unlockApplication(packet);
    acad::DynamicLinker::instance().registerAppMDIAware(packet);
    addCommand(L"qorStart", loadKernelModule);
    addCommand(L"qorStop", unloadKernelModule);
  } else if (message == acad::kUnloadAppMsg) {
    // The loader can be unloaded: commands left behind would call into it.
    acad::acedRegCmds()->removeGroup(kCommandGroup);
  }
  return acad::kRetOK;
}

QOR_MODULE_ENTRY int acrxGetApiVersion() { return acad::kApiVersion; }

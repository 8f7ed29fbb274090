#include "platform/acad/HostRegistry.h"

#include "platform/win/Registry.h"

namespace acad {

const wchar_t* AcUiRootKey() { return L"Software\\CadHost\\R26.0\\ACAD-0001:407"; }
const wchar_t* acadMachineProductRootKey() { return L"Software\\CadHost\\R26.0\\ACAD-0001:407"; }

bool acadSetDefaultLocation(const std::wstring& installationFolder) {
  win::HKEY key = nullptr;
  if (win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, acadMachineProductRootKey(), 0, nullptr,
                           win::REG_OPTION_NON_VOLATILE, win::KEY_QUERY_VALUE | win::KEY_SET_VALUE, nullptr, &key,
                           nullptr) != win::ERROR_SUCCESS)
    return false;
  bool written = false;
  if (win::RegQueryValueExW(key, L"AcadLocation", nullptr, nullptr, nullptr, nullptr) == win::ERROR_FILE_NOT_FOUND) {
    const auto* data = reinterpret_cast<const win::BYTE*>(installationFolder.c_str());
    const auto bytes = static_cast<win::DWORD>((installationFolder.size() + 1) * sizeof(wchar_t));
    written = win::RegSetValueExW(key, L"AcadLocation", 0, win::REG_SZ, data, bytes) == win::ERROR_SUCCESS;
  }
  win::RegCloseKey(key);
  return written;
}

}  // namespace acad

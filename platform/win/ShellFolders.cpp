#include "platform/win/ShellFolders.h"

#include <cwchar>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"

namespace win {

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, wchar_t* path) {
  if (!path || (folder & 0xff) != CSIDL_APPDATA) return kHRESULT_INVALIDARG;
  const std::filesystem::path store = std::filesystem::path(RegistryStore::currentFile()).parent_path();
  std::error_code error;
  std::filesystem::create_directories(store, error);
  const std::wstring wide = WideFromUtf8(store.string());
  if (wide.empty() || wide.size() >= 260) return kHRESULT_INVALIDARG;
  std::wcscpy(path, wide.c_str());
  return 0;
}

}  // namespace win

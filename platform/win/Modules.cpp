#include "platform/win/Modules.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cwchar>
#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/Files.h"

namespace win {

namespace {

// The system's rule: a file name without extension gets ".dll"; a trailing "."
// says that the name has none.
std::wstring libraryFileName(std::wstring path) {
  const size_t nameStart = path.find_last_of(L"/\\") + 1;
  if (!path.empty() && path.back() == L'.')
    path.pop_back();
  else if (path.find(L'.', nameStart) == std::wstring::npos)
    path += L".dll";
  return path;
}

thread_local std::wstring loadFailure;

}  // namespace

HMODULE LoadLibraryW(const wchar_t* path) {
  if (!path || !*path) {
    loadFailure.clear();
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  loadFailure.clear();
  void* handle = ::dlopen(linuxPath(libraryFileName(path)).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = ::dlerror();
    loadFailure = reason ? WideFromUtf8(reason) : std::wstring();
    SetLastError(ERROR_MOD_NOT_FOUND);
  }
  return static_cast<HMODULE>(handle);
}

std::wstring LoadLibraryFailure() { return loadFailure; }

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void* symbol = ::dlsym(module, name);
  if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  if (!module || ::dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

BOOL GetModuleHandleExW(DWORD flags, const wchar_t* address, HMODULE* module) {
  if (!module || !(flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Dl_info info{};
  void* handle = nullptr;
  if (::dladdr(address, &info) && info.dli_fname) {
    handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    // The program itself is no library that can be opened by name.
    if (!handle) handle = ::dlopen(nullptr, RTLD_LAZY);
  }
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    *module = nullptr;
    return FALSE;
  }
  if (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) ::dlclose(handle);
  *module = static_cast<HMODULE>(handle);
  return TRUE;
}

DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size) {
  std::string path;
  link_map* map = nullptr;
  if (module && ::dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
  if (path.empty()) {  // the program: its link map has no name
    char self[PATH_MAX] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) path.assign(self, static_cast<size_t>(length));
  }
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!buffer || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::wstring wide = WideFromUtf8(path);
  if (wide.size() >= size) {
    std::wmemcpy(buffer, wide.c_str(), size - 1);
    buffer[size - 1] = L'\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
  return static_cast<DWORD>(wide.size());
}

}  // namespace win

namespace win {

HINSTANCE moduleOfAddress(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<const wchar_t*>(address), &module);
  return module;
}

}  // namespace win

// Module loading by path and entry-point lookup.
#pragma once

#include <string>

#include "platform/win/Types.h"

namespace win {

using FARPROC = void (*)();

// Loads a shared library by its path ("\" or "/"); a library loaded before is
// counted once more. A file name without extension gets ".dll", as on the
// system; a trailing "." loads the name as it is, without it. Null with ERROR_MOD_NOT_FOUND when it cannot be loaded.
HMODULE LoadLibraryW(const wchar_t* path);
// The dynamic linker's reason why this thread's last LoadLibraryW failed (the
// file it did not find, the symbol it could not resolve), which the error code
// alone does not name; empty after a load that succeeded.
std::wstring LoadLibraryFailure();
// Null with ERROR_PROC_NOT_FOUND when the module does not export the name.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;
// Only by address: the module that holds the given code or data.
BOOL GetModuleHandleExW(DWORD flags, const wchar_t* address, HMODULE* module);
// The module's full path; the program's for a null module. Cut to the buffer (and
// ERROR_INSUFFICIENT_BUFFER) when it does not fit; returns the characters copied.
DWORD GetModuleFileNameW(HMODULE module, wchar_t* buffer, DWORD size);

}  // namespace win

namespace win {

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
using DllEntryFunction = BOOL (*)(HINSTANCE instance, DWORD reason, void* reserved);

// The instance handle of the module that holds the address.
HINSTANCE moduleOfAddress(const void* address);

}  // namespace win

// Runs a module's DLL entry as Windows does: with DLL_PROCESS_ATTACH when the
// shared library is loaded and DLL_PROCESS_DETACH when it is unloaded, with the
// module's own instance handle. Written once at namespace scope of the module.
#define QOR_DLL_ENTRY(entry)                                                                          \
  namespace {                                                                                         \
  __attribute__((constructor)) void qorDllProcessAttach() {                                          \
    entry(::win::moduleOfAddress(reinterpret_cast<const void*>(&qorDllProcessAttach)),              \
          ::win::DLL_PROCESS_ATTACH, nullptr);                                                        \
  }                                                                                                   \
  __attribute__((destructor)) void qorDllProcessDetach() {                                           \
    entry(::win::moduleOfAddress(reinterpret_cast<const void*>(&qorDllProcessDetach)),              \
          ::win::DLL_PROCESS_DETACH, nullptr);                                                        \
  }                                                                                                   \
  }

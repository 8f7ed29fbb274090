// Module loading by path and entry-point lookup.
#pragma once

#include "platform/win/Types.h"

namespace win {

using FARPROC = void (*)();

// Loads a shared library by its path ("\" or "/"); a library loaded before is
// counted once more. Null with ERROR_MOD_NOT_FOUND when it cannot be loaded.
HMODULE LoadLibraryW(const wchar_t* path);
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

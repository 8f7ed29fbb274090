// The calling thread's last error and the system's texts for error codes.
#pragma once

#include "platform/win/Types.h"

namespace win {

DWORD GetLastError();
void SetLastError(DWORD code);

inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr DWORD LANG_USER_DEFAULT = 0x0400;

// From the system's message table (German, as on the target systems), each text
// ending in "\r\n". With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is a wchar_t**
// that receives a block to release with LocalFree. Returns the length without
// the zero, 0 for a code without a text (last error ERROR_MR_MID_NOT_FOUND).
DWORD FormatMessageW(DWORD flags, const void* source, DWORD code, DWORD language, wchar_t* buffer, DWORD size,
                     void* arguments);
void* LocalFree(void* block);

inline constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;

}  // namespace win

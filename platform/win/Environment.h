// Environment variables of the process, as wide texts.
#pragma once

#include <string>

#include "platform/win/Types.h"

namespace win {

// The length copied (without the zero); when the buffer is too small, the size
// needed including the zero. 0 and ERROR_ENVVAR_NOT_FOUND when the variable is unset.
DWORD GetEnvironmentVariableW(const wchar_t* name, wchar_t* buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableW(const wchar_t* name, const wchar_t* value);
// Replaces every %NAME% of a set variable by its value; unknown names stay as written.
DWORD ExpandEnvironmentStringsW(const wchar_t* source, wchar_t* buffer, DWORD size);

std::wstring expandEnvironmentStrings(const std::wstring& text);

}  // namespace win

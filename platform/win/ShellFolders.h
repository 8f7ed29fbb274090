// The shell's special folders. Only the user's application-data folder is
// known: the folder of the registry store, which stands for the user's
// profile here.
#pragma once

#include "platform/win/Sound.h"
#include "platform/win/Types.h"

namespace win {

inline constexpr int CSIDL_APPDATA = 0x001a;
inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
inline constexpr HRESULT kHRESULT_INVALIDARG = static_cast<HRESULT>(0x80070057u);

// S_OK (0) with the folder (no trailing separator, at most MAX_PATH - 1
// characters) in path; E_INVALIDARG for another folder, a null path or a
// folder that does not fit. The folder is made when it is missing.
HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, wchar_t* path);

}  // namespace win

// Enumerating a folder: FindFirstFileW, FindNextFileW and FindClose.
#pragma once

#include "platform/win/Files.h"
#include "platform/win/Types.h"

namespace win {

inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(-1);

struct WIN32_FIND_DATAW {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
  DWORD dwReserved0 = 0;
  DWORD dwReserved1 = 0;
  wchar_t cFileName[MAX_PATH] = {};
  wchar_t cAlternateFileName[14] = {};
};

// The pattern is a folder and a last part with "*" and "?"; "*.*" matches
// every name, with a dot or without, as the system's does. Entries come in the
// file system's order, "." and ".." among them; a name too long for cFileName
// is passed over. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing
// matches, ERROR_PATH_NOT_FOUND when the folder cannot be read.
HANDLE FindFirstFileW(const wchar_t* pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

}  // namespace win

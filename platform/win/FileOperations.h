// Copying, deleting and comparing files, as the kernel keeps per-user copies
// of shipped files up to date.
#pragma once

#include "platform/win/Files.h"

namespace win {

// Copies the file with its contents, permissions and last-write time. With
// failIfExists an existing target answers FALSE and ERROR_FILE_EXISTS; the
// target is written beside itself and renamed, so a failed copy leaves no
// half-written file.
BOOL CopyFileW(const wchar_t* existing, const wchar_t* target, BOOL failIfExists);
// FALSE for a folder or a path that names nothing.
BOOL DeleteFileW(const wchar_t* path);
inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
// Renames the file within its file system in one step. Without
// MOVEFILE_REPLACE_EXISTING an existing target answers FALSE and
// ERROR_ALREADY_EXISTS; with it a file target is replaced, a folder is not.
BOOL MoveFileExW(const wchar_t* existing, const wchar_t* target, DWORD flags);
// The narrow form: the path is ANSI (Windows-1252) text.
BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* information);
// -1 when the first is earlier, 0 when equal, 1 when later.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second);

}  // namespace win

// Files and folders: attributes, time stamps, folders, the temporary folder and
// version resources.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/Types.h"

namespace win {

// The Linux form of a path the system built: "\" becomes "/", UTF-8.
std::string linuxPath(std::wstring_view path);

inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x0004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x0020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
inline constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x0400;
inline constexpr int MAX_PATH = 260;

// A file is archive (and read-only when it may not be written) unless
// SetFileAttributesW gave it attributes of its own, which are kept in the
// file's extended attribute "user.qor.attributes"; directory and reparse-point
// bits always come from the file system.
DWORD GetFileAttributesW(const wchar_t* path);
BOOL SetFileAttributesW(const wchar_t* path, DWORD attributes);

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard = 0 };
struct WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes = 0;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh = 0;
  DWORD nFileSizeLow = 0;
};
BOOL GetFileAttributesExW(const wchar_t* path, GET_FILEEX_INFO_LEVELS level, void* information);

BOOL CreateDirectoryW(const wchar_t* path, const SECURITY_ATTRIBUTES* security);
BOOL PathFileExistsW(const wchar_t* path);
// The temporary folder ($TMPDIR or /tmp) with a trailing "/"; its length, or when
// the buffer is too small the size needed including the zero.
DWORD GetTempPathW(DWORD size, wchar_t* buffer);

// FALSE for time stamps beyond the year 30827, as the system refuses them.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
// Only the current zone (null) is known.
struct TIME_ZONE_INFORMATION;
BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal, SYSTEMTIME* local);

// Version resources. Linux files carry none of their own; a file holds one when it
// contains a VS_FIXEDFILEINFO record (signature, version 1.0, on a 4-byte boundary).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature = 0xFEEF04BD;
  DWORD dwStrucVersion = 0x00010000;
  DWORD dwFileVersionMS = 0;
  DWORD dwFileVersionLS = 0;
  DWORD dwProductVersionMS = 0;
  DWORD dwProductVersionLS = 0;
  DWORD dwFileFlagsMask = 0;
  DWORD dwFileFlags = 0;
  DWORD dwFileOS = 0;
  DWORD dwFileType = 0;
  DWORD dwFileSubtype = 0;
  DWORD dwFileDateMS = 0;
  DWORD dwFileDateLS = 0;
};
DWORD GetFileVersionInfoSizeW(const wchar_t* path, DWORD* handle);
BOOL GetFileVersionInfoW(const wchar_t* path, DWORD handle, DWORD size, void* data);
// Only the root block "\" is known.
BOOL VerQueryValueW(const void* block, const wchar_t* subBlock, void** buffer, UINT* length);

}  // namespace win

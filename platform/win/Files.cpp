#include "platform/win/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/SystemInfo.h"

namespace win {

std::string linuxPath(std::wstring_view path) {
  std::wstring slashed(path);
  for (auto& c : slashed)
    if (c == L'\\') c = L'/';
  return Utf8FromWide(slashed);
}

namespace {

DWORD errorOf(int error) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

constexpr const char* attributesKey = "user.qor.attributes";
constexpr DWORD fileSystemBits = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

bool statOf(const wchar_t* path, struct stat& info, DWORD& attributes) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  const std::string name = linuxPath(path);
  struct stat link {};
  if (::lstat(name.c_str(), &link) != 0) {
    SetLastError(errorOf(errno));
    return false;
  }
  info = link;
  attributes = 0;
  if (S_ISLNK(link.st_mode)) {
    attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
    if (::stat(name.c_str(), &info) != 0) info = link;
  }
  if (S_ISDIR(info.st_mode))
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  else
    attributes |= FILE_ATTRIBUTE_ARCHIVE;
  if (::access(name.c_str(), W_OK) != 0 && errno == EACCES) attributes |= FILE_ATTRIBUTE_READONLY;
  DWORD own = 0;
  if (::getxattr(name.c_str(), attributesKey, &own, sizeof own) == static_cast<ssize_t>(sizeof own))
    attributes = (attributes & fileSystemBits) | (own & ~fileSystemBits);
  return true;
}

std::tm partsOf(const SYSTEMTIME& time) {
  std::tm parts{};
  parts.tm_year = time.wYear - 1900;
  parts.tm_mon = time.wMonth - 1;
  parts.tm_mday = time.wDay;
  parts.tm_hour = time.wHour;
  parts.tm_min = time.wMinute;
  parts.tm_sec = time.wSecond;
  return parts;
}

// The fixed version record of a file, when it carries one.
bool findVersion(const wchar_t* path, VS_FIXEDFILEINFO& found) {
  if (!path) return false;
  std::ifstream file(linuxPath(path), std::ios::binary);
  if (!file) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const VS_FIXEDFILEINFO pattern;
  for (size_t at = 0; at + sizeof found <= bytes.size(); at += 4) {
    if (std::memcmp(bytes.data() + at, &pattern, 8) != 0) continue;
    std::memcpy(&found, bytes.data() + at, sizeof found);
    return true;
  }
  SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  return false;
}

}  // namespace

DWORD GetFileAttributesW(const wchar_t* path) {
  struct stat info {};
  DWORD attributes = 0;
  return statOf(path, info, attributes) ? attributes : INVALID_FILE_ATTRIBUTES;
}

BOOL SetFileAttributesW(const wchar_t* path, DWORD attributes) {
  struct stat info {};
  DWORD present = 0;
  if (!statOf(path, info, present)) return FALSE;
  const DWORD own = attributes & ~fileSystemBits;
  if (::setxattr(linuxPath(path).c_str(), attributesKey, &own, sizeof own, 0) != 0) {
    SetLastError(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileAttributesExW(const wchar_t* path, GET_FILEEX_INFO_LEVELS level, void* information) {
  if (level != GetFileExInfoStandard || !information) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat info {};
  DWORD attributes = 0;
  if (!statOf(path, info, attributes)) return FALSE;
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  data->dwFileAttributes = attributes;
  // Linux keeps no creation time in stat; the last status change stands in for it.
  data->ftCreationTime = fileTimeOf(info.st_ctim);
  data->ftLastAccessTime = fileTimeOf(info.st_atim);
  data->ftLastWriteTime = fileTimeOf(info.st_mtim);
  const auto size = S_ISDIR(info.st_mode) ? 0ull : static_cast<ULONGLONG>(info.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL CreateDirectoryW(const wchar_t* path, const SECURITY_ATTRIBUTES* /*security*/) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (::mkdir(linuxPath(path).c_str(), 0777) != 0) {
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : errorOf(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL PathFileExistsW(const wchar_t* path) {
  struct stat info {};
  return path && *path && ::stat(linuxPath(path).c_str(), &info) == 0 ? TRUE : FALSE;
}

DWORD GetTempPathW(DWORD size, wchar_t* buffer) {
  const char* folder = std::getenv("TMPDIR");
  std::wstring path = WideFromUtf8(folder && *folder ? folder : "/tmp");
  if (path.back() != L'/') path += L'/';
  if (!buffer || size <= path.size()) return static_cast<DWORD>(path.size() + 1);
  std::wmemcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime || (fileTime->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG ticks = (static_cast<ULONGLONG>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
  const auto seconds = static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
  const time_t whole = static_cast<time_t>(seconds);
  std::tm parts{};
  if (!gmtime_r(&whole, &parts)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  systemTimeOf(parts, static_cast<WORD>((ticks / 10000) % 1000), systemTime);
  return TRUE;
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* zone, const SYSTEMTIME* universal,
                                     SYSTEMTIME* local) {
  if (zone || !universal || !local || universal->wMonth < 1 || universal->wMonth > 12) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::tm parts = partsOf(*universal);
  const time_t whole = timegm(&parts);
  std::tm localParts{};
  if (!localtime_r(&whole, &localParts)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  systemTimeOf(localParts, universal->wMilliseconds, local);
  return TRUE;
}

DWORD GetFileVersionInfoSizeW(const wchar_t* path, DWORD* handle) {
  if (handle) *handle = 0;
  VS_FIXEDFILEINFO info;
  return findVersion(path, info) ? sizeof info : 0;
}

BOOL GetFileVersionInfoW(const wchar_t* path, DWORD /*handle*/, DWORD size, void* data) {
  VS_FIXEDFILEINFO info;
  if (!data || size < sizeof info) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  if (!findVersion(path, info)) return FALSE;
  std::memcpy(data, &info, sizeof info);
  return TRUE;
}

BOOL VerQueryValueW(const void* block, const wchar_t* subBlock, void** buffer, UINT* length) {
  if (!block || !subBlock || !buffer || !length || std::wcscmp(subBlock, L"\\") != 0) return FALSE;
  *buffer = const_cast<void*>(block);
  *length = sizeof(VS_FIXEDFILEINFO);
  return TRUE;
}

}  // namespace win

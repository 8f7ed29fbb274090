#include "foundation/qorPaths.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/qorMessage.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/Editor.h"
#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/Files.h"
#include "platform/win/Modules.h"
#include "platform/win/Registry.h"

using namespace win;

namespace {

const wchar_t kKernelFolder[] = L"qorApp";
const wchar_t kCommonFiles[] = L"gemeinsame Dateien";

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Index of the last "\" or "/", -1 when there is none.
int lastSeparator(const qorString& path) { return std::max(path.ReverseFind(L"\\"), path.ReverseFind(L"/")); }

qorString moduleFileName(const wchar_t* base, const wchar_t* suffix, const wchar_t* extension) {
  qorString name;
  name.Format(L"%s%s.%s", base, suffix, extension);
  return name;
}

qorString installFolder() { return _AddBackslash(_GetInstallPath()); }

// The text of a host system variable; empty when the host refuses it or holds
// another type. The shell's acadGetVarAsString reports refusals; the menu
// folder's variable always exists, so reading it here needs neither the shell
// nor its messages, and the object module carries no call into the shell.
qorString hostVariableText(const wchar_t* name) {
  acad::resbuf value{};
  if (acad::acedGetVar(name, &value) != acad::RTNORM) return qorString();
  if (value.restype != acad::RTSTR) return qorString();
  qorString text = value.resval.rstring ? value.resval.rstring : L"";
  delete[] value.resval.rstring;
  return text;
}

}  // namespace

qorString _AddBackslash(const qorString& path) {
  if (path.IsEmpty() || isSeparator(path.GetWideText().back())) return path;
  return path + L"/";
}

qorString _GetFileName(const qorString& path, bool keepExtension) {
  qorString name = path.Mid(lastSeparator(path) + 1);
  if (!keepExtension) {
    const int dot = name.Find(L".");
    if (dot > 0) name = name.Mid(0, dot);
  }
  return name;
}

qorString _SplitFileName(const qorString& path, bool keepExtension) { return _GetFileName(path, keepExtension); }

qorString _GetFilePath(const qorString& path) { return path.Mid(0, lastSeparator(path) + 1); }

qorString _StripFileName(const qorString& path) {
  const int separator = lastSeparator(path);
  return separator < 0 ? path : path.Mid(0, separator + 1);
}

qorString _GetFileExtension(const qorString& path) {
  const int dot = path.Find(L".");
  return dot > 0 ? path.Mid(dot) : path;
}

qorString _ReplaceFileExtension(const qorString& path, const qorString& ending) {
  return _GetFilePath(path) + _GetFileName(path, false) + ending;
}

qorString _RemoveTrailingBackslash(const qorString& path) {
  const std::wstring& text = path.GetWideText();
  size_t length = text.size();
  while (length > 0 && isSeparator(text[length - 1])) --length;
  return path.Mid(0, static_cast<int>(length));
}

qorString _GetModuleRootDir() {
  HMODULE self = nullptr;
  wchar_t file[400] = {};
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<const wchar_t*>(&_GetModuleRootDir), &self))
    GetModuleFileNameW(self, file, 400);
  return _GetModuleRootOf(_GetFilePath(file));
}

qorString _GetModuleRootOf(const qorString& folder) {
  qorString searched = folder.ToLowerCopy();
  searched.Replace(L"\\", L"/");
  qorString marker = qorString(L"/") + kKernelFolder + L"/";
  marker.MakeLower();
  const int at = searched.Find(marker);
  return at > 0 ? folder.Mid(0, at + 1) : folder;
}

bool _ReadInstallPath(qorString& path) {
  HKEY key = nullptr;
  const LSTATUS opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, KEY_READ | KEY_WOW64_32KEY, &key);
  if (opened != ERROR_SUCCESS) {
    _PrintSystemError(L"_ReadInstallPath", static_cast<DWORD>(opened), false);
    return false;
  }
  // 600 bytes on Windows: 300 characters, the last kept as the terminating zero.
  wchar_t value[300] = {};
  DWORD type = 0, bytes = sizeof value - sizeof(wchar_t);
  const LSTATUS read = RegQueryValueExW(key, L"qorInstallPath", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    _PrintSystemError(L"_ReadInstallPath RegValue <qorInstallPath>: ", static_cast<DWORD>(read), false);
    return false;
  }
  path = value;
  return true;
}

qorString _GetInstallPath() {
  qorString path = _GetModuleRootDir();
  _ReadInstallPath(path);
  return path;
}

qorString _GetCommonFilesDir() { return installFolder() + kCommonFiles + L"/"; }
qorString _GetBaseDir() { return installFolder() + L"Base/"; }
qorString _GetPgDir() { return installFolder() + L"Base/" + L"PG/" + L"64/"; }
qorString _GetPgBackupDir() { return installFolder() + L"Base/" + L"PG/Backup/"; }
qorString _GetSQLiteDir() { return installFolder() + L"Base/" + L"SQLite/" + L"64/"; }
qorString _GetKernelDir() { return _AddBackslash(_GetModuleRootDir()) + kKernelFolder + L"/"; }

qorString _GetModulInstallDir(TqorModul kind) {
  if (kind == 18 || kind == kModulTool) return installFolder() + kCommonFiles + L"/";
  return installFolder() + _GetModulCode(kind, true) + L"/";
}

qorString _GetConfigPath(bool& found) {
  qorRegSettings settings;
  qorString path;
  if (settings.OpenPath(_GetRegistryAppKey(), false)) path = settings.GetString(L"sConfigPath", L"");
  found = !path.IsEmpty();
  return found ? path : _GetInstallPath();
}

qorString _GetModulDataDir(TqorModul kind) {
  bool configured = false;
  const qorString config = _AddBackslash(_GetConfigPath(configured));
  if (kind == kModulHost || kind == kModulTool) return config + kCommonFiles + L"/";
  return config + _GetModulCode(kind, !configured) + L"/";
}

qorString _GetModulBinDir(TqorModul kind) {
  const qorString data = _GetModulDataDir(kind);
  return kind == kModulHost || kind == kModulTool ? data : data + L"bin/";
}

qorString _GetModulLibsDir(TqorModul kind) { return _GetModulDataDir(kind) + L"Libs/"; }
qorString _GetNTv2Dir() { return _GetModulDataDir(kModulGeoTrans) + L"ntv2/"; }
qorString _GetNdtDir(TqorModul kind) { return _GetModulDataDir(kind) + L"ndt/"; }

qorString _GetTempDir() {
  wchar_t folder[261] = {};
  const DWORD length = GetTempPathW(260, folder);
  if (length != 0 && length <= 260) return folder;
  const qorString fallback = L"/tmp";
  if (!PathFileExistsW(fallback)) CreateDirectoryW(fallback, nullptr);
  return fallback;
}

qorString objModulePath() {
  const qorString name = moduleFileName(L"qorObj", L"_64", L"dbx");
  const qorString root = _AddBackslash(_GetModuleRootDir());
  const qorString beside = root + L"C3D/" + name;
  return PathFileExistsW(beside) ? beside : root + name;
}

qorString _GetCuiDir() {
  const qorString root = hostVariableText(L"LOCALROOTPREFIX");
  if (root.IsEmpty() || !_PathIsDirectory(root)) return qorString();
  const qorString folder = _AddBackslash(root) + L"QOR/cui/";
  if (!_PathIsDirectory(folder) && !_MakeDirectoryPath(folder)) return qorString();
  return folder;
}

qorString _GetKernelFileName() { return moduleFileName(L"qorApp", L"_64", L"arx"); }

bool _PathIsDirectory(const qorString& path) {
  const DWORD attributes = GetFileAttributesW(_AddBackslash(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool _DirectoryExists(const qorString& path) { return _PathIsDirectory(path); }

bool _MakeDirectoryPath(const qorString& path) {
  if (path.IsEmpty()) return false;
  const qorString folder = _RemoveTrailingBackslash(path);
  const DWORD attributes = GetFileAttributesW(folder);
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  const int separator = lastSeparator(folder);
  if (separator < 0) return false;
  if (!_MakeDirectoryPath(folder.Mid(0, separator))) return false;
  return CreateDirectoryW(folder, nullptr);
}

// Asked of the file system, not by opening: opening a FIFO waits for its writer.
std::uint64_t _GetFileSize(const qorString& path) {
  struct stat info {};
  if (::stat(linuxPath(WideFromAnsi(path.GetNarrowText())).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

bool _IsRegularFile(const qorString& path) {
  struct stat info {};
  return ::stat(linuxPath(WideFromAnsi(path.GetNarrowText())).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::FILE* _OpenRegularFile(const std::string& localPath, const char* mode, bool* notRegular, std::uint64_t* size) {
  if (notRegular) *notRegular = false;
  if (size) *size = 0;
  const int fd = ::open(localPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    if (notRegular) *notRegular = true;
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, mode);
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  if (size) *size = static_cast<std::uint64_t>(info.st_size);
  return file;
}

double _GetFileDate(const qorString& path, int which, bool localTime) {
  // The narrow (ANSI) form of the path is what the system is asked about.
  const qorString narrow(path.GetNarrow());
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(narrow, GetFileExInfoStandard, &data)) return 0;
  const FILETIME stamp = which == 1 ? data.ftLastAccessTime : which == 2 ? data.ftLastWriteTime : data.ftCreationTime;
  SYSTEMTIME universal, time;
  if (!FileTimeToSystemTime(&stamp, &universal) ||
      (localTime && !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &time))) {
    _PrintLastError(L"_GetFileDate", true);
    return 0;
  }
  if (!localTime) time = universal;
  return time.wYear * 365.0 * 12 * 31 + time.wMonth * 12.0 * 31 + time.wDay * 31.0 - 693594 +
         (time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond) / 86400;
}

bool _GetFileVersion(const qorString& path, int& major, int& minor, int& build, int& revision) {
  const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  void* fixed = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoW(path, 0, size, block.data()) || !VerQueryValueW(block.data(), L"\\", &fixed, &length) ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
  major = static_cast<int>(info->dwFileVersionMS >> 16);
  minor = static_cast<int>(info->dwFileVersionMS & 0xFFFF);
  build = static_cast<int>(info->dwFileVersionLS >> 16);
  revision = static_cast<int>(info->dwFileVersionLS & 0xFFFF);
  return true;
}

#include "platform/win/SystemInfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <mutex>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"

namespace win {

namespace {

struct Identity {
  std::optional<std::optional<std::wstring>> user, computer, domain;  // outer: set by a test
};

Identity& identity() {
  static Identity value;
  return value;
}

std::optional<std::wstring> realUserName() {
  if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name) return WideFromUtf8(entry->pw_name);
  if (const char* user = std::getenv("USER")) return WideFromUtf8(user);
  return std::nullopt;
}

std::optional<std::wstring> realComputerName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return std::nullopt;
  // The system's computer name is the host name without its domain, in upper case.
  std::wstring text = WideFromUtf8(name);
  text = text.substr(0, text.find(L'.'));
  for (auto& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
  return text;
}

std::optional<std::wstring> current(const std::optional<std::optional<std::wstring>>& set,
                                    std::optional<std::wstring> (*real)()) {
  return set ? *set : real();
}

BOOL copyName(const std::optional<std::wstring>& name, wchar_t* buffer, DWORD* size) {
  if (!name || !size) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!buffer || *size <= name->size()) {
    *size = static_cast<DWORD>(name->size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::wmemcpy(buffer, name->c_str(), name->size() + 1);
  *size = static_cast<DWORD>(name->size());
  return TRUE;
}

}  // namespace

BOOL GetUserNameW(wchar_t* buffer, DWORD* size) {
  // The system counts the zero in the length it returns.
  const BOOL ok = copyName(current(identity().user, realUserName), buffer, size);
  if (ok) ++*size;
  return ok;
}

BOOL GetComputerNameW(wchar_t* buffer, DWORD* size) {
  return copyName(current(identity().computer, realComputerName), buffer, size);
}

std::wstring computerName() { return current(identity().computer, realComputerName).value_or(L""); }

NET_API_STATUS NetServerGetInfo(const wchar_t* server, DWORD level, BYTE** buffer) {
  if (!buffer) return ERROR_INVALID_PARAMETER;
  if (level != 503) return ERROR_INVALID_LEVEL;
  std::wstring name = server ? server : L"";
  while (name.rfind(L"\\\\", 0) == 0) name.erase(0, 2);
  if (!name.empty() && name != computerName()) return ERROR_BAD_NETPATH;
  const auto domain = identity().domain ? *identity().domain : std::optional<std::wstring>(L"WORKGROUP");
  if (!domain) return NERR_ServerNotStarted;
  // One block: the record followed by the text, as the system allocates it.
  const size_t bytes = sizeof(SERVER_INFO_503) + (domain->size() + 1) * sizeof(wchar_t);
  auto* block = static_cast<BYTE*>(std::calloc(1, bytes));
  if (!block) return ERROR_NOT_ENOUGH_MEMORY;
  auto* info = reinterpret_cast<SERVER_INFO_503*>(block);
  info->sv503_domain = reinterpret_cast<wchar_t*>(block + sizeof(SERVER_INFO_503));
  std::wmemcpy(info->sv503_domain, domain->c_str(), domain->size() + 1);
  *buffer = block;
  return NERR_Success;
}

NET_API_STATUS NetApiBufferFree(void* buffer) {
  std::free(buffer);
  return NERR_Success;
}

void MachineIdentity::setUserName(std::optional<std::wstring> name) { identity().user = std::move(name); }
void MachineIdentity::setComputerName(std::optional<std::wstring> name) { identity().computer = std::move(name); }
void MachineIdentity::setDomainName(std::optional<std::wstring> name) { identity().domain = std::move(name); }
void MachineIdentity::reset() { identity() = Identity{}; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = 10000000;
  return TRUE;
}

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status) {
  if (!status || status->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct sysinfo info {};
  ::sysinfo(&info);
  status->ullTotalPhys = static_cast<ULONGLONG>(info.totalram) * info.mem_unit;
  status->ullAvailPhys = static_cast<ULONGLONG>(info.freeram) * info.mem_unit;
  status->ullTotalPageFile = status->ullTotalPhys + static_cast<ULONGLONG>(info.totalswap) * info.mem_unit;
  status->ullAvailPageFile = status->ullAvailPhys + static_cast<ULONGLONG>(info.freeswap) * info.mem_unit;
  status->dwMemoryLoad =
      status->ullTotalPhys ? static_cast<DWORD>(100 - status->ullAvailPhys * 100 / status->ullTotalPhys) : 0;
  // The user address space of a 64-bit Windows process: 128 TB less 64 KB.
  status->ullTotalVirtual = 0x7FFFFFFE0000ull;
  unsigned long long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const ULONGLONG used = pages * static_cast<ULONGLONG>(::sysconf(_SC_PAGESIZE));
  status->ullAvailVirtual = used < status->ullTotalVirtual ? status->ullTotalVirtual - used : 0;
  status->ullAvailExtendedVirtual = 0;
  return TRUE;
}

void systemTimeOf(const std::tm& parts, WORD milliseconds, SYSTEMTIME* time) {
  time->wYear = static_cast<WORD>(parts.tm_year + 1900);
  time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  time->wDay = static_cast<WORD>(parts.tm_mday);
  time->wHour = static_cast<WORD>(parts.tm_hour);
  time->wMinute = static_cast<WORD>(parts.tm_min);
  time->wSecond = static_cast<WORD>(parts.tm_sec);
  time->wMilliseconds = milliseconds;
}

FILETIME fileTimeOf(const timespec& time) {
  // 100 ns ticks since 1601-01-01.
  const ULONGLONG ticks =
      (static_cast<ULONGLONG>(time.tv_sec) + 11644473600ULL) * 10000000ULL + static_cast<ULONGLONG>(time.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

namespace {

void now(SYSTEMTIME* time, std::tm* (*split)(const time_t*, std::tm*)) {
  timespec clock{};
  clock_gettime(CLOCK_REALTIME, &clock);
  std::tm parts{};
  split(&clock.tv_sec, &parts);
  systemTimeOf(parts, static_cast<WORD>(clock.tv_nsec / 1000000), time);
}

}  // namespace

void GetSystemTime(SYSTEMTIME* time) { now(time, gmtime_r); }
void GetLocalTime(SYSTEMTIME* time) { now(time, localtime_r); }

}  // namespace win

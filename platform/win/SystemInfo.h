// Names of the machine and its user, clocks and the memory status.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "platform/win/Types.h"

namespace win {

// Size in characters in, length copied (without the zero) out. FALSE with
// ERROR_INSUFFICIENT_BUFFER when the name does not fit.
BOOL GetUserNameW(wchar_t* buffer, DWORD* size);
BOOL GetComputerNameW(wchar_t* buffer, DWORD* size);
// The language of the system's user interface: German (Germany), 0x0407, as on
// the machines the host runs on.
inline WORD GetSystemDefaultUILanguage() { return 0x0407; }
std::wstring computerName();

// Server information of level 503: only the domain field is filled in.
struct SERVER_INFO_503 {
  wchar_t* sv503_domain = nullptr;
};
using NET_API_STATUS = DWORD;
inline constexpr NET_API_STATUS NERR_Success = 0;
inline constexpr NET_API_STATUS ERROR_INVALID_LEVEL = 124;
inline constexpr NET_API_STATUS NERR_ServerNotStarted = 2114;
// Level 503 of the local computer (null or its own name); buffer receives a
// SERVER_INFO_503* to release with NetApiBufferFree.
NET_API_STATUS NetServerGetInfo(const wchar_t* server, DWORD level, BYTE** buffer);
NET_API_STATUS NetApiBufferFree(void* buffer);

// The names the machine reports: the real user and host by default. Tests set
// them; a nullopt makes the system call fail.
class MachineIdentity {
 public:
  static void setUserName(std::optional<std::wstring> name);
  static void setComputerName(std::optional<std::wstring> name);
  static void setDomainName(std::optional<std::wstring> name);  // default "WORKGROUP"
  static void reset();
};

BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

struct MEMORYSTATUSEX {
  DWORD dwLength = sizeof(MEMORYSTATUSEX);
  DWORD dwMemoryLoad = 0;
  ULONGLONG ullTotalPhys = 0;
  ULONGLONG ullAvailPhys = 0;
  ULONGLONG ullTotalPageFile = 0;
  ULONGLONG ullAvailPageFile = 0;
  ULONGLONG ullTotalVirtual = 0;  // the user address space of a 64-bit process
  ULONGLONG ullAvailVirtual = 0;  // minus what the process has mapped
  ULONGLONG ullAvailExtendedVirtual = 0;
};
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

void GetSystemTime(SYSTEMTIME* time);  // UTC
void GetLocalTime(SYSTEMTIME* time);

// Conversions between the C library's times and the system's.
void systemTimeOf(const std::tm& parts, WORD milliseconds, SYSTEMTIME* time);
FILETIME fileTimeOf(const timespec& time);

}  // namespace win

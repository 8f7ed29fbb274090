// Starting programs: recorded, never run. A start fails as on the system when
// the program file does not exist.
#pragma once

#include "platform/win/Heap.h"
#include "platform/win/Types.h"

namespace win {

struct STARTUPINFOW {
  DWORD cb = sizeof(STARTUPINFOW);
  wchar_t* lpReserved = nullptr;
  wchar_t* lpDesktop = nullptr;
  wchar_t* lpTitle = nullptr;
  DWORD dwX = 0, dwY = 0, dwXSize = 0, dwYSize = 0, dwXCountChars = 0, dwYCountChars = 0, dwFillAttribute = 0;
  DWORD dwFlags = 0;
  WORD wShowWindow = 0;
};

struct PROCESS_INFORMATION {
  HANDLE hProcess = nullptr;
  HANDLE hThread = nullptr;
  DWORD dwProcessId = 0;
  DWORD dwThreadId = 0;
};

// The program is the application name or, without one, the first word of the
// command line (in double quotes when it holds blanks). A program that does not
// exist gives FALSE with ERROR_FILE_NOT_FOUND; otherwise TRUE with handles that
// CloseHandle takes. Both are recorded (Sound.h, Recorded::kProcess: the
// command line, the folder, whether it started).
BOOL CreateProcessW(const wchar_t* applicationName, wchar_t* commandLine, SECURITY_ATTRIBUTES* processAttributes,
                    SECURITY_ATTRIBUTES* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                    void* environment, const wchar_t* currentDirectory, STARTUPINFOW* startupInfo,
                    PROCESS_INFORMATION* processInformation);
BOOL CloseHandle(HANDLE handle);

}  // namespace win

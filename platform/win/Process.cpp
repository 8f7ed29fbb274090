#include "platform/win/Process.h"

#include <set>
#include <string>

#include "platform/win/ErrorText.h"
#include "platform/win/Files.h"
#include "platform/win/Sound.h"

namespace win {

namespace {

// The program of a command line: its first word, quotes taken off.
std::wstring programOf(const wchar_t* applicationName, const wchar_t* commandLine) {
  if (applicationName && *applicationName) return applicationName;
  std::wstring line = commandLine ? commandLine : L"";
  if (!line.empty() && line.front() == L'"') {
    const size_t end = line.find(L'"', 1);
    return line.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
  }
  return line.substr(0, line.find_first_of(L" \t"));
}

bool isFile(const std::wstring& path) {
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Handles of processes that were "started"; they are never signalled.
std::set<HANDLE>& openHandles() {
  static std::set<HANDLE> handles;
  return handles;
}

HANDLE newHandle() {
  static std::uintptr_t next = 0x1000;
  next += 4;
  HANDLE handle = reinterpret_cast<HANDLE>(next);
  openHandles().insert(handle);
  return handle;
}

}  // namespace

BOOL CreateProcessW(const wchar_t* applicationName, wchar_t* commandLine, SECURITY_ATTRIBUTES*, SECURITY_ATTRIBUTES*,
                    BOOL, DWORD, void*, const wchar_t* currentDirectory, STARTUPINFOW*,
                    PROCESS_INFORMATION* processInformation) {
  const std::wstring line = commandLine ? commandLine : (applicationName ? applicationName : L"");
  const bool started = isFile(programOf(applicationName, commandLine));
  Recorder::note(Recorded{Recorded::kProcess, line, currentDirectory ? currentDirectory : L"", 0, started});
  if (!started) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (processInformation) {
    static DWORD nextId = 4000;
    processInformation->hProcess = newHandle();
    processInformation->hThread = newHandle();
    processInformation->dwProcessId = nextId += 4;
    processInformation->dwThreadId = nextId += 4;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  if (openHandles().erase(handle) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // namespace win

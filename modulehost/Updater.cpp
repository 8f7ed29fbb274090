#include "modulehost/Updater.h"

#include <vector>

#include "foundation/qorMessage.h"
#include "foundation/qorPaths.h"
#include "platform/win/Files.h"
#include "platform/win/Process.h"

namespace {

qorString updaterPath() { return _AddBackslash(_GetInstallPath()) + L"updates/" + L"Brennik Updater.exe"; }

void startUpdater(const wchar_t* format, bool sayWhenMissing) {
  const qorString path = updaterPath();
  if (!win::PathFileExistsW(path.GetWide())) {
    if (sayWhenMissing) {
      qorString message;
      message.Format(L"%s nicht gefunden!", path.GetWide());
      _PrintMessage(message);
    }
    return;
  }
  qorString commandLine;
  commandLine.Format(format, L"\"", path.GetWide(), L"\"");
  _runProgram(commandLine);
}

}  // namespace

int _runProgram(qorString commandLine) {
  // The system may write into the command line, so it gets a copy of its own.
  const std::wstring text = commandLine.GetWide();
  std::vector<wchar_t> buffer(text.begin(), text.end());
  buffer.push_back(L'\0');
  win::STARTUPINFOW startup;
  win::PROCESS_INFORMATION process;
  if (!win::CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, win::FALSE, 0, nullptr, nullptr, &startup, &process)) {
    _PrintLastError(qorString(L"_runProgram: ") + commandLine, false);
    return 0;
  }
  win::CloseHandle(process.hThread);
  win::CloseHandle(process.hProcess);
  return 0;
}

void _UpdaterConfigure() { startUpdater(L"%s%s%s /configure", true); }
void _UpdaterCheckNow() { startUpdater(L"%s%s%s /checknow", true); }
void _UpdaterSilent() { startUpdater(L"%s%s%s /silent", false); }

// Timers, recorded sounds and boxes, error texts, names, modules and files.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Environment.h"
#include "platform/win/ErrorText.h"
#include "platform/win/Files.h"
#include "platform/win/Modules.h"
#include "platform/win/Sound.h"
#include "platform/win/SystemInfo.h"
#include "platform/win/Timers.h"
#include "support/TempFolder.h"

namespace {

using namespace win;

// Exercises timers, recorded sounds and boxes, error texts, machine names, environment variables,
// libraries and file information. The timer test works through a callback that notes its calls in
// two variables at file level, since a plain function cannot carry state of its own. Scripted
// names, recorded events and environment variables belong to the process, so the tests that set
// them put them back before they end. Many calls take a size that is both input and output, or
// hand out memory the caller must free, and the tests keep to these rules.
std::vector<UINT_PTR> fired;
// Timer that the callback stops when it fires; 0 means none.
UINT_PTR killOnFire = 0;
// Notes the timer's number in the order of firing, then stops the timer chosen by the test, from
// inside the running pass.
void record(HWND, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  fired.push_back(id);
  if (killOnFire) KillTimer(nullptr, killOnFire);
}

TEST(Timers, NumbersComeFromTheSystemAndFireWhenPumped) {
  fired.clear();
  const UINT_PTR first = SetTimer(nullptr, 1001, 2000, record);
  EXPECT_NE(first, 1001u) << "a thread timer without a window gets the system's number";
  const UINT_PTR second = SetTimer(nullptr, 0, 10, record);
  // Passing the number the system gave re-arms that timer, with 500 in place of 2000. The passed
  // 1001 above matched no timer and so made a new one.
  EXPECT_EQ(SetTimer(nullptr, first, 500, record), first) << "re-arming keeps the number";
  EXPECT_EQ(TimerQueue::running().size(), 2u);
  EXPECT_EQ(TimerQueue::running()[0].interval, 500u);
  // Both timers are due in the pass, and the first one's callback stops the second. One call is
  // left, which the count of 1 and the list of numbers both show.
  killOnFire = second;
  EXPECT_EQ(TimerQueue::pump(), 1) << "a timer killed during the pass does not fire";
  EXPECT_EQ(fired, std::vector<UINT_PTR>{first});
  killOnFire = 0;
  EXPECT_EQ(KillTimer(nullptr, first), TRUE);
  EXPECT_EQ(KillTimer(nullptr, first), FALSE);
  // Both timers are gone by now, one stopped by the callback and one here, so a pass fires
  // nothing.
  EXPECT_EQ(TimerQueue::pump(), 0);
}

TEST(Recorder, SoundsBoxesAndShellAreRecordedWithScriptedAnswers) {
  qortest::TempFolder folder;
  const std::string wave = folder.file("done.wav");
  // Four letters are no playable sound; the recorded call succeeds for a file that is there and
  // fails for one that is not.
  std::ofstream(wave) << "RIFF";
  Recorder::clear();
  EXPECT_EQ(PlaySoundW(WideFromUtf8(wave).c_str(), nullptr, SND_ASYNC | SND_NODEFAULT), TRUE);
  EXPECT_EQ(PlaySoundW(L"/no/such.wav", nullptr, SND_ASYNC | SND_NODEFAULT), FALSE);
  EXPECT_EQ(MessageBeep(MB_ICONWARNING), TRUE);
  // One answer is queued, so it serves the first box and the second gives its own default.
  Recorder::answerMessageBox(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Frage?", L"qor", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Hinweis", L"qor", MB_OK), IDOK);
  // ShellExecuteW reports success as a handle whose value is above 32, which is why the handle is
  // compared as a number.
  EXPECT_GT(reinterpret_cast<std::uintptr_t>(
                ShellExecuteW(nullptr, nullptr, L"control.exe", L"mmsys.cpl,,2", nullptr, SW_SHOW)),
            32u);
  const auto& events = Recorder::events();
  // Two sounds, one beep, two boxes and one shell call. The sound that failed counts as well.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_TRUE(events[0].succeeded);
  EXPECT_FALSE(events[1].succeeded);
  EXPECT_EQ(events[2].kind, Recorded::kBeep);
  EXPECT_EQ(events[2].flags, MB_ICONWARNING);
  EXPECT_EQ(events[3].text, L"Frage?");
  EXPECT_EQ(events[5].detail, L"mmsys.cpl,,2");
  Recorder::clear();
}

TEST(ErrorText, SystemTextsEndInALineBreakAndUnknownCodesHaveNone) {
  wchar_t* text = nullptr;
  const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // With the allocate flag the function makes the buffer itself and stores its address, so the
  // pointer's own address is passed, cast to the buffer type. The caller frees it with LocalFree.
  ASSERT_GT(FormatMessageW(flags, nullptr, 2, LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(&text), 0, nullptr), 0u);
  EXPECT_EQ(std::wstring(text), L"Das System kann die angegebene Datei nicht finden.\r\n");
  LocalFree(text);
  EXPECT_EQ(FormatMessageW(flags, nullptr, 987654, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr), 0u);
  SetLastError(5);
  EXPECT_EQ(GetLastError(), 5u);
}

TEST(SystemInfo, NamesCanBeScriptedAndFail) {
  wchar_t buffer[64];
  DWORD size = 64;
  MachineIdentity::setUserName(L"brunek");
  ASSERT_TRUE(GetUserNameW(buffer, &size));
  EXPECT_EQ(std::wstring(buffer), L"brunek");
  // Six letters and the zero give 7.
  EXPECT_EQ(size, 7u) << "the user name's length counts the zero";
  // An empty optional makes the query fail, which is how a machine that cannot tell its name is
  // played.
  MachineIdentity::setComputerName(std::nullopt);
  size = 64;
  EXPECT_FALSE(GetComputerNameW(buffer, &size));
  BYTE* info = nullptr;
  // Level 503 selects the structure SERVER_INFO_503. The function allocates it, and
  // NetApiBufferFree gives it back.
  ASSERT_EQ(NetServerGetInfo(nullptr, 503, &info), NERR_Success);
  EXPECT_EQ(std::wstring(reinterpret_cast<SERVER_INFO_503*>(info)->sv503_domain), L"WORKGROUP");
  NetApiBufferFree(info);
  MachineIdentity::setDomainName(std::nullopt);
  EXPECT_NE(NetServerGetInfo(nullptr, 503, &info), NERR_Success);
  // Takes back all scripted names, so the computer name that failed above can be read again.
  MachineIdentity::reset();
  size = 64;
  EXPECT_TRUE(GetComputerNameW(buffer, &size));

  MEMORYSTATUSEX memory;
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  EXPECT_GT(memory.ullTotalVirtual, memory.ullAvailVirtual) << "the process has something mapped";
  LARGE_INTEGER a, b, frequency;
  QueryPerformanceCounter(&a);
  QueryPerformanceCounter(&b);
  QueryPerformanceFrequency(&frequency);
  // Two readings in a row may fall on the same tick, so equal values are allowed.
  EXPECT_LE(a.QuadPart, b.QuadPart);
  // Ten million ticks a second, so one tick is 100 nanoseconds.
  EXPECT_EQ(frequency.QuadPart, 10000000);
}

TEST(Environment, ReadSetAndExpand) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"QOR_TEST_VAR", L"Wert"));
  wchar_t buffer[3];
  // "Wert" has 4 characters and needs 5 with its zero; the buffer has 3.
  EXPECT_EQ(GetEnvironmentVariableW(L"QOR_TEST_VAR", buffer, 3), 5u) << "too small: the size needed";
  // A known name is replaced, an unknown one stays with its percent signs, and the single sign at
  // the end has no partner and stays too.
  EXPECT_EQ(expandEnvironmentStrings(L"a%QOR_TEST_VAR%b%UNSET_QOR_VAR%c%"), L"aWertb%UNSET_QOR_VAR%c%");
  SetEnvironmentVariableW(L"QOR_TEST_VAR", nullptr);
  EXPECT_EQ(GetEnvironmentVariableW(L"QOR_TEST_VAR", buffer, 3), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
}

TEST(Modules, LoadByPathLookUpAndNameTheFile) {
  Dl_info self{};
  // Names the shared object that holds SetTimer, a library that is certain to exist and to be
  // loadable.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&SetTimer), &self));
  const std::wstring path = WideFromUtf8(self.dli_fname);
  HMODULE module = LoadLibraryW(path.c_str());
  ASSERT_NE(module, nullptr);
  // The entry is looked up by its mangled C++ name, which spells out namespace and parameter
  // types. A change to the signature of SetTimer changes this string as well.
  EXPECT_NE(GetProcAddress(module, "_ZN3win8SetTimerEPNS_6HWND__EmjPFvS1_jmjE"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  HMODULE byAddress = nullptr;
  // Finds the module by an address inside it. The flag leaves the reference count alone, so this
  // handle is not freed.
  ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<const wchar_t*>(&SetTimer), &byAddress));
  wchar_t name[400];
  EXPECT_EQ(GetModuleFileNameW(byAddress, name, 400), path.size());
  EXPECT_EQ(std::wstring(name), path);
  EXPECT_EQ(GetModuleFileNameW(byAddress, name, 4), 4u) << "cut to the buffer";
  EXPECT_TRUE(FreeLibrary(module));
  EXPECT_EQ(LoadLibraryW(L"/no/such/library.dll"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_NE(LoadLibraryFailure().find(L"/no/such/library.dll: cannot open shared object file"), std::wstring::npos)
      << "the linker's reason is kept";
  ASSERT_NE(module = LoadLibraryW(path.c_str()), nullptr);
  EXPECT_EQ(LoadLibraryFailure(), L"") << "a load that succeeds clears it";
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Files, AttributesTimesFoldersAndVersions) {
  qortest::TempFolder folder;
  const std::wstring root = WideFromUtf8(folder.path());
  EXPECT_TRUE(GetFileAttributesW((root + L"\\").c_str()) & FILE_ATTRIBUTE_DIRECTORY) << "backslashes are accepted";
  EXPECT_EQ(GetFileAttributesW((root + L"/none").c_str()), INVALID_FILE_ATTRIBUTES);
  // The folder "a" does not exist yet, and a missing parent is not created along the way.
  EXPECT_FALSE(CreateDirectoryW((root + L"/a/b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(CreateDirectoryW((root + L"/a").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW((root + L"/a").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));

  VS_FIXEDFILEINFO version;
  // Each number packs two parts, the higher in the upper 16 bits: together they read 3.14.15.92.
  version.dwFileVersionMS = (3u << 16) | 14u;
  version.dwFileVersionLS = (15u << 16) | 92u;
  std::string bytes = "ELF-ish";
  // The 7 letters are filled up with zeros, so the version block starts at byte 16 and has to be
  // found inside the file.
  bytes.resize(16, '\0');
  bytes.append(reinterpret_cast<const char*>(&version), sizeof version);
  std::ofstream(folder.file("a/module.dll"), std::ios::binary) << bytes;
  const std::wstring file = root + L"/a/module.dll";
  EXPECT_TRUE(PathFileExistsW(file.c_str()));
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
  ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, block.data()));
  void* fixed = nullptr;
  UINT length = 0;
  // The path "\" asks for the fixed part. The answer points into the block, which therefore has to
  // stay alive while it is read.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &fixed, &length));
  EXPECT_EQ(static_cast<VS_FIXEDFILEINFO*>(fixed)->dwFileVersionLS, version.dwFileVersionLS);
  std::ofstream(folder.file("plain.txt")) << "no version";
  EXPECT_EQ(GetFileVersionInfoSizeW((root + L"/plain.txt").c_str(), nullptr), 0u);

  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data));
  // The low half holds the whole size, since the file is far below 4 GB.
  EXPECT_EQ(data.nFileSizeLow, bytes.size());
  SYSTEMTIME utc, local;
  ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &utc));
  EXPECT_GE(utc.wYear, 2024);
  EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
  // The low half comes first. The pair counts steps of 100 nanoseconds since the start of 1601.
  const FILETIME epoch{0xD53E8000, 0x019DB1DE};  // 1970-01-01 00:00:00 UTC
  ASSERT_TRUE(FileTimeToSystemTime(&epoch, &utc));
  EXPECT_EQ(utc.wYear, 1970);
  EXPECT_EQ(utc.wDay, 1);
  // The top bit of the 64-bit count is set, which is beyond what the conversion accepts.
  const FILETIME tooLate{0, 0x80000000};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &utc));
}

}  // namespace

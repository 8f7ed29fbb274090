// Windows with focus, foreground and messages; started programs, shell
// associations and the answers of unscripted boxes; the library-name rule.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <fstream>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/Modules.h"
#include "platform/win/Process.h"
#include "platform/win/Sound.h"
#include "platform/win/Window.h"
#include "support/TempFolder.h"

namespace {

using namespace win;

TEST(Windows, FocusForegroundAndMessagesAreRecorded) {
  WindowStation::clearEvents();
  HWND main = WindowStation::create(L"main");
  HWND dialog = WindowStation::create(L"dialog");
  EXPECT_EQ(SetFocus(main), nullptr);
  EXPECT_EQ(SetFocus(dialog), main) << "the window that had the focus";
  EXPECT_EQ(GetFocus(), dialog);
  EXPECT_TRUE(SetForegroundWindow(dialog));
  EXPECT_TRUE(PostMessageW(main, WM_SETFOCUS, 0, 0));
  EXPECT_EQ(SendMessageW(main, WM_MOUSEMOVE, 0, 0), 0);
  EXPECT_FALSE(EnableWindow(main, FALSE)) << "it was enabled";
  EXPECT_FALSE(IsWindowEnabled(main));
  EXPECT_TRUE(EnableWindow(main, TRUE)) << "it was disabled";
  WindowStation::destroy(dialog);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetFocus(), nullptr) << "a destroyed window loses the focus";
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  // Null is also the answer when no window had the focus, as in the first call above. Only the
  // last error tells that this call was refused.
  EXPECT_EQ(SetFocus(dialog), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessageW(dialog, WM_CLOSE, 0, 0));

  const auto& events = WindowStation::events();
  // Two changes of focus, one of the foreground, one posted and one sent message. Enabling and
  // destroying windows leave no event, nor do the two calls on the destroyed dialog.
  ASSERT_EQ(events.size(), 5u) << "refused calls are not recorded";
  EXPECT_EQ(events[0].kind, WindowEvent::kFocus);
  EXPECT_EQ(events[2].kind, WindowEvent::kForeground);
  EXPECT_EQ(events[3].kind, WindowEvent::kPosted);
  EXPECT_EQ(events[3].window, main);
  EXPECT_EQ(events[3].message, WM_SETFOCUS);
  EXPECT_EQ(events[4].kind, WindowEvent::kSent);
  EXPECT_EQ(events[4].message, WM_MOUSEMOVE);
  WindowStation::destroy(main);
}

TEST(Shell, StartedProgramsAreRecordedNotRun) {
  qortest::TempFolder folder;
  const std::string program = folder.file("Brennik Updater.exe");
  std::ofstream(program) << "MZ";
  Recorder::clear();
  // The path holds a blank, so it is quoted; the quotes show where the program ends and its
  // arguments begin.
  std::wstring line = L"\"" + WideFromUtf8(program) + L"\" /configure";
  STARTUPINFOW startup;
  PROCESS_INFORMATION process;
  // The command line goes in as a writable buffer, as CreateProcessW asks for it. The comparison
  // with the recorded text below uses the same string afterwards.
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  EXPECT_TRUE(CloseHandle(process.hThread));
  EXPECT_TRUE(CloseHandle(process.hProcess));
  EXPECT_FALSE(CloseHandle(process.hProcess)) << "closed already";
  std::wstring missing = L"\"/no/such/SupportDialog.exe\" -App:Brennik";
  EXPECT_FALSE(CreateProcessW(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  const auto& events = Recorder::events();
  // The failed start is recorded too, with succeeded set to false.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Recorded::kProcess);
  EXPECT_EQ(events[0].text, line);
  EXPECT_TRUE(events[0].succeeded);
  EXPECT_FALSE(events[1].succeeded);
  std::ifstream check(program);
  EXPECT_TRUE(check) << "nothing ran";
}

TEST(Shell, AssociationsAnswerTheirProgram) {
  Recorder::clear();
  wchar_t buffer[64];
  DWORD size = 64;
  EXPECT_EQ(AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_EXECUTABLE, L"http", nullptr, buffer, &size),
            kHRESULT_NO_ASSOCIATION)
      << "a machine without a browser";
  Recorder::associate(L"http", L"/usr/bin/browser");
  Recorder::associate(L".csv", L"/usr/bin/sheet");
  // Asked in capitals although it was registered in small letters. The size is not set again after
  // the failed query, so this call needs it to be still large enough.
  ASSERT_EQ(AssocQueryStringW(ASSOCF_IS_PROTOCOL, ASSOCSTR_EXECUTABLE, L"HTTP", nullptr, buffer, &size), 0);
  EXPECT_EQ(std::wstring(buffer), L"/usr/bin/browser");
  EXPECT_EQ(size, 17u) << "with the zero";
  size = 0;
  // Without a buffer the call returns 1 instead of 0 and fills in the size: 14 characters and the
  // zero make 15. The extension is found without its dot.
  EXPECT_EQ(AssocQueryStringW(0, ASSOCSTR_EXECUTABLE, L"csv", nullptr, nullptr, &size), 1) << "only the size";
  EXPECT_EQ(size, 15u);
  // Room for 4 characters where 15 are needed: the query fails instead of cutting the path.
  size = 4;
  EXPECT_EQ(AssocQueryStringW(0, ASSOCSTR_EXECUTABLE, L".csv", nullptr, buffer, &size),
            static_cast<HRESULT>(0x80004003u));
  EXPECT_EQ(Recorder::events().back().kind, Recorded::kAssociation);
  Recorder::clear();
}

TEST(Shell, UnscriptedBoxesAreDismissed) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},
      {MB_OKCANCEL, IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND, IDNO},
      {MB_YESNOCANCEL, IDCANCEL},
  };
  Recorder::clear();
  for (const Case& c : cases) EXPECT_EQ(MessageBoxW(nullptr, L"?", L"Frage", c.type), c.answer) << c.type;
  Recorder::answerMessageBox(IDYES);
  // The default for these buttons is IDNO, so IDYES can come only from the script.
  EXPECT_EQ(MessageBoxW(nullptr, L"?", L"Frage", MB_YESNO), IDYES);
  // Index 2 is the third case of the table. The flags are recorded whole, not reduced to the
  // buttons.
  EXPECT_EQ(Recorder::events()[2].flags, MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND);
  Recorder::clear();
}

// An answer that names its question is taken only by a box that asks it.
TEST(Shell, AnAnswerForAnotherQuestionIsNotGiven) {
  Recorder::clear();
  std::wstring unanswered;
  // The display function holds a reference to a local string, so it has to be taken out again
  // before the test ends. It returns the answer it was given and so changes nothing.
  Recorder::setMessageBoxDisplay([&unanswered](const MessageBoxView& box) {
    unanswered = box.unansweredQuestion;
    return box.answer;
  });
  Recorder::answerMessageBox(IDYES, L"gestartet");
  Recorder::answerMessageBox(IDYES, L"gelöscht");
  EXPECT_EQ(MessageBoxW(nullptr, L"Import beendet.", L"Import", MB_OK), IDOK) << "a notice passes the answer by";
  EXPECT_EQ(MessageBoxW(nullptr, L"Soll der Import gestartet werden?", L"Import", MB_YESNO), IDYES);
  EXPECT_EQ(unanswered, L"");
  // The next answer waits for "gelöscht", which this text does not contain. The box falls back to
  // IDNO and names the question that was left over.
  EXPECT_EQ(MessageBoxW(nullptr, L"Soll die Datenbank angelegt werden?", L"Import", MB_YESNO), IDNO)
      << "the box's own answer, not the one for another question";
  EXPECT_EQ(unanswered, L"gelöscht");
  // This text does contain "gelöscht", yet the answer is gone since the mismatch before, and the
  // default is given.
  EXPECT_EQ(MessageBoxW(nullptr, L"Sollen die Daten gelöscht werden?", L"Import", MB_YESNO), IDNO)
      << "the answers queued behind it are dropped";
  EXPECT_EQ(unanswered, L"");
  // The box below has a cancel button and would answer IDCANCEL by itself, so IDNO proves that the
  // script was used.
  Recorder::answerMessageBox(IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, L"Sollen die Daten gelöscht werden?", L"Import", MB_YESNOCANCEL), IDNO)
      << "an answer without a question answers the next box";
  Recorder::setMessageBoxDisplay(nullptr);
  Recorder::clear();
}

TEST(Modules, NamesWithoutExtensionGetDll) {
  Dl_info self{};
  // Finds the shared object that holds SetFocus. Copies of it are libraries that surely load, so a
  // failure below comes from the name alone.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&SetFocus), &self));
  qortest::TempFolder folder;
  std::filesystem::copy_file(self.dli_fname, folder.file("qor01_64.dll"));
  std::filesystem::copy_file(self.dli_fname, folder.file("plain"));
  struct Case {
    const char* name;
    bool loads;
  };
  // "qor01_64" becomes "qor01_64.dll" and is found. "plain" becomes "plain.dll", which does not
  // exist, while the closing dot of "plain." stops the addition and leads to the file "plain".
  const Case cases[] = {{"qor01_64", true}, {"qor01_64.dll", true}, {"plain", false}, {"plain.", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HMODULE module = LoadLibraryW(WideFromUtf8(folder.file(c.name)).c_str());
    EXPECT_EQ(module != nullptr, c.loads);
    if (module) FreeLibrary(module);
  }
}

}  // namespace

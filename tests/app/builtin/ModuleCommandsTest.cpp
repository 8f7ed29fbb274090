// The model commands with the handles a command string may carry, and the
// support programs with their command lines, in-process in a test tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandHandlers.h"
#include "shell/Models.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulInstance.h"
#include "modulehost/ModulStart.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Editor.h"
#include "platform/win/CodePage.h"
#include "platform/win/Sound.h"

namespace {

namespace fs = std::filesystem;
// Initialising this constant registers the environment before main runs the tests, which is when
// GoogleTest must know of it. GoogleTest owns the object from then on, so it must not be deleted
// here.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);
using acad::ScriptedInput;

// The answer must be queued first, because the command reads it while it runs.
void runWith(void (*command)(), const std::wstring& answer) {
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, answer);
  command();
}

class ModuleCommands : public qortest::ModulHostShell {
 protected:
  // A tree of its own, its entries linked to the test tree's, so that the
  // support programs placed there are seen by no other test.
  void SetUp() override {
    ModulHostShell::SetUp();
    // Base is left out of the links so that install() makes a real folder in this temporary tree;
    // through a link it would write into the shared one.
    for (const fs::directory_entry& entry : fs::directory_iterator(QOR_TEST_INSTALL_TREE))
      if (entry.path().filename() != "Base") fs::create_symlink(entry.path(), fs::path(tree.path()) / entry.path().filename());
    qortest::useTestInstallTree(tree.path().c_str());
    // Events recorded earlier would otherwise show up in started().
    win::Recorder::clear();
  }
  std::wstring baseFile(const char* name) const {
    return win::WideFromUtf8((fs::path(tree.path()) / "Base" / name).string());
  }
  // Puts a stub in Base under the program's name, which is enough for the command to find it; the
  // tests then read the recorded start.
  void install(const char* name) const {
    fs::create_directories(fs::path(tree.path()) / "Base");
    std::ofstream(fs::path(tree.path()) / "Base" / name) << "MZ";
  }
  // Command lines of the recorded process starts, in the order they happened; other kinds of event
  // are skipped.
  static std::vector<std::wstring> started() {
    std::vector<std::wstring> lines;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kProcess) lines.push_back(event.text);
    return lines;
  }

  qortest::TempFolder tree;
};

TEST_F(ModuleCommands, TheModelHandleFromTheCommandLine) {
  for (const wchar_t* nothing : {L"0", L"abc", L""}) {
    runWith(cmdStartAppModel, nothing);
    runWith(cmdStopAppModel, nothing);
  }
  // Six calls, but only four visible answers: the empty one leaves no text. Any error message
  // would break the exact match.
  EXPECT_EQ(printed(), L"0\n0\nabc\nabc") << "only the answers echoed, each ending its line";
  clearPrinted();
  runWith(cmdStopAppModel, L"12345");
  EXPECT_EQ(printed(), L"12345") << "a stop of an unknown model is silent";
  runWith(cmdStartAppModel, L"12345");
  EXPECT_NE(printed().find(L"error unknown hModel: CqorApp::qor_StartAppModel"), std::wstring::npos);
  clearPrinted();

  // The command takes the handle as decimal text, so the pointer's value is written out as a
  // number.
  const auto handle = [](ModelHandle model) { return std::to_wstring(reinterpret_cast<std::uintptr_t>(model)); };
  const std::wstring kernel = handle(_ModelFind(document, kModulHost, true));
  runWith(cmdStartAppModel, kernel);
  runWith(cmdStopAppModel, kernel);
  // Start and stop both find the kernel's model, yet no module counts as active.
  EXPECT_EQ(data()->GetActiveModulCount(), 0);
  EXPECT_EQ(printed(), kernel + L"\n" + kernel) << "the kernel's own model is neither started nor stopped";

}

using ModelCommands = qortest::ModulHostShell;

TEST_F(ModelCommands, AModelStartedAndStoppedByItsHandle) {
  const auto handle = [](ModelHandle model) { return std::to_wstring(reinterpret_cast<std::uintptr_t>(model)); };
  // A module's model stays after a stop that does not close it.
  ASSERT_TRUE(_StartApp(document, 3, L"")) << win::Utf8FromWide(printed());
  // The false keeps the model, without which there would be no handle to start it again by.
  ASSERT_TRUE(_StopApp(document, 3, false));
  const ModelHandle model = _ModelFind(document, 3, false);
  ASSERT_NE(model, nullptr);
  runWith(cmdStartAppModel, handle(model));
  EXPECT_TRUE(instanceOf(document, 3)->IsActive(qorString())) << win::Utf8FromWide(printed());
  // The handle is looked up afresh after the start, not reused from above.
  runWith(cmdStopAppModel, handle(_ModelFind(document, 3, false)));
  EXPECT_FALSE(instanceOf(document, 3)->IsActive(qorString()));
}

// Both programs are tried first while missing, when each command must name the full path it looked
// for and start nothing, and then again once they are installed.
TEST_F(ModuleCommands, SupportProgramsFromTheBaseFolder) {
  cmdSupport();
  EXPECT_NE(printed().find(baseFile("SupportDialog.exe") + L" nicht gefunden!"), std::wstring::npos) << win::Utf8FromWide(printed());
  cmdPcVisit();
  EXPECT_NE(printed().find(baseFile("pcvisit_Support_eVOL.exe") + L" nicht gefunden!"), std::wstring::npos);
  EXPECT_TRUE(started().empty());
  install("SupportDialog.exe");
  install("pcvisit_Support_eVOL.exe");
  cmdSupport();
  cmdPcVisit();
  // The path stands in quotes, so a folder name with blanks stays one argument, and the switches
  // follow outside them.
  EXPECT_EQ(started(), (std::vector<std::wstring>{L"\"" + baseFile("SupportDialog.exe") + L"\" -App:Brennik -Exts:zip;dwg;pdf",
                                                  L"\"" + baseFile("pcvisit_Support_eVOL.exe") + L"\""}));
}

// With no tool running, both commands must stay silent.
TEST_F(ModuleCommands, ToolEventsOnlyWhileAToolRuns) {
  cmdToolEventStart();
  cmdToolEventStop();
  EXPECT_EQ(printed(), L"");
}

}  // namespace

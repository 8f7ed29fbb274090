// The updater started from the installation: its silent check at every module
// start, the two commands' message when it is missing, and a program that
// cannot be started. Nothing runs: the stand-in records each start.
#include "modulehost/Updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "platform/win/Sound.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test has an installation tree of its own, its entries linked to the
// test tree's, so that an updater placed there is seen by no other test.
class Updater : public qortest::ModulHostShell {
 protected:
  void SetUp() override {
    ModulHostShell::SetUp();
    for (const fs::directory_entry& entry : fs::directory_iterator(QOR_TEST_INSTALL_TREE))
      fs::create_symlink(entry.path(), root() / entry.path().filename());
    qortest::useTestInstallTree(tree.path().c_str());
    win::Recorder::clear();
  }
  fs::path root() const { return fs::path(tree.path()); }
  std::wstring program() const { return win::WideFromUtf8((root() / "updates" / "Brennik Updater.exe").string()); }
  void install() const {
    fs::create_directories(root() / "updates");
    std::ofstream(root() / "updates" / "Brennik Updater.exe") << "MZ";
  }
  static std::vector<std::wstring> started() {
    std::vector<std::wstring> lines;
    for (const win::Recorded& event : win::Recorder::events())
      if (event.kind == win::Recorded::kProcess && event.succeeded) lines.push_back(event.text);
    return lines;
  }

  qortest::TempFolder tree;
};

TEST_F(Updater, AMissingUpdaterIsNamedByTheCommandsOnly) {
  _UpdaterSilent();
  EXPECT_EQ(printed(), L"");
  _UpdaterConfigure();
  _UpdaterCheckNow();
  const std::wstring missing = program() + L" nicht gefunden!";
  const std::wstring transcript = printed();
  EXPECT_NE(transcript.find(missing), std::wstring::npos) << transcript;
  EXPECT_NE(transcript.find(missing), transcript.rfind(missing)) << "once for each command";
  EXPECT_TRUE(started().empty());
}

TEST_F(Updater, EachStartAsksTheUpdaterQuietly) {
  install();
  ASSERT_TRUE(_StartApp(document, 3, L""));
  _UpdaterConfigure();
  _UpdaterCheckNow();
  const std::wstring quoted = L"\"" + program() + L"\"";
  EXPECT_EQ(started(), (std::vector<std::wstring>{quoted + L" /silent", quoted + L" /configure", quoted + L" /checknow"}));
  EXPECT_EQ(printed().find(L"nicht gefunden"), std::wstring::npos);
  ASSERT_TRUE(_StopApp(document, 3, false));
}

TEST_F(Updater, AProgramThatCannotStartIsReported) {
  EXPECT_EQ(_runProgram(L"\"/no/such/Fernwartung.exe\""), 0);
  EXPECT_NE(printed().find(L"_runProgram: \"/no/such/Fernwartung.exe\""), std::wstring::npos) << printed();
  EXPECT_TRUE(started().empty());
}

}  // namespace

// Small host calls: help bindings, display updates, colours, the hatch palette,
// the 16-bit and file prompts, posted commands that cancel a prompt, the
// document's quiescent and input states, transient graphics and the pick-first
// notice.
#include "platform/acad/HostServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/HostApplicationServices.h"
#include "platform/acad/HostRegistry.h"
#include "platform/acad/TransientGraphics.h"
#include "platform/win/Registry.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

TEST(HostServices, HelpBindingsDisplayCountsAndColours) {
  FunctionHelp::clear();
  EXPECT_EQ(acedSetFunHelp(L"QORSCHUTZ", L"file://C:/Help/index.html", L"?module=Host&tab=index", 0), RTNORM);
  EXPECT_EQ(acedSetFunHelp(L"QORSCHUTZ", L"https://help", L"", 0), RTNORM) << "a later binding replaces";
  EXPECT_EQ(acedSetFunHelp(nullptr, L"x", L"", 0), RTERROR);
  ASSERT_EQ(FunctionHelp::bindings().size(), 1u);
  EXPECT_EQ(FunctionHelp::bindings().at(L"QORSCHUTZ").file, L"https://help");

  DisplayRecord::clear();
  acedUpdateDisplay();
  acedUpdateDisplay();
  EXPECT_EQ(ads_regen(), RTNORM);
  EXPECT_EQ(DisplayRecord::updates(), 2);
  EXPECT_EQ(DisplayRecord::regens(), 1);

  AcColorSettings colours;
  colours.dwGfxModelBkColor = 0x00302821;
  acadSetCurrentColors(colours);
  AcColorSettings read;
  ASSERT_TRUE(acedGetCurrentColors(&read));
  EXPECT_EQ(read.dwGfxModelBkColor, 0x00302821u);
  EXPECT_FALSE(acedGetCurrentColors(nullptr));
  acadSetCurrentColors(AcColorSettings{});
}

TEST(HostServices, HatchPaletteTakesTheScriptedPattern) {
  auto& input = ScriptedInput::instance();
  input.clear();
  input.push(ScriptedInput::Kind::kValue, L"C:\\Muster\\Kies.pat");
  input.push(ScriptedInput::Kind::kCancel);
  wchar_t* chosen = nullptr;
  ASSERT_TRUE(acedHatchPalletteDialog(L"SOLID", true, chosen));
  EXPECT_EQ(std::wstring(chosen), L"C:\\Muster\\Kies.pat");
  acutDelString(chosen);
  EXPECT_EQ(chosen, nullptr);
  EXPECT_FALSE(acedHatchPalletteDialog(L"SOLID", true, chosen)) << "cancelled";
  EXPECT_EQ(chosen, nullptr);
  EXPECT_FALSE(acedHatchPalletteDialog(L"ANSI31", false, chosen)) << "no answer closes it";
  EXPECT_EQ(acadLastHatchPaletteCall().currentPattern, L"ANSI31");
  EXPECT_FALSE(acadLastHatchPaletteCall().showCustom);
}

TEST(HostServices, ShortAndFilePrompts) {
  auto& input = ScriptedInput::instance();
  input.clear();
  input.push(ScriptedInput::Kind::kValue, L"70000");
  input.push(ScriptedInput::Kind::kValue, L"-12");
  short value = 0;
  EXPECT_EQ(acedGetShort(L"\nWert <0>: ", &value), RTNORM) << "an answer out of range asks again";
  EXPECT_EQ(value, -12);

  struct Case {
    const wchar_t* answer;
    const wchar_t* ext;
    const wchar_t* file;
  };
  const Case cases[] = {
      {L"/tmp/Flurstücke", L"csv", L"/tmp/Flurstücke.csv"},
      {L"/tmp/liste.txt", L"csv", L"/tmp/liste.txt"},
      {L"/tmp/a.b/liste", L"csv", L"/tmp/a.b/liste.csv"},
      {L"liste", L"", L"liste"},
  };
  for (const Case& c : cases) {
    input.push(ScriptedInput::Kind::kValue, c.answer);
    resbuf result;
    ASSERT_EQ(acedGetFileD(L"Name der Ziel-Datei: ", nullptr, c.ext, 1, &result), RTNORM);
    EXPECT_EQ(result.restype, RTSTR);
    EXPECT_EQ(std::wstring(result.resval.rstring), c.file);
    delete[] result.resval.rstring;
  }
  resbuf result;
  EXPECT_EQ(acedGetFileD(L"Name der Ziel-Datei: ", nullptr, L"csv", 1, &result), RTCAN) << "no answer";
}

// A command that prompts twice and notes the answers' codes.
std::vector<int> codes;
void twoPrompts() {
  short value = 0;
  codes.push_back(acedGetShort(L"\nerste: ", &value));
  codes.push_back(acedGetShort(L"\nzweite: ", &value));
}
void postsCancel() {
  acedPostCommand(L"cancelcmd");
  short value = 0;
  codes.push_back(acedGetShort(L"\nnach dem Abbruch: ", &value));
}

class PostedCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    codes.clear();
    acadClearPostedCommands();
    ScriptedInput::instance().clear();
    acedRegCmds()->addCommand(L"TESTPOST", L"TWOPROMPTS", L"TWOPROMPTS", 0, twoPrompts);
    acedRegCmds()->addCommand(L"TESTPOST", L"POSTSCANCEL", L"POSTSCANCEL", 0, postsCancel);
    AcApDocManager::instance().newDocument();
  }
  void TearDown() override {
    CommandLine::instance().setSink(nullptr);
    acedRegCmds()->removeGroup(L"TESTPOST");
    AcApDocManager::instance().closeAll();
    ScriptedInput::instance().clear();
  }
};

TEST_F(PostedCommands, CancelReachesThePromptThatWaits) {
  // Someone posts the cancel while the first prompt waits for the operator.
  CommandLine::instance().setSink([](std::wstring_view text) {
    AcApDocument* document = AcApDocManager::instance().curDocument();
    if (text == L"\nerste: ") {
      EXPECT_FALSE(document->isCommandInputInactive()) << "a prompt waits";
      EXPECT_FALSE(document->isQuiescent()) << "a command runs";
      acedPostCommand(L"CANCELCMD");
    }
  });
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"1");
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"2");
  ASSERT_EQ(acedRegCmds()->runCommand(L"TWOPROMPTS"), eOk);
  EXPECT_EQ(codes, (std::vector<int>{RTCAN, RTNORM})) << "the scripted answer waits for the next prompt";
  AcApDocument* document = AcApDocManager::instance().curDocument();
  EXPECT_TRUE(document->isQuiescent());
  EXPECT_TRUE(document->isCommandInputInactive());
}

TEST_F(PostedCommands, CancelOfNothingRunningDoesNothingAndOtherTextsRun) {
  EXPECT_TRUE(acedPostCommand(L"CANCELCMD"));
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"1");
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"2");
  ASSERT_EQ(acedRegCmds()->runCommand(L"TWOPROMPTS"), eOk);
  EXPECT_EQ(codes, (std::vector<int>{RTNORM, RTNORM})) << "the cancel found nothing to cancel";

  codes.clear();
  ScriptedInput::instance().push(ScriptedInput::Kind::kValue, L"3");
  ASSERT_EQ(acedRegCmds()->runCommand(L"POSTSCANCEL"), eOk);
  EXPECT_EQ(codes, (std::vector<int>{RTCAN})) << "posted while its command runs";
  ScriptedInput::instance().clear();

  codes.clear();
  EXPECT_TRUE(acedPostCommand(L"TWOPROMPTS 4 5"));
  AcApDocManager::instance().executeQueuedStrings();
  EXPECT_EQ(codes, (std::vector<int>{RTNORM, RTNORM}));
  EXPECT_EQ(acadPostedCommands(), (std::vector<std::wstring>{L"CANCELCMD", L"cancelcmd", L"TWOPROMPTS 4 5"}));
}

TEST(HostServices, TransientsArePutUpAndTakenDown) {
  AcGiTransientManager* manager = acgiGetTransientManager();
  ASSERT_EQ(manager, acgiGetTransientManager());
  AcGiDrawable drawable;
  AcArray<int> viewports;
  viewports.append(2);
  EXPECT_TRUE(manager->addTransient(&drawable, kAcGiDirectShortTerm, 128, viewports));
  EXPECT_FALSE(manager->addTransient(&drawable, kAcGiDirectShortTerm, 128, viewports)) << "shown already";
  ASSERT_EQ(manager->transients().size(), 1u);
  EXPECT_EQ(manager->transients()[0].viewports, std::vector<int>{2});
  manager->updateTransient(&drawable, viewports);
  EXPECT_EQ(manager->updates(), 1);
  EXPECT_TRUE(manager->eraseTransient(&drawable, viewports));
  EXPECT_FALSE(manager->eraseTransient(&drawable, viewports));
}

TEST(HostServices, PickfirstNoticeAndUserVariables) {
  struct Listener : AcEditorReactor {
    int heard = 0;
    void pickfirstModified() override { ++heard; }
  } listener;
  acedEditor()->addReactor(&listener);
  acedEditor()->pickfirstModified();
  acedEditor()->removeReactor(&listener);
  EXPECT_EQ(listener.heard, 1);

  resbuf value;
  value.restype = RTSTR;
  acutNewString(L"Projekt Nord", value.resval.rstring);
  EXPECT_EQ(acedSetVar(L"USERS3", &value), RTNORM);
  delete[] value.resval.rstring;
  resbuf read;
  ASSERT_EQ(acedGetVar(L"users3", &read), RTNORM);
  EXPECT_EQ(std::wstring(read.resval.rstring), L"Projekt Nord");
  delete[] read.resval.rstring;
  acedResetSystemVariables();
}

TEST(HostServices, LayoutNoticesReachTheManagersReactors) {
  struct Listener : AcDbLayoutManagerReactor {
    std::vector<std::wstring> heard;
    void layoutSwitched(const wchar_t* name, const AcDbObjectId&) override { heard.push_back(name); }
  } listener;
  AcDbLayoutManager* layouts = acdbHostApplicationServices()->layoutManager();
  layouts->addReactor(&listener);
  layouts->addReactor(&listener);
  layouts->layoutSwitched(L"Layout1", AcDbObjectId::kNull);
  layouts->layoutCreated(L"Layout2", AcDbObjectId::kNull);
  layouts->removeReactor(&listener);
  layouts->layoutSwitched(L"Model", AcDbObjectId::kNull);
  EXPECT_EQ(listener.heard, std::vector<std::wstring>{L"Layout1"}) << "added once, told until removed";
}

TEST(HostServices, InstallationFolderIsWrittenOnlyWhereTheStoreLacksIt) {
  qortest::TempRegistry registry;
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  EXPECT_EQ(std::wstring(services->getUserRegistryProductRootKey()), AcUiRootKey());
  const wchar_t* machine = services->getMachineRegistryProductRootKey();
  auto location = [&] {
    wchar_t buffer[300] = {};
    win::DWORD bytes = sizeof buffer;
    const auto status =
        win::RegGetValueW(win::HKEY_LOCAL_MACHINE, machine, L"AcadLocation", win::RRF_RT_REG_SZ, nullptr, buffer, &bytes);
    return status == win::ERROR_SUCCESS ? std::wstring(buffer) : std::wstring(L"(missing)");
  };
  EXPECT_EQ(location(), L"(missing)");
  EXPECT_TRUE(acadSetDefaultLocation(L"/opt/tree"));
  EXPECT_EQ(location(), L"/opt/tree");
  EXPECT_FALSE(acadSetDefaultLocation(L"/other/tree")) << "a value that is there stays";
  win::HKEY key = nullptr;
  ASSERT_EQ(win::RegOpenKeyExW(win::HKEY_LOCAL_MACHINE, machine, 0, win::KEY_SET_VALUE, &key), win::ERROR_SUCCESS);
  const wchar_t empty[] = L"";
  win::RegSetValueExW(key, L"AcadLocation", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(empty), sizeof empty);
  win::RegCloseKey(key);
  EXPECT_FALSE(acadSetDefaultLocation(L"/opt/tree")) << "an empty value stays empty";
  EXPECT_EQ(location(), L"");
}

}  // namespace

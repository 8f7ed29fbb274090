// The application services as modules reach them: the help address, the
// colour theme, the version, finding a library, stopping a module later, the
// ribbon through its bridge, and the main-menu handles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "api/qorInterface.h"
#include "shell/HostPaths.h"
#include "shell/Models.h"
#include "datamodel/ProjectSettings.h"
#include "dbopen/ShellServices.h"
#include "foundation/qorRegSettings.h"
#include "modulehost/ModulInstance.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Editor.h"
#include "platform/acad/MenuBar.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/Ribbon.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "support/KernelShell.h"

namespace {

// Registered during static initialisation, before any test runs. Googletest takes ownership of the
// pointer and deletes the environment itself, so it must not be deleted here.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, so the
// calling test goes on without the value. The key is opened in the 32-bit registry view, so a
// reader has to look in that view.
void setMachineValue(const wchar_t* name, const std::wstring& text) {
  win::HKEY key = nullptr;
  ASSERT_EQ(win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, nullptr, 0,
                                 win::KEY_WRITE | win::KEY_WOW64_32KEY, nullptr, &key, nullptr),
            win::ERROR_SUCCESS);
  // The size is in bytes and counts the terminating zero: a text of 3 characters is stored as 4
  // wchar_t units.
  win::RegSetValueExW(key, name, 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(text.c_str()),
                      static_cast<win::DWORD>((text.size() + 1) * sizeof(wchar_t)));
  win::RegCloseKey(key);
}

// The text by the two calls of the size protocol; "<0>" for an answer of 0.
template <class Call>
std::string textOf(Call call) {
  // The null call gives the size including the terminator, so an answer of "abc" reports 4. The
  // second call must report the same size, and pop_back then takes the terminator off.
  const int size = call(nullptr);
  if (size == 0) return "<0>";
  // The filler is not zero, so a byte the call leaves unwritten shows up in the comparison instead
  // of passing for a terminator.
  std::string text(static_cast<std::size_t>(size), '\x7f');
  EXPECT_EQ(call(text.data()), size);
  text.pop_back();
  return text;
}

// Googletest builds a new fixture object for each test, but the host's ribbon and system variables
// live outside it, so the tests that change those reset them.
class ApplExports : public qortest::KernelShell {};

TEST_F(ApplExports, HelpAddresses) {
  setMachineValue(L"qorHelpHost", L"C:\\Hilfe Seiten");
  // The kind picks the tab and the form of the topic: 0 gives the module alone, 1 the contents, 2
  // a keyword, 3 a search. A leading "QOR" or "crs" is cut from the module name and the rest put
  // in capitals, so "crsTrans" becomes TRANS. Backslashes turn into slashes and the blank in the
  // folder into %20.
  struct Case {
    int kind;
    const char* modul;
    const char* topic;
    const char* address;
  } const cases[] = {
      {2, "Kanal", "Haltung", "file://C:/Hilfe%20Seiten/index.html?module=KANAL&tab=index#?keyword=Haltung"},
      {0, "QORKanal", "", "file://C:/Hilfe%20Seiten/index.html?module=KANAL"},
      {3, "crsTrans", "Gitter", "file://C:/Hilfe%20Seiten/index.html?module=TRANS&tab=search#?search=Gitter"},
      {1, "Kanal", nullptr, "file://C:/Hilfe%20Seiten/index.html?module=KANAL&tab=toc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(textOf([&](char* dst) { return ApplGetHelpURL(c.kind, c.modul, c.topic, dst); }), c.address) << c.modul;
  // Without a module name there is no address, and the size query already answers 0.
  EXPECT_EQ(ApplGetHelpURL(2, nullptr, "Haltung", nullptr), 0);
  // The calls above, the failing one included, must leave no lock held on the data.
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(ApplExports, ThemeByTheSettingOrTheHost) {
  acad::resbuf dark;
  dark.restype = acad::RTSHORT;
  dark.resval.rint = 1;
  ASSERT_EQ(acad::acedSetVar(L"COLORTHEME", &dark), acad::RTNORM);
  // The host variable stays 1 throughout. Setting 1 still yields 0, which shows that the setting
  // overrides the host there.
  struct Case {
    int setting, theme;
  } const cases[] = {{0, 1}, {1, 0}, {2, 1}, {7, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(_RegSetModulInt(kModulHost, L"", L"qorTheme", c.setting));
    EXPECT_EQ(ApplGetTheme(), c.theme) << c.setting;
  }
  acad::acedResetSystemVariables();
}

TEST_F(ApplExports, ConstantsAndAKernelWithoutVersion) {
  // Starting at 5 proves that the -1 values were written by the call.
  int major = 5, minor = 5, build = 5, revision = 5;
  ApplGetVersion(&major, &minor, &build, &revision);
  EXPECT_EQ(major, -1);
  EXPECT_EQ(minor, -1);
  EXPECT_EQ(build, -1);
  EXPECT_EQ(revision, -1);
  EXPECT_EQ(ApplProduct(), 3);
  int kind = 0;
  bool flag = true;
  EXPECT_EQ(GetKrnlPrinterProperties(&kind, &flag), 0);
  EXPECT_EQ(kind, 1);
  EXPECT_FALSE(flag);
  // Set again because the call before cleared it; otherwise the next check would hold even if
  // HandleApplMessage did nothing.
  flag = true;
  HandleApplMessage(nullptr, &flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(ApplGetLocale(), 0x0407);
  // Starts nonzero so that the failing call is seen to clear the handle.
  std::uint64_t toolbox = 9;
  EXPECT_FALSE(ApplGetToolbox_s("Werkzeuge", &toolbox));
  EXPECT_EQ(toolbox, 0u);
}

TEST_F(ApplExports, FindLibInTheProjectFolderElseTheTemplates) {
  // Each folder holds a file the other lacks, so the file found tells which folder was searched.
  qortest::TempFolder project, templates;
  std::ofstream(project.file("muster.lin")) << "*A\n";
  std::ofstream(templates.file("vorlage.lin")) << "*B\n";
  _SetTemplatePathQuery(nullptr);
  // Written before _HostPathsInit, since the lookups below expect the folder named here.
  setMachineValue(L"qorTemplatePath", win::WideFromUtf8(templates.path() + "/"));
  _HostPathsInit();
  ModelHandle model = GetBaseModelHandle(document);
  const std::string templateFile = templates.path() + "/vorlage.lin";
  EXPECT_EQ(textOf([&](char* dst) { return ApplFindLib(model, "vorlage.lin", dst); }), templateFile);
  EXPECT_EQ(ApplFindLib(model, "muster.lin", nullptr), 0) << "not among the templates";

  ASSERT_TRUE(_SetProjTempDir(document->database(), L"PatternPath", win::WideFromUtf8(project.path() + "/").c_str()));
  EXPECT_EQ(textOf([&](char* dst) { return ApplFindLib(model, "muster.lin", dst); }), project.path() + "/muster.lin");
  EXPECT_EQ(ApplFindLib(model, "vorlage.lin", nullptr), 0) << "the project's folder replaces the templates";
  // The address of a local int stands for a handle that belongs to no model; the lookup must
  // answer 0 for it.
  int stale = 0;
  EXPECT_EQ(ApplFindLib(&stale, "muster.lin", nullptr), 0);
  EXPECT_EQ(ApplFindLib(model, nullptr, nullptr), 0);
}

TEST_F(ApplExports, PostCloseQueuesTheStopOfARunningModule) {
  ModelHandle model = _ModelFind(document, 3, true);
  ASSERT_NE(model, nullptr);
  // The queue is compared with this count, so strings already waiting do not matter.
  const size_t before = acad::acDocManagerPtr()->queuedStrings();
  ApplPostClose(model);
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), before) << "the module does not run";
  // Only the started flag changes between the two calls, so the one added string is due to it.
  data()->GetModulInstance(3)->SetStarted(true, L"");
  ApplPostClose(model);
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), before + 1) << "qorStopAppModel for the model";
  int stale = 0;
  ApplPostClose(&stale);
  EXPECT_EQ(acad::acDocManagerPtr()->queuedStrings(), before + 1);
  data()->GetModulInstance(3)->SetStarted(false, L"");
}

TEST_F(ApplExports, MainOwnerIsTheSameModuleInTheAttachedDrawing) {
  qortest::TempFolder folder;
  data();
  ModelHandle base = GetBaseModelHandle(document);
  ModelHandle opened = ModelOpen(base, folder.file("Teil.dwg").c_str());
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(ApplGetModulMainOwner(opened), base) << "the kernel's model of the calling drawing";
  EXPECT_EQ(ApplGetModulMainOwner(base), nullptr) << "attached to nothing";
  int stale = 0;
  EXPECT_EQ(ApplGetModulMainOwner(&stale), nullptr);
  // Works off what is queued, so that it does not wait into a later test.
  acad::acDocManagerPtr()->executeQueuedStrings();
}

TEST_F(ApplExports, RibbonThroughTheBridge) {
  acad::HostRibbon::instance().reset();
  acad::HostRibbon::instance().add(L"Kanalplanung");
  acad::HostRibbon::instance().add(L"Kanalplanung-LS entwerfen");
  // The nonzero starts show that the calls write their results: a found tab replaces its 7, a
  // failed lookup sets it to 0.
  std::uint64_t tab = 7, other = 0, none = 7;
  EXPECT_TRUE(ApplGetRibbon(3, 0, &tab)) << "the module's tab by its name";
  EXPECT_NE(tab, 0u);
  // The name was added with capitals and is found in small letters, so case does not count.
  EXPECT_TRUE(ApplGetRibbon_s("kanalplanung-ls entwerfen", &other));
  std::uint64_t part = 0;
  EXPECT_TRUE(ApplGetRibbon(3, 1, &part)) << "the tab of the module's part";
  EXPECT_EQ(part, other);
  EXPECT_FALSE(ApplGetRibbon_s("", &none));
  EXPECT_EQ(none, 0u);
  EXPECT_TRUE(ApplIsRibbonActive(tab));
  // Activating one tab deactivates the other, whereas hiding one below leaves the other visible.
  ApplSetRibbonActive(other);
  EXPECT_TRUE(ApplIsRibbonActive(other));
  EXPECT_FALSE(ApplIsRibbonActive(tab));
  ApplSetRibbonEnabled(other, false);
  EXPECT_FALSE(ApplIsRibbonEnabled(other));
  ApplSetRibbonVisible(other, false);
  EXPECT_FALSE(ApplIsRibbonVisible(other));
  EXPECT_TRUE(ApplIsRibbonVisible(tab));
  // 0 names nothing.
  EXPECT_FALSE(ApplIsRibbonActive(0));
  EXPECT_FALSE(ApplIsRibbonEnabled(0));
  EXPECT_FALSE(ApplIsRibbonVisible(0));
  // Handle 0 must not take the active state away, and the other tab keeps it although it is
  // disabled and hidden by now.
  ApplSetRibbonActive(0);
  EXPECT_TRUE(ApplIsRibbonActive(other));
  acad::HostRibbon::instance().reset();
}

TEST_F(ApplExports, MainMenuHandlesByName) {
  TMenuHandle first = nullptr, again = nullptr, other = nullptr;
  EXPECT_TRUE(ApplGetMainMenu_s("qorMod03.Kanalplanung", &first));
  EXPECT_NE(first, nullptr);
  EXPECT_TRUE(ApplGetMainMenu_s("QORMOD03.kanalplanung", &again));
  EXPECT_EQ(again, first) << "the same handle for an equal name";
  EXPECT_TRUE(ApplGetMainMenu(3, 0, &other));
  EXPECT_EQ(other, first) << "the module's menu group and name";
  // The variable still equals the first handle here, so the inequality also proves that a new one
  // was written.
  EXPECT_TRUE(ApplGetMainMenu_s("qorMod04.Wasser", &other));
  EXPECT_NE(other, first);

  // Names go into a host menu command: control characters are refused.
  for (const char* refused : {"", "qorMod03.Kanal\nG", "a\tb"}) {
    // Starts as a valid handle, so the null afterwards shows that a refusal clears the output.
    TMenuHandle menu = first;
    EXPECT_FALSE(ApplGetMainMenu_s(refused, &menu)) << refused;
    EXPECT_EQ(menu, nullptr);
  }
  TMenuHandle menu = first;
  EXPECT_FALSE(ApplGetMainMenu_s(nullptr, &menu));
  EXPECT_EQ(menu, nullptr);
  // A handle never given does nothing, a given one asks the host (which
  // refuses a group it has not loaded).
  ApplSetMainMenuVisible(reinterpret_cast<TMenuHandle>(std::intptr_t{9998}), true);
  ApplSetMainMenuVisible(first, true);
  ApplSetMainMenuVisible(first, false);
}

}  // namespace

// The operator's road through a module's commands in cadhost, with the C probe
// as module 16 (and as module 3, to look on) beside journal modules 4, 5, 17.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

// cadhost with a registry store of its own in the folder that names the
// probe's tree as the installation (the test process keeps away from it).
std::string cadhostOnTheProbeTree(const qortest::TempFolder& folder) {
  const std::string registry = folder.file("registry.txt");
  win::RegistryStore::useFile(registry);
  qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
  win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  return "QOR_REGISTRY_FILE='" + registry + "' '" + CADHOST_PATH + "'";
}

TEST(OperatorScript, SlotQuickAccessStopAndRestart) {
  qortest::TempFolder folder;
  const std::string host = cadhostOnTheProbeTree(folder);

  // The host's start-up drawing, in which the loader starts the kernel, then a
  // new one to work in.
  const std::string script = std::string("new\nload ") + LOADER_PATH +
                             "\n"
                             "qorStart\n"
                             "new\n"
                             "qorMod16Start\n"
                             "qorMod16Cmd0 \"Fill 192\"\n"
                             "expect \"Fill -> 192\"\n"
                             // The quick access and the slot command run one record.
                             "Mod16Cmd191\n"
                             "expect \"Ereignis: 1003 slot 191\"\n"
                             "MOD16Schnellzugriff-Suchen\n"
                             "expect \"Ereignis: 1003 slot 191\"\n"
                             "qorMod16Cmd191\n"
                             "expect \"Ereignis: 1003 slot 191\"\n"
                             // With module 4 running, module 16 stops alone.
                             "qorMod04Start\n"
                             "qorMod05Start\n"
                             "qorMod16Cmd0 \"ModelRunModul model qorMod17\"\n"
                             "expect \"ModelRunModul -> 1\"\n"
                             "qorMod16Stop\n"
                             "qorMod03Start\n"
                             "qorMod03Cmd0 \"ModelModulIsRunning model qorMod16; ModelModulIsRunning model qorMod05; "
                             "ModelModulIsRunning model qorMod17\"\n"
                             "expect \"ModelModulIsRunning -> 0\"\n"
                             "expect \"ModelModulIsRunning -> 1\"\n"
                             "expect \"ModelModulIsRunning -> 1\"\n"
                             // Its slot command, registered by the first start,
                             // starts it again and runs the new slot 0.
                             "qorMod16Cmd0 \"Fill 2\"\n"
                             "expect \"Fill -> 2\"\n"
                             "qorMod16Cmd1\n"
                             "expect \"Ereignis: 1003 slot 1\"\n";
  const auto result = qortest::runProgram(host, script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

// The menus in cadhost over two runs: a module's group left loaded by the
// first run is dropped by the kernel's start in the second, which loads the
// kernel's and the local coordinate system's groups from the user's copies of
// the shipped files; module 3 brings its "_C" group, and the probe as module 3
// reaches its main menu and ribbon tabs.
TEST(OperatorScript, MenuGroupsMainMenusAndRibbonTabs) {
  qortest::TempFolder folder;
  const std::string host = cadhostOnTheProbeTree(folder);
  const std::string shipped = std::string(QOR_PROBE_INSTALL_TREE) + "/gemeinsame Dateien/";

  const auto earlier = qortest::runProgram(host, "menugroup load \"" + shipped +
                                                     "qorMod03.cui\"\n"
                                                     "expect \"menugroup qorMod03: Kanalplanung alt\"\n"
                                                     "menucmd \"P1=+qorMod03.Kanalplanung alt\"\n"
                                                     "expect \"menucmd RTNORM\"\n");
  ASSERT_EQ(earlier.exitCode, 0) << earlier.errors << earlier.output;

  const std::string script = std::string("menubar\n"
                                         "expect \"menubar 1 qorMod03.Kanalplanung alt\"\n"
                                         "new\nload ") +
                             LOADER_PATH +
                             "\n"
                             "qorStart\n"
                             "new\n"
                             "menubar\n"
                             "expect \"menubar 1 qorHost.&Brennik\"\n"
                             "expect \"menubar 2 qorLCrs.&LCRS\"\n"
                             "qorMod03Start\n"
                             "menubar\n"
                             "expect \"menubar 3 qorMod03.Kanalplanung\"\n"
                             "qorMod03Cmd0 \"ApplGetMainMenu 3 0; ApplGetMainMenu 3 0; ApplGetMainMenu_s 'QORMOD03.kanalplanung'\"\n"
                             "expect \"Ergebnis: ApplGetMainMenu -> 1 | 0x1\"\n"
                             "expect \"Ergebnis: ApplGetMainMenu -> 1 | 0x1\"\n"
                             "expect \"Ergebnis: ApplGetMainMenu_s -> 1 | 0x1\"\n"
                             "qorMod03Cmd0 \"ApplSetMainMenuVisible 1 0\"\n"
                             "menubar\n"
                             "expect \"menubar 2 qorLCrs.&LCRS\"\n"
                             "qorMod03Cmd0 \"ApplSetMainMenuVisible 1 1; ApplSetMainMenuVisible 2 0\"\n"
                             "menubar\n"
                             "expect \"menubar 3 qorMod03.Kanalplanung\"\n"
                             "ribbon add \"Kanalplanung-LS entwerfen\"\n"
                             "qorMod03Cmd0 \"ApplGetRibbon 3 1; ApplGetRibbon 3 0; ApplGetRibbon 3 2; ApplGetRibbon_s ''\"\n"
                             "expect \"Ergebnis: ApplGetRibbon -> 1 | 0x\"\n"
                             "expect \"Ergebnis: ApplGetRibbon -> 1 | 0x\"\n"
                             "expect \"Ergebnis: ApplGetRibbon -> 0 | null\"\n"
                             "expect \"Ergebnis: ApplGetRibbon_s -> 0 | null\"\n"
                             "qorMod03Stop\n"
                             "menubar\n";
  const auto result = qortest::runProgram(host, script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
  // The plain file of module 3 is not loaded beside its "_C" file, the group
  // left from the earlier run is gone after the kernel's start, and module 3's
  // group goes with its stop.
  const size_t started = result.output.find("Civil 3D gestartet");
  ASSERT_NE(started, std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("Kanalplanung alt", started), std::string::npos) << result.output;
  const size_t stopped = result.output.rfind("Anwendung wird beendet");
  ASSERT_NE(stopped, std::string::npos);
  EXPECT_EQ(result.output.find("qorMod03.", stopped), std::string::npos) << result.output.substr(stopped);
  std::vector<std::string> copies;
  for (const auto& entry : std::filesystem::directory_iterator(folder.file("local/QOR/cui")))
    copies.push_back(entry.path().filename().string());
  std::sort(copies.begin(), copies.end());
  EXPECT_EQ(copies, (std::vector<std::string>{"qorHost.cuix", "qorLCrs.cui", "qorMod03_C.cuix"}));
}

}  // namespace

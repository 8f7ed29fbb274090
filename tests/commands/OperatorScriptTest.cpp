// The operator's road through a module's commands in cadhost, with the C probe
// as module 16 (and as module 3, to look on) beside journal modules 4, 5, 17.
#include <gtest/gtest.h>

#include <string>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

TEST(OperatorScript, SlotQuickAccessStopAndRestart) {
  qortest::TempFolder folder;
  const std::string registry = folder.file("registry.txt");
  win::RegistryStore::useFile(registry);
  qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
  win::RegistryStore::useFile(folder.file("gone/registry.txt"));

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
                             "expect \"event 1003 slot 191\"\n"
                             "MOD16Schnellzugriff-Suchen\n"
                             "expect \"event 1003 slot 191\"\n"
                             "qorMod16Cmd191\n"
                             "expect \"event 1003 slot 191\"\n"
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
                             "expect \"event 1003 slot 1\"\n";
  const auto result = qortest::runProgram("QOR_REGISTRY_FILE='" + registry + "' '" + CADHOST_PATH + "'", script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace

// The road of one module command in cadhost: the kernel started by the loader,
// a drawing, the C probe started by its Start command, and its first slot
// command, which sends it event 1003; the probe then calls the exports of each
// family and prints their answers on the command line.
#include <gtest/gtest.h>

#include <string>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

class ProbeModule : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installation is the test tree, where the probe lies as module 2.
    win::RegistryStore::useFile(registry());
    qortest::useTestInstallTree();
    // Nothing of the test process writes into the store cadhost reads.
    win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  }
  std::string registry() const { return folder.file("registry.txt"); }
  qortest::TempFolder folder;
};

TEST_F(ProbeModule, SlotCommandReachesTheProbeWhichReachesEveryFamily) {
  const std::string script = std::string("new\nload ") + LOADER_PATH +
                             "\nqorStart\n"
                             "qorMod02Start\n"
                             "expect probe: commands added\n"
                             "qorMod02Cmd0\n"
                             "expect probe: event 1003 data ok\n"
                             "expect probe: cmyk of white 0-0-0-0 length 7\n"
                             "expect probe: cmyk of black 0-0-0-100 length 9\n"
                             "expect probe: colour of 0-0-0-0 FFFFFF\n"
                             "expect probe: drawn 0000FF as 0000FF\n"
                             "expect probe: caption Probe size 6 owner ok\n"
                             "expect probe: action Probe length 5\n"
                             "expect probe: models 1 valid 1 scale 1000 factor 1.000\n"
                             "expect probe: currency length 1 byte 80\n"
                             "expect probe: module qorMod02 version 4 written 1 dll 2.5.7.11 run null 0 kernel 0\n"
                             "Mod02ProbeDB\n"
                             "expect probe: event 1003 data ok\n";
  const auto result = qortest::runProgram("QOR_REGISTRY_FILE='" + registry() + "' '" + CADHOST_PATH + "'", script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace

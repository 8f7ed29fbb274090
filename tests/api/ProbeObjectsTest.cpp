// Drawing objects in cadhost: the probe draws a line through the creating
// export and reads its box, and reads the name of an object kind in the code
// page, printed as the operator reads it.
#include <gtest/gtest.h>

#include <string>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

TEST(ProbeObjects, ALineDrawnThroughTheInterfaceHasItsBoxAndKindsTheirNames) {
  qortest::TempFolder folder;
  const std::string registry = folder.file("registry.txt");
  win::RegistryStore::useFile(registry);
  qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
  win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  const std::string script = std::string("new\nload ") + LOADER_PATH + "\nqorStart\nqorMod16Start\n" +
                             "qorMod16Cmd0 \"ObjectStoLine model 0 0 0 3 4 0 null; ObjectGetBox model @; "
                             "ObjectGetKind model @\"\n"
                             "expect probe: ObjectStoLine -> 0x\n"
                             "expect \"probe: ObjectGetBox -> 1 | (0,0,0) | (3,4,0)\"\n"
                             "expect \"probe: ObjectGetKind -> 6\"\n"
                             "qorMod16Cmd0 \"ObjectGetKindDesc 9\"\n"
                             "expect \"probe: ObjectGetKindDesc -> 7 | 'Fläche'\"\n";
  const auto result = qortest::runProgram("QOR_REGISTRY_FILE='" + registry + "' '" + CADHOST_PATH + "'", script);
  EXPECT_EQ(result.exitCode, 0) << result.errors << result.output;
}

}  // namespace

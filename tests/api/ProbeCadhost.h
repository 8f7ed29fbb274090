// A module command's road in cadhost: the kernel started by the loader in a
// new drawing, the installation being the probe's tree (modules 3, 16 and
// 23), the lines given run after the kernel's start.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace qortest {

class ProbeCadhost : public ::testing::Test {
 protected:
  void SetUp() override {
    win::RegistryStore::useFile(registry());
    useTestInstallTree(QOR_PROBE_INSTALL_TREE);
    // Nothing of the test process writes into the store cadhost reads.
    win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  }
  std::string registry() const { return folder.file("registry.txt"); }
  ProgramResult run(const std::string& lines) const {
    const std::string script = std::string("new\nload ") + LOADER_PATH + "\nqorStart\n" + lines;
    return runProgram("QOR_REGISTRY_FILE='" + registry() + "' '" + CADHOST_PATH + "'", script);
  }
  TempFolder folder;
};

}  // namespace qortest

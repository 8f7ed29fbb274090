// cadhost with the kernel and the C probe's installation tree, a registry file
// of the test's own, and a drawing opened once the kernel runs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace nastest {

class NasCadhost : public ::testing::Test {
 protected:
  void SetUp() override {
    win::RegistryStore::useFile(folder.file("registry.txt"));
    qortest::useTestInstallTree(QOR_PROBE_INSTALL_TREE);
    win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  }
  // The drawing is opened once the kernel runs, so that its records load.
  qortest::ProgramResult run(const std::string& drawing, const std::string& lines) const {
    const std::string script = std::string("new\nload ") + LOADER_PATH + "\nqorStart\n" +
                               (drawing.empty() ? "" : "open " + drawing + "\n") + lines;
    return qortest::runProgram("QOR_REGISTRY_FILE='" + folder.file("registry.txt") + "' '" + CADHOST_PATH + "'",
                               script);
  }
  qortest::TempFolder folder;
};

}  // namespace nastest

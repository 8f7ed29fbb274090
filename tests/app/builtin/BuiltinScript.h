// A built-in command's case in cadhost: a script that runs after the kernel's
// start in a new drawing, with a fresh registry and the C probe installed as
// module 16, and texts that must never reach the command line.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "modulehost/ModulHostFixture.h"
#include "platform/win/Registry.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace qortest {

struct ScriptCase {
  const char* name;
  std::string script;
  std::vector<std::string> absent;
};

// The answer to the next prompt, then the command.
inline std::string ask(const std::string& command, const std::string& answer) {
  return "answer " + answer + "\n" + command + "\n";
}

// QOR_SHOW_TRANSCRIPT prints what the command line received, to write a case.
inline ProgramResult runBuiltinScript(const ScriptCase& c) {
  TempFolder folder;
  const std::string registry = folder.file("registry.txt");
  win::RegistryStore::useFile(registry);
  useTestInstallTree(QOR_PROBE_INSTALL_TREE);
  win::RegistryStore::useFile(folder.file("gone/registry.txt"));
  const std::string script = std::string("new\nload ") + LOADER_PATH + "\nqorStart\nnew\n" + c.script;
  ProgramResult result = runProgram("QOR_REGISTRY_FILE='" + registry + "' '" + CADHOST_PATH + "'", script);
  if (std::getenv("QOR_SHOW_TRANSCRIPT")) std::printf("== %s\n%s\n", c.name, result.output.c_str());
  EXPECT_EQ(result.exitCode, 0) << c.name << "\n" << result.errors << result.output;
  for (const std::string& text : c.absent)
    EXPECT_EQ(result.output.find(text), std::string::npos) << c.name << ": " << text << "\n" << result.output;
  return result;
}

}  // namespace qortest

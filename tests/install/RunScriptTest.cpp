// scripts/run.sh's command line: its usage on --help and on anything else
// that is no folder, and a relative output folder taken from where it is
// called. Each case ends before the build: a folder run.sh refuses is the
// one named from the calling folder, not one of the same name in the checkout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

TEST(RunScript, ArgumentsBeforeTheBuild) {
  const qortest::TempFolder caller;
  std::filesystem::create_directories(caller.file("taken"));
  std::ofstream(caller.file("taken/notes.txt")) << "someone's file\n";
  std::ofstream(caller.file("plain")) << "a file\n";
  const std::string& folder = caller.path();
  struct Case {
    const char* arguments;
    int exitCode;
    std::string output, errors;  // each a text the stream holds
  };
  const Case cases[] = {
      {"--help", 0, "usage: scripts/run.sh [<folder>]", ""},
      {"-h", 0, "usage: scripts/run.sh [<folder>]", ""},
      {"--out x", 2, "", "run.sh: unknown option --out"},
      {"one two", 2, "", "usage: scripts/run.sh [<folder>]"},
      {"taken", 2, "", "run.sh: " + folder + "/taken holds files run.sh did not write"},
      {"plain", 2, "", "run.sh: " + folder + "/plain is not a folder"},
      {"''", 2, "", "run.sh: the folder's name is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const qortest::ProgramResult result =
        qortest::runProgram("cd '" + folder + "' && '" QOR_SOURCE_DIR "/scripts/run.sh' " + c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output << result.errors;
    EXPECT_NE(result.output.find(c.output), std::string::npos) << result.output;
    EXPECT_NE(result.errors.find(c.errors), std::string::npos) << result.errors;
  }
  std::ifstream kept(caller.file("taken/notes.txt"));
  std::string line;
  EXPECT_TRUE(std::getline(kept, line) && line == "someone's file") << "a refused folder keeps its files";
}

}  // namespace

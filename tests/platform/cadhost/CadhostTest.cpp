// cadhost as a program: loading and unloading modules from scripts.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"

namespace {

using qortest::runProgram;

std::string cadhost() { return std::string("'") + CADHOST_PATH + "'"; }

TEST(Cadhost, LoadsAndUnloadsEachDeliverable) {
  for (const char* path : {LOADER_PATH, KERNEL_PATH, OBJECT_MODULE_PATH}) {
    SCOPED_TRACE(path);
    const std::string script = std::string("load \"") + path + "\"\nmodules\nunload \"" + path + "\"\nmodules\n";
    const auto result = runProgram(cadhost(), script);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.output, std::string("\n") + path + "\n") << "listed once while loaded, gone after unloading";
  }
}

TEST(Cadhost, MissingModuleFailsWithFileAndReason) {
  const auto result = runProgram(cadhost(), "load /nonexistent/qorApp_64.arx\necho not reached\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("<stdin>:1"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("/nonexistent/qorApp_64.arx"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("No such file"), std::string::npos) << "dlerror's reason: " << result.errors;
  EXPECT_EQ(result.output.find("not reached"), std::string::npos) << "the script stops at the failing line";
}

TEST(Cadhost, ModuleLoadedTwiceIsLoadedOnceAndUnloadedAtExit) {
  const std::string path = TRACE_MODULE_PATH;
  const auto result = runProgram(cadhost(), "load " + path + "\nload " + path + "/../trace_module.arx\nmodules\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "\ntrace: init\n" + path + "\ntrace: unload\n");
}

TEST(Cadhost, ModuleWhoseInitFailsIsNotKept) {
  const std::string path = TRACE_MODULE_PATH;
  const auto result = runProgram("TRACE_MODULE_FAIL_INIT=1 " + cadhost(), "load " + path + "\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("initialisation failed"), std::string::npos) << result.errors;
  EXPECT_EQ(result.output.find("trace: unload"), std::string::npos) << "no unload message for a refused module";
}

TEST(Cadhost, ScriptSyntax) {
  struct Case {
    const char* script;
    int exitCode;
    const char* output;
  };
  const Case cases[] = {
      {"; a comment\n\n   \necho one ; trailing comment\n", 0, "\none\n"},
      {"echo \"two  blanks; kept\"\n", 0, "\ntwo  blanks; kept\n"},
      {"echo ${CADHOST_TEST_VALUE}\n", 0, "\nfrom the environment\n"},
      {"echo found\nexpect found\n", 0, "\nfound\n"},
      {"echo found\nexpect missing\n", 1, "\nfound\n"},
      {"nosuchcommand\n", 1, "\n"},
      {"unload /not/loaded.arx\n", 1, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const auto result = runProgram("CADHOST_TEST_VALUE='from the environment' " + cadhost(), c.script);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.errors;
    EXPECT_EQ(result.output, c.output);
  }
}

TEST(Cadhost, RunsScriptFile) {
  qortest::TempFile script("start.scr", "echo from a file\n");
  const auto result = runProgram(cadhost() + " '" + script.path() + "'");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "\nfrom a file\n");
  EXPECT_EQ(runProgram(cadhost() + " /no/such/script.scr").exitCode, 2);
}

}  // namespace

namespace {

TEST(Cadhost, CreatesSavesAndOpensADrawing) {
  qortest::TempFile drawing("drawing.qdwg", "");
  const std::string path = drawing.path();
  auto result = runProgram(cadhost(), "new\nsave " + path + "\nopen " + path + "\nsave\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;

  qortest::TempFile damaged("damaged.qdwg", "QORDWG\r\nnot a drawing");
  result = runProgram(cadhost(), "open " + damaged.path() + "\necho not reached\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("damaged drawing file"), std::string::npos) << result.errors;
  EXPECT_NE(result.errors.find("eInvalidDwgFile"), std::string::npos) << result.errors;

  result = runProgram(cadhost(), "save\n");
  EXPECT_NE(result.exitCode, 0);
}

TEST(Cadhost, LockedModuleIsNotUnloaded) {
  const std::string path = TRACE_MODULE_PATH;
  const auto result = runProgram("TRACE_MODULE_STAY_LOCKED=1 " + cadhost(), "load " + path + "\nunload " + path + "\n");
  EXPECT_NE(result.exitCode, 0);
  EXPECT_NE(result.errors.find("locked"), std::string::npos) << result.errors;
  EXPECT_EQ(result.output, "\ntrace: init\ntrace: unload\n") << "unloaded when the host quits";
}

}  // namespace

// The dynamic linker: a module's registration as MDI-aware lasts while it is
// loaded; a module loaded while drawings are open hears of each of them; the
// invoke-subroutine message carries its function code.
#include "platform/acad/DynamicLinker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Documents.h"
#include "platform/acad/HostServices.h"

namespace {

using namespace acad;

std::string tracePath() { return std::filesystem::canonical(TRACE_MODULE_PATH).string(); }

TEST(DynamicLinker, MdiAwareRegistrationWhileLoaded) {
  DynamicLinker& linker = DynamicLinker::instance();
  const std::string path = tracePath();
  EXPECT_FALSE(linker.isAppMDIAware(path)) << "not loaded";
  ASSERT_TRUE(linker.loadModule(path)) << linker.lastError();
  EXPECT_TRUE(linker.isAppMDIAware(path)) << "its init registered it";
  EXPECT_FALSE(linker.isApplicationLocked(path));
  EXPECT_FALSE(linker.registerAppMDIAware(nullptr)) << "an unknown application id";
  ASSERT_TRUE(linker.unloadModule(path));
  EXPECT_FALSE(linker.isAppMDIAware(path));
}

TEST(DynamicLinker, ModuleLoadedWithDrawingsOpenHearsOfEachAndOnlyOfItsUnload) {
  DynamicLinker& linker = DynamicLinker::instance();
  AcApDocManager& manager = AcApDocManager::instance();
  AcApDocument* first = manager.newDocument();
  AcApDocument* second = manager.newDocument();
  const std::wstring a = first->fileName(), b = second->fileName();
  struct Case {
    bool mdiAware;
    std::wstring heard;
  };
  const Case cases[] = {
      {true, L"\ntrace: init\ntrace: load drawing " + a + L"\ntrace: load drawing " + b},
      {false, L"\ntrace: init\ntrace: load drawing " + b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mdiAware);
    if (!c.mdiAware) setenv("TRACE_MODULE_NOT_MDI_AWARE", "1", 1);
    CommandLine::instance().clearTranscript();
    ASSERT_TRUE(linker.loadModule(tracePath())) << linker.lastError();
    EXPECT_EQ(CommandLine::instance().transcript(), c.heard) << "each made current in turn";
    EXPECT_EQ(manager.curDocument(), second) << "the current document is put back";
    CommandLine::instance().clearTranscript();
    ASSERT_TRUE(linker.unloadModule(tracePath()));
    EXPECT_EQ(CommandLine::instance().transcript(), L"\ntrace: unload") << "no unload-drawing message per drawing";
    unsetenv("TRACE_MODULE_NOT_MDI_AWARE");
  }
  manager.closeAll();
}

TEST(DynamicLinker, InvokedSubroutineAsksForItsFunctionCode) {
  DynamicLinker& linker = DynamicLinker::instance();
  EXPECT_EQ(acedGetFunCode(), -1) << "outside an invocation";
  EXPECT_FALSE(linker.invokeSubroutine(tracePath(), 3)) << "not loaded";
  ASSERT_TRUE(linker.loadModule(tracePath()));
  CommandLine::instance().clearTranscript();
  EXPECT_TRUE(linker.invokeSubroutine(tracePath(), 7));
  EXPECT_EQ(CommandLine::instance().transcript(), L"\ntrace: invoke 7");
  EXPECT_EQ(acedGetFunCode(), -1);
  linker.unloadModule(tracePath());
}

}  // namespace

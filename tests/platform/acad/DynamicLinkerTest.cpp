// The dynamic linker: a module's registration as MDI-aware lasts while it is
// loaded.
#include "platform/acad/DynamicLinker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace acad;

TEST(DynamicLinker, MdiAwareRegistrationWhileLoaded) {
  DynamicLinker& linker = DynamicLinker::instance();
  const std::string path = std::filesystem::canonical(TRACE_MODULE_PATH).string();
  EXPECT_FALSE(linker.isAppMDIAware(path)) << "not loaded";
  ASSERT_TRUE(linker.loadModule(path)) << linker.lastError();
  EXPECT_TRUE(linker.isAppMDIAware(path)) << "its init registered it";
  EXPECT_FALSE(linker.isApplicationLocked(path));
  EXPECT_FALSE(linker.registerAppMDIAware(nullptr)) << "an unknown application id";
  ASSERT_TRUE(linker.unloadModule(path));
  EXPECT_FALSE(linker.isAppMDIAware(path));
}

}  // namespace

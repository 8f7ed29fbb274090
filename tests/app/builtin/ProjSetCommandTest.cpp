// The project settings opened by their command: the library's create entry
// with the kernel's model of the drawing, the main window and the flag 1.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/CommandHandlers.h"
#include "shell/HostCommands.h"
#include "shell/Models.h"
#include "support/ProjSettingsInstall.h"
#include "support/KernelShell.h"

namespace {

using ProjSetCommand = qortest::KernelShell;

TEST_F(ProjSetCommand, CreatesTheProjectSettingsOfTheDrawing) {
  qortest::ProjSettingsInstall install;
  ASSERT_TRUE(install.loaded());
  data();  // made after the installation, so it finds the library
  cmdProjSet();
  wchar_t model[32], window[32];
  std::swprintf(model, 32, L"%p", _ModelFind(document, kModulHost, true));
  std::swprintf(window, 32, L"%p", static_cast<void*>(_GetMainWindowHandle()));
  EXPECT_EQ(install.journal(), std::wstring(L"Create ") + model + L" " + window + L" 1\n");
}

}  // namespace

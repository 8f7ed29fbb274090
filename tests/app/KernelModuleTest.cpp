// The kernel as an application module meets it: loaded through the host's
// dynamic linker, its exports found by name.
#include <gtest/gtest.h>

#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/acad/StatusBar.h"
#include "platform/win/CodePage.h"
#include "platform/win/Modules.h"
#include "support/TempFolder.h"

namespace {

using acad::AcApDocument;
using ModelHandle = void*;
using GetBaseModelHandleFunction = ModelHandle (*)(AcApDocument*);

TEST(KernelModule, ModulesReachTheKernelModelOfADocumentByName) {
  qortest::TempRegistry registry;
  acad::DynamicLinker& linker = acad::DynamicLinker::instance();
  acad::AcApDocManager* documents = acad::acDocManagerPtr();
  ASSERT_TRUE(linker.loadModule(KERNEL_MODULE_PATH)) << linker.lastError();
  AcApDocument* first = documents->newDocument();
  AcApDocument* second = documents->newDocument();

  win::HMODULE kernel = win::LoadLibraryW(win::WideFromUtf8(KERNEL_MODULE_PATH).c_str());
  ASSERT_NE(kernel, nullptr);
  auto getBaseModelHandle =
      reinterpret_cast<GetBaseModelHandleFunction>(win::GetProcAddress(kernel, "GetBaseModelHandle"));
  ASSERT_NE(getBaseModelHandle, nullptr);
  ModelHandle model = getBaseModelHandle(first);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(getBaseModelHandle(first), model) << "the document's model is found, not made again";
  EXPECT_NE(getBaseModelHandle(second), model);
  EXPECT_EQ(getBaseModelHandle(nullptr), nullptr);
  win::FreeLibrary(kernel);

  // Unloaded with drawings open, the kernel leaves the host nothing that
  // points into it: its panes leave the status bars, and closing the drawings
  // afterwards reaches none of its reactors.
  EXPECT_EQ(first->drawingStatusBar()->GetPaneCount(), 1) << "each drawing got its data when it was loaded";
  ASSERT_TRUE(linker.unloadModule(KERNEL_MODULE_PATH)) << linker.lastError();
  EXPECT_EQ(first->drawingStatusBar()->GetPaneCount(), 0);
  EXPECT_EQ(second->drawingStatusBar()->GetPaneCount(), 0);
  EXPECT_EQ(documents->closeDocument(second), acad::eOk);
  EXPECT_EQ(documents->closeDocument(first), acad::eOk);
}

}  // namespace

/*
 * Checks the binding to a library that is loaded at run time from the Base folder of the install
 * tree. Create is the call that loads it; an event sent earlier is dropped without a word, while a
 * create that cannot load reports the reason on the command line. Each test installs the full
 * library, a partial one or none.
 */
#include "foundation/qorProjSetIfc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/CommandLine.h"
#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace {

using acad::CommandLine;

class ProjSet : public testing::Test {
 protected:
  void SetUp() override {
    _RegSettingsInit();
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    // The library's path follows the install path, so the binding looks in the temporary folder
    // and not in a real installation.
    machine.SetString(L"qorInstallPath", win::WideFromUtf8(install.path()).c_str());
    std::filesystem::create_directories(install.file("Base"));
    CommandLine::instance().clearTranscript();
  }
  void TearDown() override { _RegSettingsExit(); }
  // Whichever library is passed, the copy gets the one file name that the binding looks for.
  void provide(const char* library) { std::filesystem::copy_file(library, install.file("Base/qorProjSet_64.dll")); }
  qortest::TempRegistry registry;
  qortest::TempFolder install;
};

using Journal = const wchar_t* (*)();

TEST_F(ProjSet, WithoutTheLibraryEveryCreateReportsIt) {
  EXPECT_FALSE(_ProjSetLibExists());
  qorProjSetIfc binding;
  binding.CallCADEvent(nullptr, nullptr);
  binding.CallCreate(nullptr, nullptr, 1);
  // The failed load is not remembered: a second create tries again and reports again.
  binding.CallCreate(nullptr, nullptr, 1);
  EXPECT_EQ(CommandLine::instance().transcript(),
            L"\n qor: qorProjSetIfc: Dll not loaded!\n\n qor: qorProjSetIfc: Dll not loaded!\n");
}

TEST_F(ProjSet, ALibraryWithoutTheEventEntryIsNotCalled) {
  provide(PROJSET_PARTIAL_LIBRARY);
  qorProjSetIfc binding;
  binding.CallCreate(nullptr, nullptr, 1);
  EXPECT_EQ(CommandLine::instance().transcript(), L"\n qor: qorProjSetIfc: ProjSettings_CADEvent not found!\n");
  // One missing entry point makes the whole library count as not loaded, and Free must then cope
  // with a binding that holds none.
  EXPECT_FALSE(binding.IsLoaded());
  binding.Free();
}

TEST_F(ProjSet, CallsReachTheLibraryOnceLoaded) {
  provide(PROJSET_LIBRARY);
  EXPECT_TRUE(_ProjSetLibExists());
  qorProjSetIfc binding;
  binding.Clear();
  std::uint8_t event[96] = {};
  const std::int32_t activated = 1000;
  // The first four bytes of the record hold the message number, which the journal repeats as 1000.
  std::memcpy(event, &activated, 4);
  auto* record = reinterpret_cast<TCADMessage*>(event);
  // An invented handle that can be recognised in the journal; no object lies at this address.
  auto* model = reinterpret_cast<ModelHandle>(0x1234);
  binding.CallCADEvent(model, record);  // before the first create: nothing
  binding.CallCreate(model, nullptr, 1);
  binding.CallCADEvent(model, record);
  binding.CallDestroy(model);
  // The binding has this library loaded already, so the call yields the same module with its
  // journal and raises the reference count. FreeLibrary below gives back just this one reference.
  win::HMODULE library = win::LoadLibraryW(_ProjSetLibPath());
  ASSERT_NE(library, nullptr);
  const auto journal = reinterpret_cast<Journal>(win::GetProcAddress(library, "ProjSettings_Journal"));
  // The event sent before the create is absent, and the create's null second argument appears as
  // (nil).
  EXPECT_EQ(std::wstring(journal()), L"Create 0x1234 (nil) 1\nCADEvent 0x1234 1000\nDestroy 0x1234\n");
  win::FreeLibrary(library);
  binding.Free();
  EXPECT_FALSE(binding.IsLoaded());
  EXPECT_EQ(CommandLine::instance().transcript(), L"");
}

}  // namespace

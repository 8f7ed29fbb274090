// The project-settings library of the build installed as the installation's
// (below "Base" of a folder of its own, named in the machine's settings), and
// what the library noted of the kernel's calls since the installation was made.
#pragma once

#include <filesystem>
#include <string>

#include "foundation/qorProjSetIfc.h"
#include "foundation/qorRegSettings.h"
#include "platform/win/CodePage.h"
#include "platform/win/Modules.h"
#include "support/TempFolder.h"

namespace qortest {

class ProjSettingsInstall {
 public:
  ProjSettingsInstall() {
    std::filesystem::create_directories(folder_.file("Base"));
    std::filesystem::copy_file(PROJSET_LIBRARY, folder_.file("Base/qorProjSet_64.dll"));
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", win::WideFromUtf8(folder_.path()).c_str());
    // The library is loaded once per process: its notes start empty here.
    library_ = win::LoadLibraryW(_ProjSetLibPath());
    if (library_) reinterpret_cast<void (*)()>(win::GetProcAddress(library_, "ProjSettings_ClearJournal"))();
  }
  ~ProjSettingsInstall() {
    if (library_) win::FreeLibrary(library_);
  }
  ProjSettingsInstall(const ProjSettingsInstall&) = delete;
  ProjSettingsInstall& operator=(const ProjSettingsInstall&) = delete;

  bool loaded() const { return library_ != nullptr; }
  // One line a call: "Create <model> <window> <flag>", "CADEvent <model> <code>".
  std::wstring journal() const {
    using Journal = const wchar_t* (*)();
    const auto read =
        library_ ? reinterpret_cast<Journal>(win::GetProcAddress(library_, "ProjSettings_Journal")) : nullptr;
    return read ? read() : L"";
  }

 private:
  TempFolder folder_;
  win::HMODULE library_ = nullptr;
};

}  // namespace qortest

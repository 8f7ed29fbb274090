// The application shell in-process with the test installation tree as the
// kernel's installation: the test application modules lie there as the module
// host looks for them, and their journal is fresh for every test.
#pragma once

#include <cstdlib>
#include <string>

#include "shell/Models.h"
#include "modulehost/ModulHost.h"
#include "modulehost/ModulInstance.h"
#include "modules/ModuleJournal.h"
#include "platform/com/HostApplication.h"
#include "platform/win/Registry.h"
#include "support/KernelShell.h"

namespace qortest {

// The test installation tree as the installation's root, where its setup
// writes it (the machine's 32-bit view) in the current registry store.
inline void useTestInstallTree(const char* root = QOR_TEST_INSTALL_TREE) {
  win::HKEY key = nullptr;
  ASSERT_EQ(win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, nullptr, 0,
                                 win::KEY_WRITE | win::KEY_WOW64_32KEY, nullptr, &key, nullptr),
            win::ERROR_SUCCESS);
  const std::wstring tree = win::WideFromUtf8(std::string(root) + "/");
  win::RegSetValueExW(key, L"qorInstallPath", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(tree.c_str()),
                      static_cast<win::DWORD>((tree.size() + 1) * sizeof(wchar_t)));
  win::RegCloseKey(key);
}

class ModulHostShell : public KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    useTestInstallTree();
    const char* path = std::getenv("PATH");
    savedPath = path ? path : "";
    com::HostApplication::instance().reset();
    modjournal::reset();
  }
  void TearDown() override {
    KernelShell::TearDown();
    ::setenv("PATH", savedPath.c_str(), 1);
  }

  static TModulInstance* instanceOf(acad::AcApDocument* document, TqorModul kind) {
    return qorDataManager::GetDocData(document)->GetModulInstance(kind);
  }
  static TModulLoaded* loaded(TqorModul kind) { return _ModulLoadedFind(kind, 0, true); }
  static int menuLoads(const std::wstring& entry) {
    int count = 0;
    for (const std::wstring& line : com::HostApplication::instance().menuJournal())
      if (line.find(entry) == 0) ++count;
    return count;
  }

  std::string savedPath;
};

}  // namespace qortest

// The menu groups of the module kinds: the menu file found by name in the
// user's and the installation's folders, loaded into the host with its pop-up
// menus in the menu bar, asked for and unloaded.
#include "commands/MenuGroups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/acad/Editor.h"
#include "platform/acad/ResBuf.h"
#include "platform/com/Com.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A menu source of the group with one pop-up menu per label.
void writeMenuFile(const std::string& path, const std::string& group, const std::vector<std::string>& menus) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream file(path);
  file << "***MENUGROUP=" << group << "\n";
  for (size_t i = 0; i < menus.size(); ++i) file << "***POP" << i + 1 << "\n**ID\n[" << menus[i] << "]\n";
}

class MenuGroups : public testing::Test {
 protected:
  void SetUp() override {
    com::HostApplication::instance().reset();
    win::HKEY key = nullptr;
    ASSERT_EQ(win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, nullptr, 0,
                                   win::KEY_WRITE | win::KEY_WOW64_32KEY, nullptr, &key, nullptr),
              win::ERROR_SUCCESS);
    const std::wstring root = win::WideFromUtf8(installation.path());
    win::RegSetValueExW(key, L"qorInstallPath", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(root.c_str()),
                        static_cast<win::DWORD>((root.size() + 1) * sizeof(wchar_t)));
    win::RegCloseKey(key);
    setLocalRoot(win::WideFromUtf8(user.path()));
  }
  void TearDown() override {
    setLocalRoot(L"/tmp/qor-local/");
    com::HostApplication::instance().reset();
  }
  static void setLocalRoot(const std::wstring& folder) {
    acad::resbuf value{};
    value.restype = acad::RTSTR;
    value.resval.rstring = const_cast<wchar_t*>(folder.c_str());
    acad::acadSetHostVariable(L"LOCALROOTPREFIX", &value);
  }
  std::string shipped(const std::string& name) const { return installation.file("gemeinsame Dateien/" + name); }
  std::string usersCopy(const std::string& name) const { return user.file("QOR/cui/" + name); }
  static const std::vector<std::wstring>& journal() { return com::HostApplication::instance().menuJournal(); }
  static const std::vector<std::wstring>& menuBar() { return com::HostApplication::instance().menuBar(); }

  qortest::TempRegistry registry;
  qortest::TempFolder installation, user;
};

TEST_F(MenuGroups, LoadsTheShippedFileOnceWithItsMenusAndUnloadsIt) {
  writeMenuFile(shipped("qorHost.cuix"), "qorHost", {"&Brennik", "&Hilfe"});
  const int initialised = com::CoInitializeCount();
  EXPECT_FALSE(_IsModulMenuGroupLoaded(0));
  EXPECT_TRUE(_LoadModulMenuGroup(0));
  EXPECT_TRUE(_IsModulMenuGroupLoaded(0));
  EXPECT_TRUE(_LoadModulMenuGroup(0)) << "loaded already";
  EXPECT_EQ(menuBar(), (std::vector<std::wstring>{L"&Brennik", L"&Hilfe"})) << "inserted once";
  EXPECT_TRUE(_UnloadModulMenuGroup(0));
  EXPECT_FALSE(_IsModulMenuGroupLoaded(0));
  EXPECT_FALSE(_UnloadModulMenuGroup(0)) << "nothing to unload";
  EXPECT_EQ(journal(), (std::vector<std::wstring>{L"load " + win::WideFromUtf8(shipped("qorHost.cuix")),
                                                  L"insert &Brennik", L"insert &Hilfe", L"unload qorHost"}));
  EXPECT_EQ(com::CoInitializeCount(), initialised) << "every operation uninitialises what it initialised";
}

TEST_F(MenuGroups, TheMenuFileIsFoundByNameAndFolder) {
  struct Case {
    const char* scenario;
    std::vector<std::string> files;  // shipped ones, or the user's with "user:"
    std::string loaded;              // the file loaded, empty for none
  };
  const Case cases[] = {
      {"the variant before the plain file", {"qorLCrs_C.cuix", "qorLCrs.cuix"}, "qorLCrs_C.cuix"},
      {"the newer format before the older", {"qorLCrs.cui", "qorLCrs.cuix"}, "qorLCrs.cuix"},
      {"the older format alone", {"qorLCrs.cui"}, "qorLCrs.cui"},
      {"the user's folder before the installation's", {"qorLCrs.cuix", "user:qorLCrs.cui"}, "user:qorLCrs.cui"},
      {"no file of the group's name", {"qorMod01.cuix", "LCrs.cuix"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    com::HostApplication::instance().reset();
    fs::remove_all(installation.file("gemeinsame Dateien"));
    fs::remove_all(user.file("QOR"));
    auto pathOf = [&](const std::string& name) {
      return name.rfind("user:", 0) == 0 ? usersCopy(name.substr(5)) : shipped(name);
    };
    for (const std::string& file : c.files) writeMenuFile(pathOf(file), "qorLCrs", {"&LCRS"});
    EXPECT_EQ(_LoadModulMenuGroup(27), !c.loaded.empty());
    const std::vector<std::wstring> expected =
        c.loaded.empty() ? std::vector<std::wstring>{}
                         : std::vector<std::wstring>{L"load " + win::WideFromUtf8(pathOf(c.loaded)), L"insert &LCRS"};
    EXPECT_EQ(journal(), expected);
  }
}

TEST_F(MenuGroups, AFileOfAnotherGroupStaysLoadedUnderItsOwnName) {
  writeMenuFile(shipped("qorMod02.cuix"), "Fremd", {"&Fremd"});
  EXPECT_FALSE(_LoadModulMenuGroup(2));
  ASSERT_EQ(com::HostApplication::instance().menuGroups().size(), 1u);
  EXPECT_EQ(com::HostApplication::instance().menuGroups()[0].name, L"Fremd");
  EXPECT_TRUE(menuBar().empty()) << "its menus are not inserted";
  EXPECT_FALSE(_IsModulMenuGroupLoaded(2));
}

}  // namespace

// The user's application-data folder is the registry store's folder, made
// when it is missing; no other special folder is known.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "platform/win/ShellFolders.h"
#include "support/TempFolder.h"

namespace {

using namespace win;

TEST(ShellFolders, ApplicationDataIsTheRegistryStoresFolder) {
  qortest::TempFolder folder;
  RegistryStore::useFile(folder.file("profile/registry.txt"));
  wchar_t path[260] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), 0);
  EXPECT_EQ(std::wstring(path), WideFromUtf8(folder.file("profile")));
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("profile")));
  EXPECT_EQ(SHGetFolderPathW(nullptr, 0x0005 /* CSIDL_PERSONAL */, nullptr, SHGFP_TYPE_CURRENT, path),
            kHRESULT_INVALIDARG);
  EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, nullptr), kHRESULT_INVALIDARG);
  RegistryStore::useFile(folder.file("gone/registry.txt"));
}

}  // namespace

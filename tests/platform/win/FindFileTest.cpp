// Folder enumeration and the file attributes a file can be given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/FindFile.h"
#include "support/TempFolder.h"

namespace {

std::set<std::wstring> names(const std::string& pattern) {
  std::set<std::wstring> found;
  win::WIN32_FIND_DATAW data;
  win::HANDLE find = win::FindFirstFileW(win::WideFromUtf8(pattern).c_str(), &data);
  if (find == win::INVALID_HANDLE_VALUE) return found;
  do found.insert(data.cFileName);
  while (win::FindNextFileW(find, &data));
  EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_NO_MORE_FILES));
  EXPECT_TRUE(win::FindClose(find));
  return found;
}

TEST(FindFile, PatternsAndEntries) {
  qortest::TempFolder folder;
  for (const char* name : {"a.xml", "B.XML", "noext", "c.ndt"}) std::ofstream(folder.file(name)) << "x";
  std::filesystem::create_directory(folder.file("sub"));
  struct Case {
    const char* pattern;
    std::set<std::wstring> expected;
  } cases[] = {
      {"/*.*", {L".", L"..", L"a.xml", L"B.XML", L"noext", L"c.ndt", L"sub"}},
      {"/*.xml", {L"a.xml", L"B.XML"}},
      {"\\?.ndt", {L"c.ndt"}},
      {"/none*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names(folder.path() + c.pattern), c.expected) << c.pattern;
  win::WIN32_FIND_DATAW data;
  EXPECT_EQ(win::FindFirstFileW(win::WideFromUtf8(folder.file("none/*.*")).c_str(), &data), win::INVALID_HANDLE_VALUE);
  EXPECT_EQ(win::GetLastError(), static_cast<win::DWORD>(win::ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(win::FindClose(win::INVALID_HANDLE_VALUE));
}

TEST(FindFile, AttributesOfItsOwn) {
  qortest::TempFolder folder;
  const std::wstring file = win::WideFromUtf8(folder.file("f.xml"));
  std::ofstream(folder.file("f.xml")) << "x";
  EXPECT_EQ(win::GetFileAttributesW(file.c_str()) & win::FILE_ATTRIBUTE_ARCHIVE, win::FILE_ATTRIBUTE_ARCHIVE);
  struct Case {
    win::DWORD set;
  } cases[] = {{win::FILE_ATTRIBUTE_HIDDEN}, {win::FILE_ATTRIBUTE_SYSTEM | win::FILE_ATTRIBUTE_READONLY},
               {win::FILE_ATTRIBUTE_NORMAL}};
  for (const Case& c : cases) {
    ASSERT_TRUE(win::SetFileAttributesW(file.c_str(), c.set | win::FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(win::GetFileAttributesW(file.c_str()), c.set);
    win::WIN32_FIND_DATAW data;
    win::HANDLE find = win::FindFirstFileW(file.c_str(), &data);
    ASSERT_NE(find, win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.dwFileAttributes, c.set);
    win::FindClose(find);
  }
  EXPECT_FALSE(win::SetFileAttributesW(win::WideFromUtf8(folder.file("missing")).c_str(), win::FILE_ATTRIBUTE_HIDDEN));
}

}  // namespace

// Copying, deleting and comparing files as the menu files' refresh does it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/CodePage.h"
#include "platform/win/ErrorText.h"
#include "platform/win/FileOperations.h"
#include "support/TempFolder.h"

namespace {

using namespace win;

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
std::string read(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
std::wstring wide(const std::string& path) { return WideFromUtf8(path); }

FILETIME lastWrite(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  EXPECT_TRUE(GetFileAttributesExA(AnsiFromWide(wide(path)).c_str(), GetFileExInfoStandard, &data)) << path;
  return data.ftLastWriteTime;
}

TEST(FileOperations, CopyKeepsTheWriteTimeAndFailsOverAnExistingTarget) {
  qortest::TempFolder folder;
  const std::string source = folder.file("qorKanal.cuix"), target = folder.file("Kopie.cuix");
  write(source, "neu");
  const struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
  ::utimensat(AT_FDCWD, source.c_str(), old, 0);

  ASSERT_TRUE(CopyFileW(wide(source).c_str(), wide(target).c_str(), TRUE));
  EXPECT_EQ(read(target), "neu");
  const FILETIME shipped = lastWrite(source), copy = lastWrite(target);
  EXPECT_EQ(CompareFileTime(&shipped, &copy), 0) << "the copy keeps the time";

  write(target, "alt");
  EXPECT_FALSE(CopyFileW(wide(source).c_str(), wide(target).c_str(), TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_EQ(read(target), "alt") << "left as it was";
  EXPECT_TRUE(CopyFileW(wide(source).c_str(), wide(target).c_str(), FALSE));
  EXPECT_EQ(read(target), "neu");

  EXPECT_FALSE(CopyFileW(wide(folder.file("fehlt")).c_str(), wide(target).c_str(), FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(CopyFileW(wide(folder.path()).c_str(), wide(folder.file("x")).c_str(), FALSE)) << "a folder";
  EXPECT_FALSE(CopyFileW(wide(source).c_str(), wide(folder.file("nirgends/x")).c_str(), FALSE));
  EXPECT_FALSE(CopyFileW(nullptr, wide(target).c_str(), FALSE));
}

TEST(FileOperations, DeleteTakesFilesOnly) {
  qortest::TempFolder folder;
  const std::string file = folder.file("a.cui");
  write(file, "x");
  EXPECT_FALSE(DeleteFileW(wide(folder.path()).c_str()));
  EXPECT_TRUE(DeleteFileW(wide(file).c_str()));
  EXPECT_FALSE(DeleteFileW(wide(file).c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(FileOperations, MoveReplacesAFileOnlyWhenAsked) {
  qortest::TempFolder folder;
  const std::string part = folder.file("qorHost.cuix.part"), target = folder.file("qorHost.cuix");
  write(part, "neu");
  write(target, "alt");
  EXPECT_FALSE(MoveFileExW(wide(part).c_str(), wide(target).c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(read(target), "alt");
  ASSERT_TRUE(MoveFileExW(wide(part).c_str(), wide(target).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(read(target), "neu");
  EXPECT_FALSE(std::ifstream(part).good()) << "the source name is gone";
  EXPECT_TRUE(MoveFileExW(wide(target).c_str(), wide(part).c_str(), 0)) << "to a free name";
  EXPECT_EQ(read(part), "neu");

  const std::string blocking = folder.file("Ordner");
  ::mkdir(blocking.c_str(), 0755);
  EXPECT_FALSE(MoveFileExW(wide(part).c_str(), wide(blocking).c_str(), MOVEFILE_REPLACE_EXISTING)) << "a folder stays";
  EXPECT_EQ(read(part), "neu");
  EXPECT_FALSE(MoveFileExW(wide(folder.file("fehlt")).c_str(), wide(target).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(MoveFileExW(nullptr, wide(target).c_str(), MOVEFILE_REPLACE_EXISTING));
}

TEST(FileOperations, FileTimesCompareAsNumbers) {
  struct Case {
    FILETIME a, b;
    LONG result;
  } cases[] = {
      {{0, 1}, {0, 1}, 0},
      {{5, 1}, {4, 1}, 1},
      {{0xFFFFFFFF, 0}, {0, 1}, -1},
      {{0, 2}, {0xFFFFFFFF, 1}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareFileTime(&c.a, &c.b), c.result);
}

TEST(FileOperations, AnsiAttributesNameTheSameFile) {
  qortest::TempFolder folder;
  const std::string file = folder.file("Straße.cui");
  write(file, "abc");
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA(AnsiFromWide(wide(file)).c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 3u);
  EXPECT_FALSE(GetFileAttributesExA((AnsiFromWide(wide(file)) + "x").c_str(), GetFileExInfoStandard, &data));
}

}  // namespace

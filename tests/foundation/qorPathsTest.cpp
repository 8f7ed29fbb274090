/*
 * Covers functions that take paths apart, derive the program's folders and work with files on
 * disk. The folders build on each other: the install path comes from the machine's registry
 * settings or, when nothing is stored there, from the module root, and the module folders are
 * appended to it. A configured path replaces it for the data folders. Both kinds of separator have
 * to work, so rows with drive letters stand beside rows with forward slashes.
 */
#include "foundation/qorPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/qorRegSettings.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/Editor.h"
#include "platform/win/CodePage.h"
#include "platform/win/Files.h"
#include "support/TempFolder.h"

namespace {

TEST(Paths, FileNames) {
  struct Case {
    const char* path;
    const char *name, *nameWithExtension, *filePath, *stripped, *extension, *replaced;
  };
  // The name ends at the first dot after the last separator, so "b.c.d" gives "b", but a leading
  // dot belongs to the name. The extension starts at the first dot of the whole path, which may
  // lie in a folder: "C:\x.y\file" gives ".y\file". Without any separator _GetFilePath returns an
  // empty text, whereas _StripFileName returns its input.
  const Case cases[] = {
      {"C:\\a\\b.c.d", "b", "b.c.d", "C:\\a\\", "C:\\a\\", ".c.d", "C:\\a\\b.txt"},
      {"/opt/q/file.ini", "file", "file.ini", "/opt/q/", "/opt/q/", ".ini", "/opt/q/file.txt"},
      {".profile", ".profile", ".profile", "", ".profile", ".profile", ".profile.txt"},
      {"file.txt", "file", "file.txt", "", "file.txt", ".txt", "file.txt"},
      {"C:\\x.y\\file", "file", "file", "C:\\x.y\\", "C:\\x.y\\", ".y\\file", "C:\\x.y\\file.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(_GetFileName(c.path, false), c.name);
    EXPECT_EQ(_SplitFileName(c.path, true), c.nameWithExtension);
    EXPECT_EQ(_GetFilePath(c.path), c.filePath);
    EXPECT_EQ(_StripFileName(c.path), c.stripped);
    EXPECT_EQ(_GetFileExtension(c.path), c.extension);
    EXPECT_EQ(_ReplaceFileExtension(c.path, ".txt"), c.replaced);
  }
  // An empty text stays empty, because a separator alone would name the root folder.
  EXPECT_EQ(_AddBackslash(""), "");
  EXPECT_EQ(_AddBackslash("/a"), "/a/");
  EXPECT_EQ(_AddBackslash("C:\\a\\"), "C:\\a\\");
  // All trailing separators go, not just the last one.
  EXPECT_EQ(_RemoveTrailingBackslash("C:\\dir\\\\"), "C:\\dir");
  EXPECT_EQ(_RemoveTrailingBackslash("/dir//"), "/dir");
}

TEST(Paths, ModuleRoot) {
  // A last folder called qorApp is dropped whatever its case; another name leaves the path as it
  // is.
  EXPECT_EQ(_GetModuleRootOf("X:\\Apps\\qorApp\\"), "X:\\Apps\\");
  EXPECT_EQ(_GetModuleRootOf("/opt/C3D/QORAPP/"), "/opt/C3D/");
  EXPECT_EQ(_GetModuleRootOf("/opt/other/"), "/opt/other/");
  // Relies on the build placing the test program in a folder named bin.
  EXPECT_TRUE(_GetModuleRootDir().EndsWith("/bin/", true)) << "the test program's own folder";
  EXPECT_EQ(_GetKernelDir(), _GetModuleRootDir() + "qorApp/");
  EXPECT_EQ(_GetKernelFileName(), "qorApp_64.arx");
  EXPECT_EQ(objModulePath(), _GetModuleRootDir() + "qorObj_64.dbx");
}

class InstallTree : public testing::Test {
 protected:
  void SetUp() override {
    _RegSettingsInit();
    acad::CommandLine::instance().clearTranscript();
  }
  void TearDown() override { _RegSettingsExit(); }
  // Stores the value that _GetInstallPath reads; mode 1 selects the machine's root and not the
  // user's.
  static void setInstallPath(const wchar_t* path) {
    qorRegSettings machine;
    machine.Init(L"SOFTWARE\\WOW6432Node\\eVOL", L"", 1);
    machine.SetString(L"qorInstallPath", path);
  }
  qortest::TempRegistry registry;
};

TEST_F(InstallTree, InstallPathFromTheRegistryOrTheModuleRoot) {
  // Nothing is stored in the fresh registry, so the read fails with error 2. That is reported, and
  // the module root steps in.
  EXPECT_EQ(_GetInstallPath(), _GetModuleRootDir());
  EXPECT_NE(acad::CommandLine::instance().transcript().find(L"_ReadInstallPath\n error 2: "), std::wstring::npos)
      << acad::CommandLine::instance().transcript();
  acad::CommandLine::instance().clearTranscript();
  setInstallPath(L"/nowhere/qor");
  EXPECT_EQ(_GetInstallPath(), "/nowhere/qor") << "unchanged, though no such folder exists";
  EXPECT_EQ(acad::CommandLine::instance().transcript(), L"");
}

TEST_F(InstallTree, FoldersOfTheTree) {
  // No such folder is created: the functions checked here compose names without asking the disk.
  setInstallPath(L"/i");
  struct Case {
    qorString (*folder)();
    const char* expected;
  };
  const Case cases[] = {
      {_GetCommonFilesDir, "/i/gemeinsame Dateien/"},
      {_GetBaseDir, "/i/Base/"},
      {_GetPgDir, "/i/Base/PG/64/"},
      {_GetPgBackupDir, "/i/Base/PG/Backup/"},
      {_GetSQLiteDir, "/i/Base/SQLite/64/"},
      {_GetNTv2Dir, "/i/qorGeoTrans/ntv2/"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.folder(), c.expected);
  // Kinds 18 and 19 are installed in the common folder. Kind 0 is split: its install folder is
  // qorHost, but its data lies in the common folder.
  EXPECT_EQ(_GetModulInstallDir(18), "/i/gemeinsame Dateien/");
  EXPECT_EQ(_GetModulInstallDir(19), "/i/gemeinsame Dateien/");
  EXPECT_EQ(_GetModulInstallDir(0), "/i/qorHost/");
  EXPECT_EQ(_GetModulDataDir(5), "/i/qorMod05/");
  EXPECT_EQ(_GetModulDataDir(0), "/i/gemeinsame Dateien/");
  // Kind 19 gets no bin folder below its data folder, unlike kind 5.
  EXPECT_EQ(_GetModulBinDir(19), _GetModulDataDir(19));
  EXPECT_EQ(_GetModulBinDir(5), "/i/qorMod05/bin/");
  EXPECT_EQ(_GetModulLibsDir(5), "/i/qorMod05/Libs/");
  EXPECT_EQ(_GetNdtDir(23), "/i/qorMod23/ndt/");

  qorRegSettings user;
  user.OpenPath(_GetRegistryAppKey(), true);
  // Moves the data folders away from the install path, so the checks above have to run before this
  // value is written.
  user.SetString(L"sConfigPath", L"/config");
  EXPECT_EQ(_GetModulDataDir(5), "/config/Mod05/") << "a configured folder takes the code alone";
  EXPECT_EQ(_GetModulDataDir(19), "/config/gemeinsame Dateien/");
  bool found = false;
  EXPECT_EQ(_GetConfigPath(found), "/config");
  EXPECT_TRUE(found);
}

TEST(Paths, FoldersFilesAndTheirStamps) {
  qortest::TempFolder folder;
  const qorString root = win::WideFromUtf8(folder.path()).c_str();
  EXPECT_TRUE(_PathIsDirectory(root));
  EXPECT_FALSE(_DirectoryExists(root + "/none"));
  // Missing parents are made as well, and backslashes, even a trailing one, are accepted after a
  // root with forward slashes.
  EXPECT_TRUE(_MakeDirectoryPath(root + "\\a\\b\\c\\"));
  EXPECT_TRUE(_DirectoryExists(root + "/a/b/c"));
  // A relative path is refused, since its place would depend on the current folder; the next check
  // shows that nothing was created.
  EXPECT_FALSE(_MakeDirectoryPath("qorNoSuchRelativeFolder"));
  EXPECT_FALSE(std::filesystem::exists("qorNoSuchRelativeFolder"));
  EXPECT_FALSE(_MakeDirectoryPath(""));
  const qorString file = root + L"/a/Straße.txt";
  // The unnamed stream is destroyed at the end of the statement, which closes the file, so all
  // five bytes are on disk before the size is asked for.
  std::ofstream(win::linuxPath(file.GetWideText())) << "12345";
  EXPECT_FALSE(_MakeDirectoryPath(file)) << "a plain file is no folder";
  EXPECT_EQ(_GetFileSize(file), 5u);
  EXPECT_EQ(_GetFileSize(root + "/missing"), 0u);
  const double written = _GetFileDate(file, 2, true);
  // The value depends on the clock, so only a lower bound of 271,560,000 is checked. An unchanged
  // file must then give the same number again.
  EXPECT_GT(written, 2000 * 365.0 * 12 * 31);
  EXPECT_EQ(_GetFileDate(file, 2, true), written);
  EXPECT_EQ(_GetFileDate(root + "/missing", 2, true), 0);
  int major = 0, minor = 0, build = 0, revision = 0;
  EXPECT_FALSE(_GetFileVersion(file, major, minor, build, revision));
  win::VS_FIXEDFILEINFO version;
  // Each 32-bit field carries two 16-bit numbers, the higher half first: (2 << 16) | 7 comes back
  // as 2 and 7, (1 << 16) | 3 as 1 and 3.
  version.dwFileVersionMS = (2u << 16) | 7u;
  version.dwFileVersionLS = (1u << 16) | 3u;
  std::ofstream(folder.file("v.dll"), std::ios::binary).write(reinterpret_cast<const char*>(&version), sizeof version);
  ASSERT_TRUE(_GetFileVersion(root + "/v.dll", major, minor, build, revision));
  EXPECT_EQ((std::vector<int>{major, minor, build, revision}), (std::vector<int>{2, 7, 1, 3}));
}

// A reader opens regular files only, and what is no regular file is told
// apart from a path that does not open at all.
TEST(Paths, OpenRegularFile) {
  const qortest::TempFolder folder;
  const std::string file = folder.file("five.txt");
  std::ofstream(file) << "12345";
  // Starts as the opposite of what is expected, so that an output left unset would show.
  bool notRegular = true;
  std::uint64_t size = 0;
  std::FILE* opened = _OpenRegularFile(file, "rb", &notRegular, &size);
  ASSERT_NE(opened, nullptr);
  EXPECT_FALSE(notRegular);
  EXPECT_EQ(size, 5u);
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, opened), 5u) << "the file reads as opened, not without waiting";
  std::fclose(opened);
  // A failed open resets both outputs: size drops from 5 to 0, and false here means that the path
  // did not open at all.
  EXPECT_EQ(_OpenRegularFile(folder.file("missing"), "r", &notRegular, &size), nullptr);
  EXPECT_FALSE(notRegular);
  EXPECT_EQ(size, 0u);
  const qortest::NonRegularFiles others;
  for (const std::string& path : others.paths()) {
    // A value other than 0 proves that each failure writes the size anew.
    size = 7;
    EXPECT_EQ(_OpenRegularFile(path, "r", &notRegular, &size), nullptr) << path;
    EXPECT_TRUE(notRegular) << path;
    EXPECT_EQ(size, 0u) << path;
  }
}

TEST(Paths, TemporaryFolder) {
  const char* saved = std::getenv("TMPDIR");
  // Copied at once, because setenv may invalidate the pointer from getenv; after this, saved is
  // only tested for null.
  const std::string keep = saved ? saved : "";
  setenv("TMPDIR", "/var/tmp", 1);
  EXPECT_EQ(_GetTempDir(), "/var/tmp/");
  setenv("TMPDIR", ("/" + std::string(300, 'x')).c_str(), 1);
  EXPECT_EQ(_GetTempDir(), "/tmp") << "refused: the fixed folder without a trailing separator";
  // The environment belongs to the whole process. A variable that was not set is removed again,
  // since an empty value would be a different state.
  if (saved) {
    setenv("TMPDIR", keep.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

// The menu folder lies below the host's local root; it is made when missing, and
// a root that names no folder gives none.
TEST(Paths, MenuFolderBelowTheLocalRoot) {
  qortest::TempFolder temp;
  std::filesystem::create_directory(temp.file("local"));
  std::ofstream(temp.file("plain")) << "x";
  struct Case {
    std::string root;
    std::string folder;
  };
  // A root with and one without a trailing separator must lead to the same folder. The second row
  // finds the folder that the first one made, so an existing folder is covered too.
  const Case cases[] = {
      {temp.file("local/"), temp.file("local/QOR/cui/")},
      {temp.file("local"), temp.file("local/QOR/cui/")},
      {temp.file("missing/"), ""},
      {temp.file("plain"), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    acad::resbuf value{};
    value.restype = acad::RTSTR;
    // The result buffer only points to the text, so the string must outlive the call that sets the
    // variable.
    std::wstring root = win::WideFromAnsi(c.root);
    value.resval.rstring = root.data();
    ASSERT_EQ(acad::acadSetHostVariable(L"LOCALROOTPREFIX", &value), acad::RTNORM);
    EXPECT_EQ(_GetCuiDir(), c.folder.c_str());
    if (!c.folder.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(c.folder));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(temp.file("missing"))) << "no root is made";
  // The variable is shared by the process, so its default is brought back for other tests.
  acad::acedResetSystemVariables();
}

}  // namespace

// The menu groups of the module kinds: the menu file found by name, the user's
// working copy made and refreshed from the shipped file by its write time, the
// group loaded into the host with its pop-up menus in the menu bar, asked for
// and unloaded, COM balanced after every operation.
#include "commands/MenuGroups.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/Editor.h"
#include "platform/acad/MenuBar.h"
#include "platform/acad/ResBuf.h"
#include "platform/acad/Ribbon.h"
#include "platform/com/Com.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A menu source of the group with one pop-up menu per label.
void writeMenuFile(const std::string& path, const std::string& group, const std::vector<std::string>& menus) {
  // An ofstream creates no folders, so those above the file are made first.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream file(path);
  file << "***MENUGROUP=" << group << "\n";
  // The host counts pop-up sections from 1: the second label of a file goes into ***POP2.
  for (size_t i = 0; i < menus.size(); ++i) file << "***POP" << i + 1 << "\n**ID\n[" << menus[i] << "]\n";
}

// Sets access and write time to the same whole second. The ASSERT leaves only this helper when it
// fails, not the test that called it.
void setWriteTime(const std::string& path, time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Whole seconds; 0 stands for a file that cannot be read, so it must not serve as a real time in a
// case.
time_t writeTime(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mtim.tv_sec : 0;
}

// A missing file reads as an empty string, the same as an empty file.
std::string contents(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The tests hold their paths as UTF-8, while the host and the code under test take wide strings.
std::wstring wide(const std::string& text) { return win::WideFromUtf8(text); }
qorString path(const std::string& text) { return qorString(wide(text).c_str()); }

// Two temporary folders take the place of the installation and of the user's local root; a
// registry value and a host variable lead the code to them. The results are read on the host's
// side, from the journal of loads, inserts and unloads, the menu bar, the ribbon locks and the
// command line's transcript.
class MenuGroups : public testing::Test {
 protected:
  void SetUp() override {
    com::HostApplication::instance().reset();
    acad::HostRibbon::instance().reset();
    win::HKEY key = nullptr;
    // The flag selects the 32-bit view of the registry; the same path in the other view would be a
    // different key.
    ASSERT_EQ(win::RegCreateKeyExW(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", 0, nullptr, 0,
                                   win::KEY_WRITE | win::KEY_WOW64_32KEY, nullptr, &key, nullptr),
              win::ERROR_SUCCESS);
    const std::wstring root = wide(installation.path());
    // The size of a REG_SZ value is given in bytes and includes the terminating null, hence size()
    // + 1, times the width of wchar_t on this platform.
    win::RegSetValueExW(key, L"qorInstallPath", 0, win::REG_SZ, reinterpret_cast<const win::BYTE*>(root.c_str()),
                        static_cast<win::DWORD>((root.size() + 1) * sizeof(wchar_t)));
    win::RegCloseKey(key);
    setLocalRoot(wide(user.path()));
    acad::CommandLine::instance().clearTranscript();
  }
  void TearDown() override {
    // The host variable outlives the test, so it is pointed away from the temporary folder, which
    // is about to go.
    setLocalRoot(L"/tmp/qor-local/");
    com::HostApplication::instance().reset();
    acad::HostRibbon::instance().reset();
  }
  // The buffer borrows the characters of the argument, so the string has to live until the call
  // returns. The const_cast is needed because the buffer's string member is not const.
  static void setLocalRoot(const std::wstring& folder) {
    acad::resbuf value{};
    value.restype = acad::RTSTR;
    value.resval.rstring = const_cast<wchar_t*>(folder.c_str());
    acad::acadSetHostVariable(L"LOCALROOTPREFIX", &value);
  }
  // This and the user's folder end in a separator, so a file name can be appended directly.
  std::string shippedFolder() const { return installation.file("gemeinsame Dateien/"); }
  std::string userFolder() const { return user.file("QOR/cui/"); }
  std::string shipped(const std::string& name) const { return shippedFolder() + name; }
  std::string usersCopy(const std::string& name) const { return userFolder() + name; }
  // "user:<name>" is the user's copy, any other name a shipped file.
  std::string pathOf(const std::string& name) const {
    // rfind from position 0 tests the start of the name only. "user:qorLCrs.cui" loses its five
    // leading characters and becomes qorLCrs.cui in the user's folder.
    return name.rfind("user:", 0) == 0 ? usersCopy(name.substr(5)) : shipped(name);
  }
  // The user's folder as "<name>@<write time>", sorted.
  std::vector<std::string> userFiles() const {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code a missing folder gives an empty list and throws nothing.
    for (const auto& entry : fs::directory_iterator(userFolder(), error))
      files.push_back(entry.path().filename().string() + "@" + std::to_string(writeTime(entry.path().string())));
    // A directory is listed in no fixed order, so the names are sorted for the comparison.
    std::sort(files.begin(), files.end());
    return files;
  }
  // Loads the file as a partial group straight through the host.
  static void loadThroughHost(const std::string& path) {
    // Goes past the functions under test: the group is loaded, but none of its menus enter the
    // menu bar. The load is written to the journal as well, so a test that uses this first takes
    // its mark afterwards.
    com::ComPtr<com::IAcadMenuGroups> groups;
    ASSERT_EQ(com::HostApplication::instance().application()->get_MenuGroups(&groups), com::S_OK);
    // The caller owns this string and frees it below. It is made after the ASSERT, whose early
    // return would otherwise leak it.
    com::BSTR file = com::toBstr(wide(path));
    com::VARIANT baseMenu;
    com::VariantInit(&baseMenu);
    com::ComPtr<com::IAcadMenuGroup> loaded;
    EXPECT_EQ(groups->Load(file, baseMenu, &loaded), com::S_OK) << path;
    com::SysFreeString(file);
  }
  static const std::vector<std::wstring>& journal() { return com::HostApplication::instance().menuJournal(); }
  // The mark is an earlier size of the journal. A reset of the host in between would make it point
  // past the end.
  static std::vector<std::wstring> journalFrom(size_t mark) {
    return std::vector<std::wstring>(journal().begin() + static_cast<std::ptrdiff_t>(mark), journal().end());
  }
  static const std::vector<std::wstring>& menuBar() { return com::HostApplication::instance().menuBar(); }
  static std::wstring transcript() { return acad::CommandLine::instance().transcript(); }

  qortest::TempRegistry registry;
  qortest::TempFolder installation, user;
};

TEST_F(MenuGroups, LoadsTheMenuFileOnceWithItsMenusAndUnloadsIt) {
  writeMenuFile(shipped("qorHost.cuix"), "qorHost", {"&Brennik", "&Hilfe"});
  // Counted relative to this value, since other code of the process may hold COM initialised.
  const int initialised = com::CoInitializeCount();
  EXPECT_FALSE(_IsModulMenuGroupLoaded(0));
  EXPECT_TRUE(_LoadModulMenuGroup(0));
  EXPECT_TRUE(_IsModulMenuGroupLoaded(0));
  EXPECT_TRUE(_LoadModulMenuGroup(0)) << "loaded already";
  EXPECT_EQ(menuBar(), (std::vector<std::wstring>{L"&Brennik", L"&Hilfe"})) << "inserted once";
  EXPECT_TRUE(_UnloadModulMenuGroup(0));
  EXPECT_FALSE(_IsModulMenuGroupLoaded(0));
  EXPECT_FALSE(_UnloadModulMenuGroup(0)) << "nothing to unload";
  // The first search copied the shipped file into the user's folder.
  EXPECT_EQ(journal(), (std::vector<std::wstring>{L"load " + wide(usersCopy("qorHost.cuix")), L"insert &Brennik",
                                                  L"insert &Hilfe", L"unload qorHost"}));
  EXPECT_EQ(com::CoInitializeCount(), initialised) << "every operation uninitialises what it initialised";
  EXPECT_EQ(acad::HostRibbon::instance().lockDepth(), 0);
  // Of the two loads and two unloads only the first of each does any work; the repeated load and
  // the unload with nothing loaded take no lock.
  EXPECT_EQ(acad::HostRibbon::instance().locksTaken(), 2) << "around the load and the unload";
  // The messages about menu files contain "cui:", so its absence means that none was printed.
  EXPECT_EQ(transcript().find(L"cui:"), std::wstring::npos) << transcript();
}

// Each pop-up menu goes in at 99: behind a hundred menus of another group
// the second one lands before the first.
TEST_F(MenuGroups, EveryPopupMenuIsInsertedAt99) {
  std::vector<std::string> many;
  for (int i = 0; i < 100; ++i) many.push_back("M" + std::to_string(i));
  writeMenuFile(shipped("Basis.cui"), "Basis", many);
  // Loaded directly, so the hundred menus are not yet in the menu bar; the loop below inserts them
  // one after the other.
  loadThroughHost(shipped("Basis.cui"));
  for (const std::string& menu : many)
    ASSERT_EQ(acad::acedMenuCmd(wide("P200=+Basis." + menu).c_str()), acad::RTNORM);
  writeMenuFile(shipped("qorHost.cuix"), "qorHost", {"&Brennik", "&Hilfe"});
  ASSERT_TRUE(_LoadModulMenuGroup(0));
  ASSERT_EQ(menuBar().size(), 102u);
  // Positions count from 0. &Brennik goes in at 99 and pushes M99 to 100; &Hilfe then goes in at
  // 99 too and pushes &Brennik to 100 and M99 to 101.
  EXPECT_EQ(menuBar()[98], L"M98");
  EXPECT_EQ(menuBar()[99], L"&Hilfe");
  EXPECT_EQ(menuBar()[100], L"&Brennik");
  EXPECT_EQ(menuBar()[101], L"M99");
}

// The cases of the user's working copy against the shipped file, by write
// time (1000 old, 2000 new); the menu inserted tells which file was loaded.
TEST_F(MenuGroups, TheUsersCopyIsMadeAndRefreshedFromTheShippedFile) {
  // The name is read by pathOf, so the prefix "user:" puts the file into the user's folder. The
  // menu is a label that no other file of the same case has, which makes the loaded file
  // recognisable.
  struct File {
    std::string name, menu;
    time_t time;
  };
  struct Case {
    const char* scenario;
    int kind;
    std::vector<File> files;
    std::string preloaded;               // a file loaded into the host before
    std::vector<std::wstring> journal;   // "{user}" is the user's folder
    std::vector<std::string> userAfter;  // "<name>@<time>"
    std::wstring message = L"";          // a text of the command line, "" for none
  };
  // The extension of the shipped file decides which copy is kept up to date. If the user has both
  // extensions, the matching one is replaced when it is older and the other is deleted; if the
  // user has only the other one, it is left alone and loaded. A group that is already loaded has
  // to be unloaded before its file is replaced.
  const Case cases[] = {
      {"\"_C\" and plain shipped, no copy yet: the \"_C\" file is copied and loaded",
       3,
       {{"qorMod03_C.cuix", "&Kanal C", 2000}, {"qorMod03.cuix", "&Kanal", 2000}},
       "",
       {L"load {user}qorMod03_C.cuix", L"insert &Kanal C"},
       {"qorMod03_C.cuix@2000"}},
      {"\"_C\" and plain shipped, an older \"_C\" copy: it is refreshed, the plain file untouched",
       3,
       {{"qorMod03_C.cuix", "&Kanal C", 2000}, {"qorMod03.cuix", "&Kanal", 2000}, {"user:qorMod03_C.cuix", "&Alt", 1000}},
       "",
       {L"load {user}qorMod03_C.cuix", L"insert &Kanal C"},
       {"qorMod03_C.cuix@2000"}},
      {"a newer shipped file replaces the copy and unloads the group of the base name",
       27,
       {{"qorLCrs.cuix", "&Neu", 2000}, {"user:qorLCrs.cuix", "&Alt", 1000}},
       "user:qorLCrs.cuix",
       {L"unload qorLCrs", L"load {user}qorLCrs.cuix", L"insert &Neu"},
       {"qorLCrs.cuix@2000"}},
      {"shipped \".cuix\", user's \".cui\" and older \".cuix\": the \".cui\" goes, the \".cuix\" is replaced",
       27,
       {{"qorLCrs.cuix", "&Neu", 2000}, {"user:qorLCrs.cuix", "&Alt", 1000}, {"user:qorLCrs.cui", "&Älter", 1000}},
       "",
       {L"load {user}qorLCrs.cuix", L"insert &Neu"},
       {"qorLCrs.cuix@2000"}},
      {"shipped \".cuix\", only a user's \".cui\": nothing is copied, the \".cui\" is loaded",
       27,
       {{"qorLCrs.cuix", "&Neu", 2000}, {"user:qorLCrs.cui", "&Alt", 1000}},
       "",
       {L"load {user}qorLCrs.cui", L"insert &Alt"},
       {"qorLCrs.cui@1000"}},
      {"shipped \".cui\", user's \".cuix\" and older \".cui\": the \".cui\" is refreshed and used, the \".cuix\" goes",
       27,
       {{"qorLCrs.cui", "&Neu", 2000}, {"user:qorLCrs.cuix", "&Alt", 1000}, {"user:qorLCrs.cui", "&Älter", 1000}},
       "",
       {L"load {user}qorLCrs.cui", L"insert &Neu"},
       {"qorLCrs.cui@2000"}},
      {"equal write times: no copy, no unload",
       27,
       {{"qorLCrs.cuix", "&Neu", 2000}, {"user:qorLCrs.cuix", "&Alt", 2000}},
       "user:qorLCrs.cuix",
       {},
       {"qorLCrs.cuix@2000"}},
      {"a copy of an older shipped file stays",
       27,
       {{"qorLCrs.cuix", "&Neu", 1000}, {"user:qorLCrs.cuix", "&Alt", 2000}},
       "",
       {L"load {user}qorLCrs.cuix", L"insert &Alt"},
       {"qorLCrs.cuix@2000"}},
      {"the user's copy without a shipped file is used",
       27,
       {{"user:qorLCrs.cuix", "&Alt", 1000}},
       "",
       {L"load {user}qorLCrs.cuix", L"insert &Alt"},
       {"qorLCrs.cuix@1000"},
       L"qor_UpdateCuiFile: cui: File not found! ({shipped}qorLCrs)"},
      {"no menu file of the group's name", 27, {{"qorMod01.cuix", "&Planung", 2000}, {"LCrs.cuix", "&LCRS", 2000}}, "",
       {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // The host, the transcript and both folders are emptied, so that no file or loaded group of
    // the previous case can decide this one.
    com::HostApplication::instance().reset();
    acad::CommandLine::instance().clearTranscript();
    fs::remove_all(shippedFolder());
    fs::remove_all(user.file("QOR"));
    // The group named inside the file must be the base name without "_C": qorMod03_C.cuix also
    // holds the group qorMod03.
    const std::string group = c.kind == 3 ? "qorMod03" : "qorLCrs";
    for (const File& file : c.files) {
      writeMenuFile(pathOf(file.name), group, {file.menu});
      // Has to follow the writing, which sets the time to now.
      setWriteTime(pathOf(file.name), file.time);
    }
    // Made for every case, also for those without a user's file, so that creating the folder plays
    // no part in the results.
    fs::create_directories(userFolder());
    if (!c.preloaded.empty()) loadThroughHost(pathOf(c.preloaded));
    // Taken after the preload, so that its own "load" line is not compared.
    const size_t mark = journal().size();
    const int initialised = com::CoInitializeCount();

    // The expected answer is derived, not listed: the group is loaded if this call loads it or it
    // was loaded before. With equal write times the journal is empty but a file was preloaded, so
    // it is true; in the last case both are empty, so it is false.
    const bool found = !c.journal.empty() || !c.preloaded.empty();
    EXPECT_EQ(_LoadModulMenuGroup(c.kind), found);
    std::vector<std::wstring> expected;
    // A copy of the line, since the placeholder in it is replaced. "{user}" is six characters
    // long, "{shipped}" further down is nine.
    for (std::wstring line : c.journal) {
      const size_t at = line.find(L"{user}");
      if (at != std::wstring::npos) line.replace(at, 6, wide(userFolder()));
      expected.push_back(line);
    }
    EXPECT_EQ(journalFrom(mark), expected);
    EXPECT_EQ(userFiles(), c.userAfter);
    EXPECT_EQ(com::CoInitializeCount(), initialised);
    EXPECT_EQ(acad::HostRibbon::instance().lockDepth(), 0);
    std::wstring message = c.message;
    const size_t at = message.find(L"{shipped}");
    if (at != std::wstring::npos) message.replace(at, 9, wide(shippedFolder()));
    // A case without a message demands silence about menu files, not merely the absence of one
    // particular text.
    if (message.empty()) {
      EXPECT_EQ(transcript().find(L"cui:"), std::wstring::npos) << transcript();
    } else {
      EXPECT_NE(transcript().find(message), std::wstring::npos) << transcript();
    }
    // The loaded test and the unload answer alike, balanced too.
    EXPECT_EQ(_IsModulMenuGroupLoaded(c.kind), found);
    EXPECT_EQ(_UnloadModulMenuGroup(c.kind), found);
    EXPECT_FALSE(_IsModulMenuGroupLoaded(c.kind));
    EXPECT_EQ(com::CoInitializeCount(), initialised);
  }
}

// A refresh writes the new copy beside the old one: when it cannot be
// written the old copy, and the copy of the other extension, stay in use.
TEST_F(MenuGroups, AFailedRefreshKeepsTheUsersCopy) {
  writeMenuFile(shipped("qorHost.cuix"), "qorHost", {"&Neu"});
  setWriteTime(shipped("qorHost.cuix"), 2000);
  writeMenuFile(usersCopy("qorHost.cuix"), "qorHost", {"&Alt"});
  setWriteTime(usersCopy("qorHost.cuix"), 1000);
  writeMenuFile(usersCopy("qorHost.cui"), "qorHost", {"&Älter"});
  setWriteTime(usersCopy("qorHost.cui"), 1000);
  // With the group loaded, the refresh has to unload it before it tries to replace the file.
  loadThroughHost(usersCopy("qorHost.cuix"));
  const std::string old = contents(usersCopy("qorHost.cuix"));
  // The folder is read-only, and as the super-user ignores that, the name of
  // the new copy is taken by a folder.
  fs::create_directory(usersCopy("qorHost.cuix.part"));
  ::chmod(userFolder().c_str(), 0555);
  const size_t mark = journal().size();
  const int initialised = com::CoInitializeCount();

  EXPECT_TRUE(_LoadModulMenuGroup(0));
  ::chmod(userFolder().c_str(), 0755);
  // The group is already gone from the host when the copying fails, so the old file has to be
  // loaded again. The label &Alt shows that it was not the shipped one.
  EXPECT_EQ(journalFrom(mark), (std::vector<std::wstring>{L"unload qorHost", L"load " + wide(usersCopy("qorHost.cuix")),
                                                          L"insert &Alt"}));
  EXPECT_EQ(contents(usersCopy("qorHost.cuix")), old);
  // The list is in the order of the sort: "@" comes before the "x" of .cuix, and the "." of .part
  // before "@". The folder got its time during this test, so the time is read back and not written
  // out.
  EXPECT_EQ(userFiles(), (std::vector<std::string>{"qorHost.cui@1000", "qorHost.cuix.part@" +
                                                       std::to_string(writeTime(usersCopy("qorHost.cuix.part"))),
                                                   "qorHost.cuix@1000"}));
  const std::wstring message = L"qor_UpdateCuiFile: cui: File not copied! (" + wide(shipped("qorHost.cuix")) + L")";
  const size_t first = transcript().find(message);
  EXPECT_NE(first, std::wstring::npos) << transcript();
  EXPECT_EQ(transcript().find(message, first + 1), std::wstring::npos) << "once: the unload does not try again";
  EXPECT_EQ(com::CoInitializeCount(), initialised);
}

// A user folder whose name Windows-1252 cannot spell: the copy's write time is
// read all the same, so a newer shipped file still replaces it.
TEST_F(MenuGroups, AUsersCopyBeyondWindows1252IsRefreshed) {
  // The narrow path is UTF-8 and keeps the Greek letters, which a conversion to Windows-1252 would
  // lose.
  const std::string root = user.file(win::Utf8FromWide(L"Ωμέγα/"));
  const std::string copy = root + "QOR/cui/qorLCrs.cuix";
  // Replaces the root that SetUp gave, and has to name the same folder from which the path of the
  // copy was built.
  setLocalRoot(wide(root));
  writeMenuFile(shipped("qorLCrs.cuix"), "qorLCrs", {"&Neu"});
  setWriteTime(shipped("qorLCrs.cuix"), 2000);
  writeMenuFile(copy, "qorLCrs", {"&Alt"});
  setWriteTime(copy, 1000);
  loadThroughHost(copy);
  const size_t mark = journal().size();

  EXPECT_TRUE(_LoadModulMenuGroup(27));
  EXPECT_EQ(journalFrom(mark),
            (std::vector<std::wstring>{L"unload qorLCrs", L"load " + wide(copy), L"insert &Neu"}));
  // The copy takes over the shipped file's write time. The next comparison therefore finds equal
  // times and copies nothing.
  EXPECT_EQ(writeTime(copy), 2000);
  EXPECT_EQ(contents(copy), contents(shipped("qorLCrs.cuix")));
}

// Without a user folder the shipped files are used in place, and the missing
// "_C" file is reported before the plain name is tried.
TEST_F(MenuGroups, WithoutAUserFolderTheShippedFilesAreUsed) {
  writeMenuFile(shipped("qorHost.cuix"), "qorHost", {"&Brennik"});
  // An empty variable and a path to a folder that does not exist have to behave alike.
  for (const std::wstring& root : {std::wstring(), wide(user.file("fehlt"))}) {
    SCOPED_TRACE(win::Utf8FromWide(root));
    // The journal is compared as a whole below, so each pass needs it empty.
    com::HostApplication::instance().reset();
    acad::CommandLine::instance().clearTranscript();
    setLocalRoot(root);
    EXPECT_TRUE(_LoadModulMenuGroup(0));
    EXPECT_EQ(journal(), (std::vector<std::wstring>{L"load " + wide(shipped("qorHost.cuix")), L"insert &Brennik"}));
    const std::wstring missing =
        L"qor_GetExistCuiFile: cui: File not found! (" + wide(shipped("qorHost_C")) + L")";
    EXPECT_NE(transcript().find(missing), std::wstring::npos) << transcript();
    // Neither the working folder nor the missing root may be created as a side effect.
    EXPECT_FALSE(fs::exists(user.file("QOR")));
    EXPECT_FALSE(fs::exists(user.file("fehlt")));

    // No file at all: reported for both names, and nothing is asked of the host.
    acad::CommandLine::instance().clearTranscript();
    // No file for kind 27 was shipped in this test, so the search has to fail under both of its
    // names.
    EXPECT_FALSE(_LoadModulMenuGroup(27));
    for (const char* base : {"qorLCrs_C", "qorLCrs"})
      EXPECT_NE(transcript().find(L"qor_GetExistCuiFile: cui: File not found! (" + wide(shipped(base)) + L")"),
                std::wstring::npos)
          << base;
  }
}

// The file is found by its name, but the group inside it is called Fremd. The host loads it all
// the same, and the call has to report failure because the expected group did not appear.
TEST_F(MenuGroups, AFileOfAnotherGroupStaysLoadedUnderItsOwnName) {
  writeMenuFile(shipped("qorMod02.cuix"), "Fremd", {"&Fremd"});
  const int initialised = com::CoInitializeCount();
  EXPECT_FALSE(_LoadModulMenuGroup(2));
  // An ASSERT, because the next line reads the first entry.
  ASSERT_EQ(com::HostApplication::instance().menuGroups().size(), 1u);
  EXPECT_EQ(com::HostApplication::instance().menuGroups()[0].name, L"Fremd");
  EXPECT_TRUE(menuBar().empty()) << "its menus are not inserted";
  EXPECT_FALSE(_IsModulMenuGroupLoaded(2));
  // The unload asks for the expected name as well, so it does not touch the foreign group.
  EXPECT_FALSE(_UnloadModulMenuGroup(2));
  EXPECT_EQ(com::CoInitializeCount(), initialised);
}

TEST_F(MenuGroups, CopyingAMenuFile) {
  writeMenuFile(shipped("qorHost.cuix"), "qorHost", {"&Neu"});
  fs::create_directories(userFolder());
  const qorString from = path(shippedFolder()), to = path(userFolder());
  // The file name and both folders are required, and each is left empty once. After that come a
  // source folder that does not exist and a file that the source folder does not hold.
  EXPECT_FALSE(_CopyCuiFile(L"", from, to, false));
  EXPECT_FALSE(_CopyCuiFile(L"qorHost.cuix", L"", to, false));
  EXPECT_FALSE(_CopyCuiFile(L"qorHost.cuix", from, L"", false));
  EXPECT_FALSE(_CopyCuiFile(L"qorHost.cuix", path(installation.file("fehlt")), to, false));
  EXPECT_FALSE(_CopyCuiFile(L"qorLCrs.cuix", from, to, false));
  // Folders without their trailing separator take one.
  EXPECT_TRUE(_CopyCuiFile(L"qorHost.cuix", path(installation.file("gemeinsame Dateien")), path(user.file("QOR/cui")),
                           false));
  // The last argument permits overwriting: without it an existing copy makes the call fail, with
  // it the copy is replaced.
  EXPECT_FALSE(_CopyCuiFile(L"qorHost.cuix", from, to, false)) << "the copy exists";
  EXPECT_TRUE(_CopyCuiFile(L"qorHost.cuix", from, to, true));

  qorString found;
  // Takes a path without its extension and returns the full name of the file it finds.
  EXPECT_TRUE(_FindCuiFile(to + L"qorHost", found));
  EXPECT_EQ(found, qorString(to + L"qorHost.cuix"));
  EXPECT_FALSE(_FindCuiFile(to + L"qorLCrs", found));
  // The string still held the path found before, so an empty one shows that the failed search
  // cleared it.
  EXPECT_TRUE(found.IsEmpty());
  EXPECT_FALSE(_FindCuiFile(L"", found));
}

}  // namespace

// The kernel's folders and the host's: the help and template folders, the help
// address, the host's file preferences and save format, and the kernel's
// folders on the support path.
#include "shell/HostPaths.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <filesystem>
#include <string>

#include "dbopen/ShellServices.h"
#include "foundation/qorPaths.h"
#include "foundation/qorRegSettings.h"
#include "platform/acad/Alert.h"
#include "platform/com/Com.h"
#include "platform/com/HostApplication.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "support/TempFolder.h"

namespace {

using win::HKEY;

// Writes a text value, creating the key if needed. The ASSERT leaves only this helper when it
// fails, so the calling test goes on and fails at its own checks.
void setRegistryValue(HKEY root, const qorString& key, const wchar_t* name, const std::wstring& text,
                      win::DWORD type = win::REG_SZ) {
  HKEY opened = nullptr;
  // The key is opened in the 32-bit view of the registry. A value written in the other view would
  // be a different one on 64-bit Windows.
  ASSERT_EQ(win::RegCreateKeyExW(root, key, 0, nullptr, 0, win::KEY_WRITE | win::KEY_WOW64_32KEY, nullptr, &opened,
                                 nullptr),
            win::ERROR_SUCCESS);
  const auto* data = reinterpret_cast<const win::BYTE*>(text.c_str());
  // The size is in bytes and includes the terminator: 299 characters are passed as 300 times the
  // size of wchar_t.
  win::RegSetValueExW(opened, name, 0, type, data, static_cast<win::DWORD>((text.size() + 1) * sizeof(wchar_t)));
  win::RegCloseKey(opened);
}

void setMachineValue(const wchar_t* name, const std::wstring& text) {
  setRegistryValue(win::HKEY_LOCAL_MACHINE, L"SOFTWARE\\eVOL", name, text);
}

// Turns a UTF-8 path from the temporary folder into the kernel's string type, keeping umlauts
// intact.
qorString wide(const std::string& path) { return win::WideFromUtf8(path).c_str(); }

class HostPaths : public testing::Test {
 protected:
  // The host's preferences and the alert list are global and are emptied before each test.
  // _HostPathsInit also makes the template warning available again, which the warning test counts
  // on.
  void SetUp() override {
    com::HostApplication::instance().reset();
    acad::AlertBox::clear();
    _HostPathsInit();
  }
  // The query and the preferences outlive the fixture object, so they are put back for whichever
  // test runs next.
  void TearDown() override {
    _SetTemplatePathQuery(nullptr);
    com::HostApplication::instance().reset();
  }
  com::HostApplication::Preferences& preferences() { return com::HostApplication::instance().preferences(); }

  qortest::TempRegistry registry;
  qortest::TempFolder folder;
};

TEST_F(HostPaths, HelpAddresses) {
  const qorString server = _GetHelpHost();
  // With no registry value the address comes from the build, so only its closing slash can be
  // checked here.
  EXPECT_TRUE(server.EndsWith(L"/", true)) << server.GetNarrow();
  EXPECT_TRUE(_GetHelpUrl(L"qorLCrs", 2, L"").StartsWith(server, true)) << "the help server of the build";
  setMachineValue(L"qorHelpServer", L"https://hilfe.example.org/handbuch");
  // The value was set without a closing slash and comes back with one, so pages can be appended
  // directly.
  EXPECT_EQ(_GetHelpHost(), "https://hilfe.example.org/handbuch/");
  EXPECT_EQ(_GetHelpUrl(L"qorLCrs", 2, L""), "https://hilfe.example.org/handbuch/index.html?module=LCRS&tab=index");

  // A local help folder: "/" for "\", a file address, blanks escaped only in
  // the address of the pages.
  setMachineValue(L"qorHelpHost", L"C:\\Help Files");
  // qorHelpServer is still set from above, so this also shows that qorHelpHost wins over it.
  EXPECT_EQ(_GetHelpHost(), "file://C:/Help Files/");
  struct Case {
    const wchar_t* module;
    int type;
    const wchar_t* search;
    const char* address;
  };
  // The module name loses a leading qor or crs in these rows and is put in capitals: crsTrans
  // gives TRANS, Kanal and the short qo keep all their letters. Type 1 opens the contents, 2 the
  // index, 3 the search; 0 and 4 name no tab. The search text is added for 2 and 3 only, and its
  // blanks stay as they are.
  const Case cases[] = {
      {L"qorLCrs", 2, L"", "file://C:/Help%20Files/index.html?module=LCRS&tab=index"},
      {L"qorLCrs", 1, L"", "file://C:/Help%20Files/index.html?module=LCRS&tab=toc"},
      {L"qorLCrs", 1, L"Punkt", "file://C:/Help%20Files/index.html?module=LCRS&tab=toc"},
      {L"QORMod05", 2, L"Punkt", "file://C:/Help%20Files/index.html?module=MOD05&tab=index#?keyword=Punkt"},
      {L"crsTrans", 3, L"zwei Worte", "file://C:/Help%20Files/index.html?module=TRANS&tab=search#?search=zwei Worte"},
      {L"crsTrans", 3, L"", "file://C:/Help%20Files/index.html?module=TRANS&tab=search"},
      {L"Kanal", 0, L"x", "file://C:/Help%20Files/index.html?module=KANAL"},
      {L"Kanal", 4, L"x", "file://C:/Help%20Files/index.html?module=KANAL"},
      {L"qo", 2, L"", "file://C:/Help%20Files/index.html?module=QO&tab=index"},
  };
  for (const Case& c : cases) EXPECT_EQ(_GetHelpUrl(c.module, c.type, c.search), c.address) << c.module;

  setMachineValue(L"qorHelpHost", L"/srv/hilfe/");
  // The path's own leading slash follows the two of the scheme, which makes three. The closing
  // slash is already there and is not doubled.
  EXPECT_EQ(_GetHelpHost(), "file:///srv/hilfe/");
}

TEST_F(HostPaths, HelpFolderFromTheRegistryOrTheInstallation) {
  setMachineValue(L"qorInstallPath", L"/opt/brennik");
  // No user value is set yet, so the folder is the installation path with Help/ appended.
  EXPECT_EQ(_GetHelpPath(), "/opt/brennik/Help/");
  struct Case {
    std::wstring value;
    win::DWORD type;
    const char* folder;
  };
  // A null folder means that the value itself is expected. 299 characters plus the terminator fill
  // 300 places and are accepted, 300 characters no longer fit. %HELP% comes back unexpanded and
  // without a closing slash.
  const Case cases[] = {
      {L"/home/hilfe/", win::REG_SZ, "/home/hilfe/"},
      {L"%HELP%", win::REG_EXPAND_SZ, "%HELP%"},
      {std::wstring(299, L'h'), win::REG_SZ, nullptr},
      // A longer value or another type counts as missing.
      {std::wstring(300, L'h'), win::REG_SZ, "/opt/brennik/Help/"},
      {L"/home/hilfe/", win::REG_MULTI_SZ, "/opt/brennik/Help/"},
  };
  for (const Case& c : cases) {
    // The value lies under the user's key while the installation path is the machine's. Each row
    // overwrites the one before, so a rejected value cannot be hidden by an older good one.
    setRegistryValue(win::HKEY_CURRENT_USER, _GetRegistryAppKey(), L"sHelpPath", c.value, c.type);
    EXPECT_EQ(_GetHelpPath().GetWideText(), c.folder ? win::WideFromUtf8(c.folder) : c.value) << c.value.size();
  }
}

TEST_F(HostPaths, TemplateFolderWithItsOneWarning) {
  // The path ends with a slash already, so the result can be compared with it unchanged.
  const qorString host = wide(folder.path()) + L"/host templates/";
  preferences().templateDwgPath = host.GetWideText();
  EXPECT_EQ(_GetTemplatePath(), host) << "no folder set: the host's";

  std::filesystem::create_directory(folder.file("Vorlagen"));
  setMachineValue(L"qorTemplatePath", win::WideFromUtf8(folder.file("Vorlagen")));
  // The folder must exist to be used, and a closing slash is added to the registered value.
  EXPECT_EQ(_GetTemplatePath(), wide(folder.file("Vorlagen/")));
  EXPECT_TRUE(acad::AlertBox::shown().empty());

  setMachineValue(L"qorTemplatePath", win::WideFromUtf8(folder.file("fehlt")));
  EXPECT_EQ(_GetTemplatePath(), host);
  // Every call falls back to the host's folder. Only the alert is limited to the first one.
  EXPECT_EQ(_GetTemplatePath(), host);
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u) << "shown once while the kernel is loaded";
  EXPECT_EQ(acad::AlertBox::shown()[0],
            L"Das eingestellte Vorlageverzeichnis konnte nicht gefunden werden! Es wird stattdessen das Verzeichnis <" +
                host.GetWideText() + L"> benutzt!");

  // The start routine clears the memory of the warning. The registry still names the missing
  // folder, so the next call warns again.
  _HostPathsInit();
  _GetTemplatePath();
  EXPECT_EQ(acad::AlertBox::shown().size(), 2u) << "a new start warns again";
}

TEST_F(HostPaths, FilePreferencesAndSaveFormat) {
  // The count is compared with its value at the start and not with 0, because other code may have
  // initialised COM before.
  const int initialised = com::CoInitializeCount();
  struct Case {
    int kind;
    // The member pointer lets the test look at the host's own field, so reading and writing are
    // checked independently of each other.
    std::wstring com::HostApplication::Preferences::*field;
    bool writable;
  };
  const Case cases[] = {
      {kPrefTempFilePath, &com::HostApplication::Preferences::tempFilePath, true},
      {kPrefTemplateDwgPath, &com::HostApplication::Preferences::templateDwgPath, true},
      {kPrefSupportPath, &com::HostApplication::Preferences::supportPath, true},
      {kPrefQNewTemplateFile, &com::HostApplication::Preferences::qnewTemplateFile, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    preferences().*c.field = L"/alt/" + std::to_wstring(c.kind);
    EXPECT_EQ(_GetAcadFilesPreference(c.kind), qorString((L"/alt/" + std::to_wstring(c.kind)).c_str()));
    // A kind that cannot be written returns false and leaves the field alone, as the next line
    // checks. The sharp s shows that the text is not narrowed on the way.
    EXPECT_EQ(_SetAcadFilesPreference(c.kind, L"/neu/Straße"), c.writable);
    EXPECT_EQ(preferences().*c.field, c.writable ? L"/neu/Straße" : L"/alt/" + std::to_wstring(c.kind));
  }
  EXPECT_EQ(_GetAcadFilesPreference(4), "");
  EXPECT_EQ(_GetAcadFilesPreference(-1), "");
  // Unknown kinds read as an empty string and refuse to be written, without touching any
  // preference.
  EXPECT_FALSE(_SetAcadFilesPreference(-1, L"x"));

  struct Format {
    com::AcSaveAsType type;
    int version;
  };
  // The numbers rise by 2 from 19 for R13 to 33 for 2018. A type that is no drawing format of the
  // list, such as the R12 DXF or the bare 5, gets the newest number, 33.
  const Format formats[] = {
      {com::acR13_dwg, 19},   {com::acR14_dwg, 21},   {com::ac2000_dwg, 23},
      {com::ac2004_dwg, 25},  {com::ac2007_dwg, 27},  {com::ac2010_dwg, 29},
      {com::ac2013_dwg, 31},  {com::ac2018_dwg, 33},  {com::acR12_dxf, 33},
      {static_cast<com::AcSaveAsType>(5), 33},
  };
  for (const Format& f : formats) {
    preferences().saveAsType = f.type;
    EXPECT_EQ(_GetSaveAsDwgVersion(), f.version) << f.type;
  }
  EXPECT_EQ(com::CoInitializeCount(), initialised) << "every access uninitialises again";
}

TEST_F(HostPaths, KernelFoldersJoinTheSupportPathOnce) {
  // Of the three folders the test provides two: the shared files of the
  // installation and the configuration's images; the kernel's own folder lies
  // beside the test program, which has none.
  ASSERT_FALSE(_DirectoryExists(_AddBackslash(_GetModuleRootDir()) + L"qorApp"));
  // Creates the parent folders too. The folders must exist before _AddSupportPaths runs, since the
  // missing qorApp folder is left out of the expected results.
  std::filesystem::create_directories(folder.file("install/gemeinsame Dateien"));
  std::filesystem::create_directories(folder.file("config/images"));
  setMachineValue(L"qorInstallPath", win::WideFromUtf8(folder.file("install")));
  qorRegSettings user;
  user.OpenPath(_GetRegistryAppKey(), true);
  // The configuration path is a user setting, while the installation path above belongs to the
  // machine. The two folders are therefore found through different keys.
  user.SetString(L"sConfigPath", wide(folder.file("config")));
  const std::wstring shared = win::WideFromUtf8(folder.file("install/gemeinsame Dateien/"));
  const std::wstring images = win::WideFromUtf8(folder.file("config/images/"));
  std::wstring sharedUpper = shared;
  // Builds the same folder in capitals with backslashes, to show that the search for an existing
  // entry ignores both differences.
  for (wchar_t& c : sharedUpper) c = c == L'/' ? L'\\' : static_cast<wchar_t>(std::towupper(c));

  struct Case {
    std::wstring before, after;
  };
  const Case cases[] = {
      // Each piece ends with a separator before the folders are appended; "/"
      // stays, and "/" is what is added.
      {L"C:\\a;C:\\b", L"C:\\a/;C:\\b/;" + shared + L";" + images},
      {L"", L";" + shared + L";" + images},
      {L"C:\\a\\;/b/;", L"C:\\a\\;/b/;;" + shared + L";" + images},
      // Found in another case and with "\": only the other folder is added.
      {L"C:\\a;" + sharedUpper, L"C:\\a/;" + sharedUpper + L";" + images},
      // Both there already: nothing is written, not even the normalised path.
      {L"C:\\a;" + shared + L";" + images, L"C:\\a;" + shared + L";" + images},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(win::Utf8FromWide(c.before));
    preferences().supportPath = c.before;
    _AddSupportPaths();
    EXPECT_EQ(preferences().supportPath, c.after);
    // The result of the first call is the input of the second. A slash or folder added again here
    // would make the path grow at every start.
    _AddSupportPaths();
    EXPECT_EQ(preferences().supportPath, c.after) << "a second start writes nothing";
  }
}

}  // namespace

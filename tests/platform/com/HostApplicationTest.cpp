// The host's application object: automation objects by program identifier,
// preferences, and menu groups with the menu bar.
#include "platform/com/HostApplication.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/com/Automation.h"
#include "platform/com/MenuFiles.h"
#include "support/RunProgram.h"
#include "support/TempFolder.h"

namespace {

using namespace com;

struct Counted : Object<IDispatch> {
  explicit Counted(int* deleted) : deleted_(deleted) {}
  ~Counted() override { ++*deleted_; }
  int* deleted_;
};

VARIANT number(int value) {
  VARIANT v;
  v.vt = VT_INT;
  v.intVal = value;
  return v;
}

VARIANT text(const wchar_t* value) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(value);
  return v;
}

std::wstring nameOf(IAcadMenuGroup* group) {
  BSTR name = nullptr;
  EXPECT_EQ(group->get_Name(&name), S_OK);
  const std::wstring result = fromBstr(name);
  SysFreeString(name);
  return result;
}

class Application : public ::testing::Test {
 protected:
  void SetUp() override { HostApplication::instance().reset(); }
  void TearDown() override { HostApplication::instance().reset(); }

  // A menu source with its group name and two pop-up menus.
  std::wstring menuFile(const std::string& file, const std::string& group) {
    const std::string path = folder.file(file);
    std::ofstream(path) << "***MENUGROUP=" << group << "\r\n"
                        << "***POP1\r\n**QOR_DATEI\r\nID_Qor1 [&Brennik]\r\nID_Open [&\xD6" "ffnen]^C^C_open\r\n"
                        << "***POP2\r\n[Extras]\r\n***TOOLBARS\r\n**TB [_Toolbar(\"Ignored\")]\r\n";
    return std::wstring(path.begin(), path.end());
  }

  ComPtr<IAcadMenuGroups> groups() {
    ComPtr<IAcadMenuGroups> groups;
    EXPECT_EQ(HostApplication::instance().application()->get_MenuGroups(&groups), S_OK);
    return groups;
  }

  ComPtr<IAcadMenuGroup> load(const std::wstring& file, bool base = false) {
    VARIANT baseMenu;
    baseMenu.vt = VT_BOOL;
    baseMenu.boolVal = base ? VARIANT_TRUE : VARIANT_FALSE;
    BSTR name = toBstr(file);
    ComPtr<IAcadMenuGroup> group;
    EXPECT_EQ(groups()->Load(name, baseMenu, &group), S_OK);
    SysFreeString(name);
    return group;
  }

  qortest::TempFolder folder;
};

TEST_F(Application, HandsOutRegisteredAutomationObjects) {
  IAcadApplication* application = HostApplication::instance().application();
  BSTR progId = SysAllocString(L"AeccXUiLand.AeccApplication.13.9");
  IDispatch* object = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(application->GetInterfaceObject(progId, &object), CO_E_CLASSSTRING);
  EXPECT_EQ(object, nullptr) << "nothing is registered on a plain host";

  int deleted = 0;
  auto* land = new Counted(&deleted);
  ASSERT_EQ(RegisterAutomationObject(L"AeccXUiLand.AeccApplication.13.9", land), S_OK);
  land->Release();
  ASSERT_EQ(application->GetInterfaceObject(progId, &object), S_OK);
  EXPECT_EQ(object, static_cast<IDispatch*>(land));
  object->Release();
  BSTR otherCase = SysAllocString(L"aeccxuiland.aeccapplication.13.9");
  ASSERT_EQ(application->GetInterfaceObject(otherCase, &object), S_OK) << "identifiers compare without case";
  object->Release();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(RevokeAutomationObject(L"AeccXUiLand.AeccApplication.13.9"), S_OK);
  EXPECT_EQ(deleted, 1) << "the registry gives its reference back";
  EXPECT_EQ(RevokeAutomationObject(L"AeccXUiLand.AeccApplication.13.9"), S_FALSE);
  SysFreeString(progId);
  SysFreeString(otherCase);
}

TEST_F(Application, PreferencesAreReadAndWritten) {
  ComPtr<IAcadPreferences> preferences;
  ASSERT_EQ(HostApplication::instance().application()->get_Preferences(&preferences), S_OK);
  ComPtr<IAcadPreferencesFiles> files;
  ASSERT_EQ(preferences->get_Files(&files), S_OK);
  BSTR value = nullptr;
  ASSERT_EQ(files->get_SupportPath(&value), S_OK);
  EXPECT_EQ(fromBstr(value), L"/tmp/qor-local/Support");
  SysFreeString(value);
  BSTR path = SysAllocString(L"C:\\a;C:\\b");
  ASSERT_EQ(files->put_SupportPath(path), S_OK);
  SysFreeString(path);
  EXPECT_EQ(HostApplication::instance().preferences().supportPath, L"C:\\a;C:\\b");
  ASSERT_EQ(files->get_TempFilePath(&value), S_OK);
  EXPECT_EQ(fromBstr(value).back(), L'/');
  SysFreeString(value);
  EXPECT_EQ(files->get_QNewTemplateFile(nullptr), E_POINTER);

  ComPtr<IAcadPreferencesOpenSave> openSave;
  ASSERT_EQ(preferences->get_OpenSave(&openSave), S_OK);
  AcSaveAsType type = acR12_dxf;
  ASSERT_EQ(openSave->get_SaveAsType(&type), S_OK);
  EXPECT_EQ(type, acNative);
  ASSERT_EQ(openSave->put_SaveAsType(ac2013_dwg), S_OK);
  EXPECT_EQ(HostApplication::instance().preferences().saveAsType, ac2013_dwg);
}

TEST_F(Application, MenuGroupsLoadInsertTheirMenusAndUnload) {
  ComPtr<IAcadMenuGroup> group = load(menuFile("qorHost_C.mnu", "QORHOST"));
  ASSERT_TRUE(group);
  EXPECT_EQ(nameOf(group.get()), L"QORHOST") << "the name written in the file";
  LONG count = 0;
  ASSERT_EQ(groups()->get_Count(&count), S_OK);
  EXPECT_EQ(count, 1);
  ComPtr<IAcadMenuGroup> byName;
  VARIANT name = text(L"qorhost");
  ASSERT_EQ(groups()->Item(name, &byName), S_OK) << "found without case";
  VariantClear(&name);
  ComPtr<IAcadMenuGroup> missing;
  EXPECT_EQ(groups()->Item(number(1), &missing), E_INVALIDARG);

  ComPtr<IAcadPopupMenus> menus;
  ASSERT_EQ(group->get_Menus(&menus), S_OK);
  ASSERT_EQ(menus->get_Count(&count), S_OK);
  ASSERT_EQ(count, 2);
  for (int i = 0; i < count; ++i) {
    ComPtr<IAcadPopupMenu> menu;
    ASSERT_EQ(menus->Item(number(i), &menu), S_OK);
    BSTR menuName = nullptr;
    menu->get_Name(&menuName);
    EXPECT_EQ(menus->InsertMenuInMenuBar(menuName, number(99)), S_OK);
    EXPECT_EQ(menus->InsertMenuInMenuBar(menuName, number(99)), E_FAIL) << "in the bar already";
    SysFreeString(menuName);
  }
  const auto& host = HostApplication::instance();
  EXPECT_EQ(host.menuBar(), (std::vector<std::wstring>{L"&Brennik", L"Extras"})) << "99 appends";

  // A group whose name is loaded already is refused; the base menu replaces all.
  BSTR again = toBstr(menuFile("copy.mnu", "qorHost"));
  ComPtr<IAcadMenuGroup> twice;
  VARIANT partial;
  partial.vt = VT_BOOL;
  partial.boolVal = VARIANT_FALSE;
  EXPECT_EQ(groups()->Load(again, partial, &twice), E_FAIL);
  EXPECT_EQ(groups()->Load(again, number(0), &twice), E_INVALIDARG) << "BaseMenu is a VT_BOOL";
  SysFreeString(again);
  ComPtr<IAcadMenuGroup> other = load(menuFile("qor01_C.mnu", "QOR01"));
  ASSERT_EQ(groups()->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);

  EXPECT_EQ(group->Unload(), S_OK);
  EXPECT_TRUE(host.menuBar().empty()) << "its menus leave the bar";
  EXPECT_EQ(group->Unload(), E_FAIL);
  EXPECT_EQ(menus->get_Count(&count), E_FAIL) << "objects of an unloaded group answer E_FAIL";
  ComPtr<IAcadMenuGroup> base = load(menuFile("acad.mnu", "ACAD"), true);
  EXPECT_EQ(host.menuGroups().size(), 1u) << "the base menu unloads the partial menus";
  EXPECT_EQ(host.menuJournal(),
            (std::vector<std::wstring>{L"load " + menuFile("qorHost_C.mnu", "QORHOST"), L"insert &Brennik",
                                       L"insert Extras", L"load " + menuFile("qor01_C.mnu", "QOR01"),
                                       L"unload QORHOST", L"unload QOR01", L"load " + menuFile("acad.mnu", "ACAD")}));
}

// Zips made by Python's zipfile, each holding its entries; "cut" is a valid
// zip cut in half, "flipped" one whose stored XML has a byte changed (its
// checksum no longer fits), "bomb" 65 MiB of blanks deflated to a few kB.
void writeZips(const qortest::TempFolder& folder) {
  const std::string script =
      "import sys, zipfile\n"
      "d = sys.argv[1] + '/'\n"
      "xml = b'<MenuGroup Name=\"QORZIP\"><PopMenuRoot><PopMenu><Name>Zip</Name></PopMenu></PopMenuRoot></MenuGroup>'\n"
      "def make(name, entries, method=zipfile.ZIP_DEFLATED):\n"
      "  with zipfile.ZipFile(d + name, 'w', method) as z:\n"
      "    for entry, data in entries: z.writestr(entry, data)\n"
      "make('good.cuix', [('MenuGroup.cui', xml)])\n"
      "make('anonymous.cuix', [('Other.cui', b'<CustomizationSection/>')])\n"
      "make('nocui.cuix', [('readme.txt', b'nothing')])\n"
      "make('bomb.cuix', [('MenuGroup.cui', b' ' * (65 << 20))])\n"
      "make('flipped.cuix', [('MenuGroup.cui', xml)], zipfile.ZIP_STORED)\n"
      "b = bytearray(open(d + 'flipped.cuix', 'rb').read()); b[30 + 13 + 20] ^= 1\n"
      "open(d + 'flipped.cuix', 'wb').write(b)\n"
      "b = open(d + 'good.cuix', 'rb').read(); open(d + 'cut.cuix', 'wb').write(b[:len(b) // 2])\n";
  const auto made = qortest::runProgram("/usr/bin/python3 - '" + folder.path() + "'", script);
  ASSERT_EQ(made.exitCode, 0) << made.errors;
}

TEST_F(Application, MenuFilesAreReadByContent) {
  writeZips(folder);
  const std::string source = folder.file("qor27.cui");
  std::ofstream(source) << "<CustomizationSection><PopMenuRoot/></CustomizationSection>";
  struct Case {
    const char* file;
    const wchar_t* group;
    std::vector<std::wstring> menus;
  } cases[] = {
      {"good.cuix", L"QORZIP", {L"Zip"}},
      {"anonymous.cuix", L"anonymous", {}},  // a file that names no group is named after itself
      {"qor27.cui", L"qor27", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = folder.file(c.file);
    ComPtr<IAcadMenuGroup> group = load(std::wstring(path.begin(), path.end()));
    ASSERT_TRUE(group);
    EXPECT_EQ(nameOf(group.get()), c.group);
    EXPECT_EQ(HostApplication::instance().menuGroups().back().menus.size(), c.menus.size());
    EXPECT_EQ(HostApplication::instance().menuLoadFailure(), L"");
  }
}

// What is no menu file fails the load with its reason, and the host neither
// waits on it, nor reads it without end, nor lets an exception out.
TEST_F(Application, WhatCannotBeReadIsAFailedLoadWithItsReason) {
  writeZips(folder);
  ASSERT_EQ(::mkfifo(folder.file("fifo.cuix").c_str(), 0600), 0);
  std::ofstream(folder.file("empty.cuix"));
  std::ofstream(folder.file("blank.cui")) << " \r\n\t\n";
  std::filesystem::create_directory(folder.file("folder.cuix"));
  // 65 MiB, sparse: beyond the limit before anything is read.
  std::ofstream(folder.file("huge.cui"));
  std::filesystem::resize_file(folder.file("huge.cui"), 65u << 20);
  struct Case {
    std::string file;
    std::wstring reason;  // what the failure says after the file's name
  } cases[] = {
      {folder.file("fifo.cuix"), L"is no regular file"},
      {"/dev/zero", L"is no regular file"},
      {folder.file("folder.cuix"), L"is a folder"},
      {folder.file("empty.cuix"), L"is empty"},
      {folder.file("blank.cui"), L"is empty"},
      {folder.file("huge.cui"), L"is larger than 64 MiB"},
      {folder.file("missing.cuix"), L"cannot be read (No such file or directory)"},
      {folder.file("cut.cuix"), L"is a damaged zip (Not a zip archive)"},
      {folder.file("flipped.cuix"), L"is a damaged zip (CRC error)"},
      {folder.file("nocui.cuix"), L"holds no customisation file"},
      {folder.file("bomb.cuix"), L"holds a customisation file larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::wstring file(c.file.begin(), c.file.end());
    BSTR name = toBstr(file);
    ComPtr<IAcadMenuGroup> group;
    EXPECT_EQ(groups()->Load(name, VARIANT{}, &group), E_FAIL);
    SysFreeString(name);
    EXPECT_FALSE(group);
    EXPECT_EQ(HostApplication::instance().menuLoadFailure(), L"menu file " + file + L" " + c.reason);
    EXPECT_TRUE(HostApplication::instance().menuGroups().empty()) << "never an empty group";
  }
}

}  // namespace

namespace {

using namespace com;

TEST(MenuFiles, XmlNamesTheGroupAndItsTopPopups) {
  detail::MenuFileContents contents;
  detail::readMenuXml(
      "<CustomizationSection><!-- <MenuGroup Name=\"nein\"> -->\n"
      "<MenuGroup UID='x' Name='qor&amp;Kanal'><MenuRoot><PopMenuRoot>\n"
      "<PopMenu><Alias>POP1</Alias><Name xlate=\"true\"> &#196;ndern </Name>\n"
      "  <PopMenuItem><Name>Eintrag</Name></PopMenuItem>\n"
      "  <PopMenuItem><PopMenu><Name>Unter</Name></PopMenu></PopMenuItem></PopMenu>\n"
      "<PopMenu/><PopMenu><Name>Zwei</Name></PopMenu>\n"
      "</PopMenuRoot></MenuRoot><PopMenu><Name>Draussen</Name></PopMenu>\n"
      "<RibbonRoot><RibbonTabSourceCollection><RibbonTabSource UID='T1' Text=' Kanal &amp; Netz '>"
      "</RibbonTabSource><RibbonTabSource UID='T2' Text=''/></RibbonTabSourceCollection></RibbonRoot></MenuGroup>",
      contents);
  EXPECT_EQ(contents.groupName, L"qor&Kanal");
  EXPECT_EQ(contents.popupNames, (std::vector<std::wstring>{L"\u00C4ndern", L"Zwei"}));
  EXPECT_EQ(contents.ribbonTabs, std::vector<std::wstring>{L"Kanal & Netz"}) << "a tab without text is none";
  for (const char* broken : {"<MenuGroup Name=\"a\"><PopMenuRoot><PopMenu><Name>x", "<", "<!-- ", ""}) {
    detail::MenuFileContents partial;
    detail::readMenuXml(broken, partial);  // ends without a fault
    EXPECT_TRUE(partial.popupNames.empty()) << broken;
  }
}

class MenuTypes : public Application {};

TEST_F(MenuTypes, WrongVariantTypesAndNullPointersAreRefused) {
  ComPtr<IAcadMenuGroup> group = load(menuFile("qorHost_C.mnu", "QORHOST"));
  VARIANT i4;
  i4.vt = VT_I4;
  i4.lVal = 0;
  VARIANT real;
  real.vt = VT_R8;
  real.dblVal = 0;
  struct Case {
    VARIANT index;
    HRESULT result;
  } cases[] = {{number(0), S_OK}, {i4, S_OK}, {real, E_INVALIDARG}, {VARIANT{}, E_INVALIDARG}};
  ComPtr<IAcadPopupMenus> menus;
  ASSERT_EQ(group->get_Menus(&menus), S_OK);
  for (const Case& c : cases) {
    ComPtr<IAcadMenuGroup> found;
    EXPECT_EQ(groups()->Item(c.index, &found), c.result) << c.index.vt;
    ComPtr<IAcadPopupMenu> menu;
    EXPECT_EQ(menus->Item(c.index, &menu), c.result) << c.index.vt;
  }
  EXPECT_EQ(groups()->Item(number(0), nullptr), E_POINTER);
  EXPECT_EQ(menus->Item(number(0), nullptr), E_POINTER);
  EXPECT_EQ(groups()->get_Count(nullptr), E_POINTER);
  BSTR name = toBstr(L"Extras");
  EXPECT_EQ(menus->InsertMenuInMenuBar(name, real), E_INVALIDARG);
  EXPECT_EQ(menus->InsertMenuInMenuBar(name, i4), S_OK);
  SysFreeString(name);
  BSTR file = toBstr(menuFile("qor01.mnu", "QOR01"));
  ComPtr<IAcadMenuGroup> other;
  EXPECT_EQ(groups()->Load(file, real, &other), E_INVALIDARG);
  VARIANT missing;
  missing.vt = VT_ERROR;
  EXPECT_EQ(groups()->Load(file, missing, &other), S_OK) << "a BaseMenu left out";
  SysFreeString(file);
}

}  // namespace

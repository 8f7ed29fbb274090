// The host's menu command string over the menu bar of the loaded groups.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/acad/AdsResult.h"
#include "platform/acad/MenuBar.h"
#include "platform/com/HostApplication.h"
#include "support/TempFolder.h"

namespace {

using namespace acad;

TEST(MenuBar, MenuCommandsInsertAndRemoveAndRefuseEverythingElse) {
  com::HostApplication& host = com::HostApplication::instance();
  host.reset();
  qortest::TempFolder folder;
  const std::string file = folder.file("qorMod03.mnu");
  std::ofstream(file) << "***MENUGROUP=qorMod03\n***POP1\n[Kanalplanung]\n***POP2\n[Kanal.Bestand]\n";
  com::ComPtr<com::IAcadMenuGroups> groups;
  ASSERT_EQ(host.application()->get_MenuGroups(&groups), com::S_OK);
  com::BSTR name = com::toBstr(std::wstring(file.begin(), file.end()));
  com::ComPtr<com::IAcadMenuGroup> group;
  ASSERT_EQ(groups->Load(name, com::VARIANT{}, &group), com::S_OK);
  com::SysFreeString(name);

  struct Case {
    const wchar_t* command;
    int result;
  } cases[] = {
      {L"P99=+qorMod03.Kanalplanung", RTNORM},
      {L"P1=+QORMOD03.kanal.bestand", RTNORM},
      {L"P1=+qorMod03.Kanalplanung", RTERROR},  // in the bar already
      {L"P0=+qorMod03.Kanalplanung", RTERROR},
      {L"P=+qorMod03.Kanalplanung", RTERROR},
      {L"Px=+qorMod03.Kanalplanung", RTERROR},
      {L"P1=+qorMod04.Kanalplanung", RTERROR},
      {L"P1=+qorMod03", RTERROR},
      {L"P1=qorMod03.Kanalplanung", RTERROR},
      {L"GqorMod03.Fehlt=-", RTERROR},
      {L"GqorMod03.Kanalplanung=", RTERROR},
      {L"_open", RTERROR},
      {L"", RTERROR},
      {nullptr, RTERROR},
  };
  for (const Case& c : cases) EXPECT_EQ(acedMenuCmd(c.command), c.result) << (c.command ? c.command : L"null");
  EXPECT_EQ(acadDescribeMenuBar(),
            (std::vector<std::wstring>{L"1 qorMod03.Kanal.Bestand", L"2 qorMod03.Kanalplanung"}));
  EXPECT_EQ(acedMenuCmd(L"GqorMod03.Kanal.Bestand=-"), RTNORM);
  EXPECT_EQ(acedMenuCmd(L"GqorMod03.Kanal.Bestand=-"), RTERROR) << "not in the bar";
  EXPECT_EQ(host.menuBar(), std::vector<std::wstring>{L"Kanalplanung"});
  host.reset();
}

}  // namespace

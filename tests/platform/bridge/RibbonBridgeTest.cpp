// The ribbon bridge over the host's ribbon: handles by name, the one current
// element, enabled and visible states, the nested invisible lock.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/acad/Ribbon.h"
#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"
#include "platform/bridge/AcadOrvane/RibbonFaults.h"
#include "platform/com/HostApplication.h"
#include "support/TempFolder.h"

namespace {

// The host's ribbon is one instance for the whole process, so it is reset before and after each
// test. Faults are cleared as well, since one armed but not used up would otherwise make a query
// in a later test fail.
class RibbonBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    acad::HostRibbon::instance().reset();
    // The order counts: the first element added becomes the current one. Its name is also the
    // beginning of the second name, so a lookup has to compare whole names.
    acad::HostRibbon::instance().add(L"Kanalplanung");
    acad::HostRibbon::instance().add(L"Kanalplanung-LS entwerfen");
  }
  void TearDown() override {
    ribbonbridge::clearFaults();
    acad::HostRibbon::instance().reset();
  }
};

TEST_F(RibbonBridge, HandlesNameTheHostsElements) {
  // The 99 lets the check for zero below prove that a failed lookup overwrites the caller's
  // variable.
  uint64_t main = 0, part = 0, none = 99;
  ASSERT_TRUE(OV_ACAD_Ribbon::GetRibbon(L"kanalplanung", main)) << "names without case";
  ASSERT_TRUE(OV_ACAD_Ribbon::GetRibbon(L"Kanalplanung-LS entwerfen", part));
  EXPECT_NE(main, 0u);
  EXPECT_NE(main, part);
  EXPECT_FALSE(OV_ACAD_Ribbon::GetRibbon(L"Leitungsplanung", none));
  EXPECT_EQ(none, 0u);
  EXPECT_FALSE(OV_ACAD_Ribbon::GetRibbon(L"", none));

  EXPECT_TRUE(OV_ACAD_Ribbon::IsRibbonActive(main)) << "the first element is current";
  OV_ACAD_Ribbon::SetRibbonActive(part);
  EXPECT_TRUE(OV_ACAD_Ribbon::IsRibbonActive(part));
  EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonActive(main)) << "one at a time";

  // The two states are changed on different elements to show that neither affects the other, nor
  // the other element.
  OV_ACAD_Ribbon::SetRibbonEnabled(main, false);
  OV_ACAD_Ribbon::SetRibbonVisible(part, false);
  EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonEnabled(main));
  EXPECT_TRUE(OV_ACAD_Ribbon::IsRibbonVisible(main));
  EXPECT_TRUE(OV_ACAD_Ribbon::IsRibbonEnabled(part));
  EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonVisible(part));
  // Enabled and visible go unmentioned; only departures from them and the current element are
  // named. Hiding an element does not stop it from being current, as "active hidden" shows.
  EXPECT_EQ(
      acad::acadDescribeRibbon(),
      (std::vector<std::wstring>{L"Kanalplanung disabled", L"Kanalplanung-LS entwerfen active hidden", L"lock 0"}));

  // Handles the bridge never handed out name nothing.
  for (uint64_t bogus : {uint64_t{0}, uint64_t{1}, main + 7, main & 0xFFFFFFFFu}) {
    EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonActive(bogus)) << bogus;
    EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonEnabled(bogus)) << bogus;
    EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonVisible(bogus)) << bogus;
    OV_ACAD_Ribbon::SetRibbonActive(bogus);
    OV_ACAD_Ribbon::SetRibbonEnabled(bogus, false);
  }
  // The setters ignored the unknown handles; the current element is still the one chosen before.
  EXPECT_TRUE(OV_ACAD_Ribbon::IsRibbonActive(part));
}

// Each query can be made to answer false once, as the host's ribbon might
// before it is up.
TEST_F(RibbonBridge, QueriesFailOnDemandOnce) {
  uint64_t main = 0;
  ASSERT_TRUE(OV_ACAD_Ribbon::GetRibbon(L"Kanalplanung", main));
  // The fixture leaves this element current, enabled and visible, so each call answers true by
  // itself and a false can come only from the fault.
  const std::pair<const wchar_t*, std::function<bool()>> calls[] = {
      {L"OV_ACAD_Ribbon::GetRibbon",
       [&] {
         uint64_t handle = 99;
         const bool found = OV_ACAD_Ribbon::GetRibbon(L"Kanalplanung", handle);
         return found && handle == main;
       }},
      {L"OV_ACAD_Ribbon::IsRibbonActive", [&] { return OV_ACAD_Ribbon::IsRibbonActive(main); }},
      {L"OV_ACAD_Ribbon::IsRibbonEnabled", [&] { return OV_ACAD_Ribbon::IsRibbonEnabled(main); }},
      {L"OV_ACAD_Ribbon::IsRibbonVisible", [&] { return OV_ACAD_Ribbon::IsRibbonVisible(main); }},
  };
  for (const auto& [name, call] : calls) {
    ribbonbridge::failOnce(name);
    EXPECT_FALSE(call()) << "asked to fail";
    EXPECT_TRUE(call()) << "once";
  }
  uint64_t handle = 99;
  ribbonbridge::failOnce(L"OV_ACAD_Ribbon::GetRibbon");
  EXPECT_FALSE(OV_ACAD_Ribbon::GetRibbon(L"Kanalplanung", handle));
  EXPECT_EQ(handle, 0u) << "a failed lookup hands out no handle";
}

// A menu group's file gives the ribbon its tabs: there while the group is
// loaded, under the same handle when it is loaded again.
TEST_F(RibbonBridge, MenuGroupsBringTheirTabs) {
  qortest::TempFolder folder;
  const std::string path = folder.file("qorMod01.cui");
  // The stream is a temporary that closes the file at the end of this statement, so the text is
  // complete on disk before the group is loaded. One tab has a child element and the other is
  // self-closing, so both forms are read.
  std::ofstream(path) << "<CustomizationSection><MenuGroup Name=\"qorMod01\"><RibbonRoot>"
                         "<RibbonTabSourceCollection><RibbonTabSource UID=\"T1\" Text=\"Kanal Daten\">"
                         "<RibbonPanelSourceReference/></RibbonTabSource>"
                         "<RibbonTabSource UID=\"T2\" Text=\"Kanal Netz\" /></RibbonTabSourceCollection>"
                         "</RibbonRoot></MenuGroup></CustomizationSection>";
  com::HostApplication::instance().reset();
  com::ComPtr<com::IAcadMenuGroups> groups;
  ASSERT_EQ(com::HostApplication::instance().application()->get_MenuGroups(&groups), com::S_OK);
  // EXPECT_EQ is used because the lambda returns a value, and a fatal assertion needs a function
  // returning void.
  auto load = [&] {
    com::VARIANT base;
    base.vt = com::VT_BOOL;
    base.boolVal = com::VARIANT_FALSE;
    // The path is widened byte by byte, which is right for ASCII paths only. The string belongs to
    // the caller, so it is freed after Load.
    com::BSTR name = com::toBstr(std::wstring(path.begin(), path.end()));
    com::ComPtr<com::IAcadMenuGroup> group;
    EXPECT_EQ(groups->Load(name, base, &group), com::S_OK);
    com::SysFreeString(name);
    return group;
  };

  uint64_t tab = 0, before = 0;
  EXPECT_FALSE(OV_ACAD_Ribbon::GetRibbon(L"Kanal Netz", tab)) << "not loaded yet";
  com::ComPtr<com::IAcadMenuGroup> group = load();
  ASSERT_TRUE(OV_ACAD_Ribbon::GetRibbon(L"kanal netz", tab));
  ASSERT_TRUE(OV_ACAD_Ribbon::GetRibbon(L"Kanal Daten", before));
  EXPECT_TRUE(OV_ACAD_Ribbon::IsRibbonVisible(tab));
  // Made current before unloading, so that the check after it covers a current tab that
  // disappears.
  OV_ACAD_Ribbon::SetRibbonActive(tab);
  EXPECT_TRUE(OV_ACAD_Ribbon::IsRibbonActive(tab));

  ASSERT_EQ(group->Unload(), com::S_OK);
  uint64_t gone = 7;
  EXPECT_FALSE(OV_ACAD_Ribbon::GetRibbon(L"Kanal Netz", gone));
  EXPECT_EQ(gone, 0u);
  EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonVisible(tab)) << "its handle names nothing while the group is away";
  EXPECT_FALSE(OV_ACAD_Ribbon::IsRibbonActive(tab));

  // The returned pointer is dropped, yet the group stays loaded. The tab must get its earlier
  // handle back, so that a handle kept by a caller works again after a reload.
  load();
  uint64_t again = 0;
  ASSERT_TRUE(OV_ACAD_Ribbon::GetRibbon(L"Kanal Netz", again));
  EXPECT_EQ(again, tab);
  EXPECT_TRUE(OV_ACAD_Ribbon::GetRibbon(L"Kanalplanung", gone)) << "the elements added stay";
  com::HostApplication::instance().reset();
}

TEST_F(RibbonBridge, InvisibleLockNests) {
  auto& ribbon = acad::HostRibbon::instance();
  // An end at depth zero changes nothing. Were it to count down to -1, the two begins below would
  // reach only 1.
  OV_ACAD_Ribbon::EndRibbonLockInvisible();
  EXPECT_EQ(ribbon.lockDepth(), 0) << "an end without a begin";
  OV_ACAD_Ribbon::BeginRibbonLockInvisible();
  OV_ACAD_Ribbon::BeginRibbonLockInvisible();
  EXPECT_EQ(ribbon.lockDepth(), 2);
  OV_ACAD_Ribbon::EndRibbonLockInvisible();
  EXPECT_EQ(ribbon.lockDepth(), 1);
  OV_ACAD_Ribbon::EndRibbonLockInvisible();
  EXPECT_EQ(ribbon.lockDepth(), 0);
  // Counts the locks begun and does not fall when they end: two begins give 2 although the depth
  // is back at 0.
  EXPECT_EQ(ribbon.locksTaken(), 2);
}

}  // namespace

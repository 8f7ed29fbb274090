// The names of the modules' ribbon tabs and main menus, the ribbon handles the
// bridge gives for them, the table of main-menu handles and the menu commands
// that show and hide a main menu.
#include "commands/MainMenus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/qorModulCodes.h"
#include "platform/acad/MenuBar.h"
#include "platform/acad/Ribbon.h"
#include "platform/bridge/AcadOrvane/OvAcadRibbon.h"
#include "platform/bridge/AcadOrvane/RibbonFaults.h"

namespace {

// A menu handle has a pointer type but carries a plain number. This and handleOf convert between
// the two, and such a handle must not be dereferenced.
std::uint64_t numberOf(TMenuHandle menu) { return reinterpret_cast<std::uintptr_t>(menu); }
TMenuHandle handleOf(std::uint64_t number) { return reinterpret_cast<TMenuHandle>(static_cast<std::uintptr_t>(number)); }

// The name table, the recorded menu commands and the host's ribbon are shared by the whole
// process. Each test starts with all three empty; the expected handle numbers, counted from 1,
// depend on that.
class MainMenus : public testing::Test {
 protected:
  void SetUp() override {
    MainMenuTable() = TMainMenuTable();
    acad::acadMenuCommands().clear();
    acad::HostRibbon::instance().reset();
  }
  // A failure asked for with failOnce stays pending if a test ends before the call that would take
  // it, so the faults are cleared too.
  void TearDown() override {
    MainMenuTable() = TMainMenuTable();
    acad::HostRibbon::instance().reset();
    ribbonbridge::clearFaults();
  }
};

TEST_F(MainMenus, UiNamesOfModulesAndParts) {
  struct Case {
    int module, part;
    qorString name;
  };
  // The name is the module's long name, followed by "-" and the part's name if it has one. 256 + 3
  // and 256 + 1 have the low bytes 3 and 1 and so give the first name again.
  const Case cases[] = {
      {3, 1, L"Kanalplanung-LS entwerfen"},
      {3, 0, L"Kanalplanung"},
      {3, 7, L"Kanalplanung"},  // a part without a name
      {3, 5, L"Kanalplanung-Knotenpunkt"},
      {1, 2, L"Vuvur-Aruvi3V-LS zeichnen"},
      {21, 4, L"Leitungsbestand-Schachtskizze"},
      {16, 0, _GetModulLongName(16, false)},
      {16, 3, _GetModulLongName(16, false) + L"-QS zeichnen"},
      {256 + 3, 256 + 1, L"Kanalplanung-LS entwerfen"},  // looked up by the low byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module << "/" << c.part);
    EXPECT_EQ(_GetUiName(kUiRibbon, c.module, c.part), c.name);
    EXPECT_EQ(_GetUiName(kUiMenu, c.module, c.part), c.name) << "ribbon and menu alike";
  }
  // The cases of module 16 take their expected text from this same function, so its result is
  // pinned here once.
  EXPECT_EQ(_GetModulLongName(16, false), qorString(L"Kanal-Viewer"));
}

TEST_F(MainMenus, UiPrefixesOfModulesAndParts) {
  const qorString kanal = _GetModulCode(3, false);
  const qorString viewer = _GetModulCode(8, false);
  // The expected prefixes are built from the code; an empty one would make the comparisons say
  // little.
  ASSERT_FALSE(kanal.IsEmpty());
  struct Case {
    int module, part;
    qorString prefix;
  } const cases[] = {
      {3, 1, kanal + L"_LSE-"},
      {3, 5, kanal + L"_KnoPkt-"},
      {3, 0, kanal + L"-"},
      {3, 6, kanal + L"-"},  // a part without a short code
      {8, 0, viewer + L"-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.module << "/" << c.part);
    EXPECT_EQ(_GetUiName(kUiPrefix, c.module, c.part), c.prefix);
  }
  // The first argument is the kind of name, not a module. A value outside the known kinds gives an
  // empty string.
  EXPECT_EQ(_GetUiName(3, 3, 1), qorString()) << "no such kind of name";
  EXPECT_EQ(_GetUiName(-1, 3, 1), qorString());
}

TEST_F(MainMenus, RibbonHandlesComeFromTheBridgeByName) {
  acad::HostRibbon::instance().add(L"Kanalplanung-LS entwerfen");
  std::uint64_t ribbon = 7;
  EXPECT_TRUE(_GetRibbonHandle(3, 1, ribbon));
  std::uint64_t byName = 0;
  EXPECT_TRUE(_GetRibbonHandleByName(L"kanalplanung-ls entwerfen", byName));
  EXPECT_NE(ribbon, 0u);
  EXPECT_EQ(byName, ribbon);
  EXPECT_FALSE(_GetRibbonHandle(3, 0, ribbon)) << "the ribbon has no tab \"Kanalplanung\"";
  EXPECT_EQ(ribbon, 0u);

  // An empty name leaves the bridge alone: the failure asked of its next call
  // is still pending afterwards.
  ribbonbridge::failOnce(L"OV_ACAD_Ribbon::GetRibbon");
  // Starts as non-zero, so that the 0 expected below must have been written by the failing call.
  ribbon = 7;
  EXPECT_FALSE(_GetRibbonHandleByName(L"", ribbon));
  EXPECT_EQ(ribbon, 0u);
  // The tab exists and was found above, so this can only fail through the fault asked for. Had the
  // empty name reached the bridge, the fault would be used up and this call would succeed.
  EXPECT_FALSE(OV_ACAD_Ribbon::GetRibbon(L"Kanalplanung-LS entwerfen", ribbon)) << "the pending failure";
}

TEST_F(MainMenus, OneHandleANameAndNewNamesTheNextFreeNumber) {
  TMenuHandle first = nullptr, again = nullptr, otherCase = nullptr;
  ASSERT_TRUE(_GetMainMenuHandle(3, 0, first));
  EXPECT_EQ(numberOf(first), 1u) << "the first handle";
  ASSERT_TRUE(_GetMainMenuHandle(3, 0, again));
  EXPECT_EQ(again, first);
  ASSERT_TRUE(_GetMainMenuHandleByName(L"QORMOD03.kanalplanung", otherCase));
  EXPECT_EQ(otherCase, first);
  // The table keeps the spelling of the first request; asking in another case finds the entry
  // without rewriting it.
  EXPECT_EQ(MainMenuTable().names.at(1), qorString(L"qorMod03.Kanalplanung"));

  // Handles 1 and 2 taken, the counter still at 1: the next new name gets 3.
  MainMenuTable().names.emplace(2, L"qorMod02.Leitungsplanung");
  // Set back so that the counter points at a number in use: the search has to pass 1 and 2 before
  // it finds 3.
  MainMenuTable().nextMainMenuHandle = 1;
  TMenuHandle third = nullptr;
  ASSERT_TRUE(_GetMainMenuHandleByName(L"qorMod20.Kanalbestand", third));
  EXPECT_EQ(numberOf(third), 3u);
  // The counter rests on the number just given. The next request finds 3 taken and moves on to 4.
  EXPECT_EQ(MainMenuTable().nextMainMenuHandle, 3u) << "the counter is not moved past the new entry";
  TMenuHandle fourth = nullptr;
  ASSERT_TRUE(_GetMainMenuHandleByName(L"qorMod21.Leitungsbestand", fourth));
  EXPECT_EQ(numberOf(fourth), 4u);
}

TEST_F(MainMenus, TheTableHoldsAtMost9998Names) {
  TMainMenuTable& table = MainMenuTable();
  // Filled directly, each number under its own digits as the name, which leaves room for exactly
  // one more.
  for (std::uint64_t handle = 1; handle <= 9997; ++handle) table.names.emplace(handle, qorString(std::to_wstring(handle).c_str()));
  TMenuHandle last = nullptr;
  ASSERT_TRUE(_GetMainMenuHandleByName(L"qorMod03.Letztes", last));
  EXPECT_EQ(numberOf(last), 9998u);
  // A valid handle to begin with, so that nullptr shows the refused call cleared it.
  TMenuHandle menu = handleOf(5);
  EXPECT_FALSE(_GetMainMenuHandleByName(L"qorMod03.Eines zu viel", menu));
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(table.names.size(), 9998u) << "9999 is never handed out";
  ASSERT_TRUE(_GetMainMenuHandleByName(L"QORMOD03.LETZTES", menu)) << "known names still answer";
  EXPECT_EQ(numberOf(menu), 9998u);
  ASSERT_TRUE(_GetMainMenuHandleByName(L"17", menu));
  EXPECT_EQ(numberOf(menu), 17u);
}

TEST_F(MainMenus, NamesThatCouldBreakTheMenuCommandAreRefused) {
  struct Case {
    const wchar_t* name;
    bool given;
  };
  // The name goes into a menu command string, so control characters are refused: 0x1f is the last
  // of them, and the space after it is allowed.
  const Case cases[] = {
      {L"", false},
      {L"qorMod03.Kanal\nG", false},
      {L"qorMod03.Kanal\r", false},
      {L"a\tb", false},
      {L"\x1f", false},
      {L"qorMod03.Kanal planung", true},
      {L"qorMod03.Straßen=+", true},  // printable: the host judges it
      {L"x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
    TMenuHandle menu = handleOf(9);
    EXPECT_EQ(_GetMainMenuHandleByName(c.name, menu), c.given);
    EXPECT_EQ(menu != nullptr, c.given);
  }
}

TEST_F(MainMenus, ShowingAndHidingSendsTheMenuCommands) {
  TMenuHandle menu = nullptr;
  ASSERT_TRUE(_GetMainMenuHandle(3, 0, menu));
  _SetMainMenuVisible(menu, true);
  _SetMainMenuVisible(menu, false);
  _SetMainMenuVisible(nullptr, true);
  _SetMainMenuVisible(handleOf(2), false);  // never given
  // Showing sends "P99=+" and the name, hiding sends "G", the name and "=-". The null handle and
  // the number 2, which has no entry in the table, send nothing.
  EXPECT_EQ(acad::acadMenuCommands(),
            (std::vector<std::wstring>{L"P99=+qorMod03.Kanalplanung", L"GqorMod03.Kanalplanung=-"}));
}

// The lookup fails for an ordinary name too, and resets the number it was given.
TEST_F(MainMenus, ThereAreNoToolboxes) {
  std::uint64_t toolbox = 5;
  EXPECT_FALSE(_GetToolboxByName(L"Werkzeuge", toolbox));
  EXPECT_EQ(toolbox, 0u);
}

}  // namespace

// Right-click menus: registration of default and object menus, what the
// operator sees with and without a selection, and picks by caption path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acad/ContextMenus.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"
#include "platform/acad/SelectionSets.h"
#include "platform/mfc/Menu.h"

namespace {

using namespace acad;

// A context built as a module builds its menus: a default menu hands out its
// module pop-up, an object menu a pop-up whose one item is the module pop-up.
class TestContext : public AcEdUIContext {
 public:
  // Both shapes are built around the same inner pop-up. Its two commands get firstId and firstId +
  // 2, so the menu made with 10000 sends 10000 for "Schacht erzeugen" and 10002 for "Haltung
  // erzeugen".
  TestContext(bool object, uint32_t firstId) {
    mfc::CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(win::MF_STRING, firstId, L"Schacht erzeugen");
    popup.AppendMenu(win::MF_SEPARATOR);
    popup.AppendMenu(win::MF_STRING, firstId + 2, L"Haltung erzeugen");
    if (object) {
      root_.CreatePopupMenu();
      // Detach gives up the handle before the local popup goes out of scope, so that the menu
      // outlives the constructor as part of root_, which is a member.
      root_.AppendMenu(win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(popup.Detach()), L"qor-Kanalplanung");
    } else {
      root_.Attach(popup.Detach());
    }
    menu_ = root_.GetSafeHmenu();
  }
  // The caller gets the address of menu_, not the handle itself, so the handle has to sit in a
  // member that lives as long as the context. The asked classes pile up over all calls, while
  // askedIds keeps only the count of the latest one.
  void* getMenuContext(const AcRxClass* classType, const AcDbObjectIdArray& ids) override {
    asked.push_back(classType);
    askedIds = ids.length();
    return &menu_;
  }
  void onCommand(uint32_t id) override { commands.push_back(id); }
  void OnUpdateMenu() override { ++updates; }

  std::vector<const AcRxClass*> asked;
  int askedIds = 0;
  std::vector<uint32_t> commands;
  int updates = 0;

 private:
  mfc::CMenu root_;
  win::HMENU menu_ = nullptr;
};

class ContextMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    document = AcApDocManager::instance().newDocument();
    AcApDocManager::instance().activateDocument(document);
  }
  // Both contexts are members of the fixture and die after this, so they must leave the host's
  // lists first. The removals also run for tests that registered nothing, where they just return
  // false. Only the line class is covered: a test that registers objectMenu for another class has
  // to remove that entry itself.
  void TearDown() override {
    acedRemoveDefaultContextMenu(&globalMenu);
    acedRemoveObjectContextMenu(AcDbLine::desc(), &objectMenu);
    AcApDocManager::instance().closeDocument(document);
  }
  // Appends the entity to model space and closes both it and the space again, so that the returned
  // id can be selected or opened later. The caller passes a new entity and must not delete it,
  // since the database owns it once it is appended.
  AcDbObjectId addEntity(AcDbEntity* entity) {
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId spaceId;
    AcDbBlockTable* blocks = nullptr;
    acdbOpenObject(blocks, document->database()->blockTableId(), kForRead);
    blocks->getAt(ACDB_MODEL_SPACE, spaceId);
    blocks->close();
    acdbOpenObject(space, spaceId, kForWrite);
    AcDbObjectId id;
    space->appendAcDbEntity(id, entity);
    entity->close();
    space->close();
    return id;
  }

  AcApDocument* document = nullptr;
  // The two id ranges lie 100 apart, so a recorded command id tells which of the menus was picked.
  TestContext globalMenu{false, 10000}, objectMenu{true, 10100};
  const int appId = 0;
};

TEST_F(ContextMenus, HostHoldsEachMenuOnce) {
  // The counts are taken first and compared as differences, so the test does not depend on what
  // the host already holds.
  const size_t defaults = acadDefaultContextMenuCount(), objects = acadObjectContextMenuCount();
  EXPECT_TRUE(acedAddDefaultContextMenu(&globalMenu, &appId, L"qor-Kanalplanung"));
  EXPECT_FALSE(acedAddDefaultContextMenu(&globalMenu, &appId, L"qor-Kanalplanung")) << "held already";
  EXPECT_FALSE(acedAddDefaultContextMenu(nullptr, &appId, L"x"));
  EXPECT_TRUE(acedAddObjectContextMenu(AcDbLine::desc(), &objectMenu, &appId));
  EXPECT_FALSE(acedAddObjectContextMenu(AcDbLine::desc(), &objectMenu, &appId));
  // An object menu is held per pair of class and context: the same context under lines and circles
  // makes two entries, hence objects + 2 below.
  EXPECT_TRUE(acedAddObjectContextMenu(AcDbCircle::desc(), &objectMenu, &appId)) << "another class";
  EXPECT_FALSE(acedAddObjectContextMenu(nullptr, &objectMenu, &appId));
  EXPECT_EQ(acadDefaultContextMenuCount(), defaults + 1);
  EXPECT_EQ(acadObjectContextMenuCount(), objects + 2);

  EXPECT_TRUE(acedRemoveObjectContextMenu(AcDbCircle::desc(), &objectMenu));
  EXPECT_FALSE(acedRemoveObjectContextMenu(AcDbCircle::desc(), &objectMenu)) << "not held";
  EXPECT_TRUE(acedRemoveDefaultContextMenu(&globalMenu));
  EXPECT_FALSE(acedRemoveDefaultContextMenu(&globalMenu));
  EXPECT_FALSE(acedRemoveDefaultContextMenu(&objectMenu)) << "an object menu is no default menu";
}

TEST_F(ContextMenus, OperatorSeesDefaultMenusWithoutSelectionAndObjectMenusOfTheSelectedClasses) {
  acedAddDefaultContextMenu(&globalMenu, &appId, L"qor-Kanalplanung");
  acedAddObjectContextMenu(AcDbLine::desc(), &objectMenu, &appId);
  const std::vector<std::wstring> defaultView = {L"qor-Kanalplanung >", L"  Schacht erzeugen", L"  ----",
                                                 L"  Haltung erzeugen"};
  EXPECT_EQ(acadDescribeContextMenus(), defaultView);
  ASSERT_EQ(globalMenu.asked.size(), 1u);
  EXPECT_EQ(globalMenu.asked[0], nullptr) << "a default menu is asked without class";

  const AcDbObjectId circle = addEntity(new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1));
  detail::setPickFirst(document, {circle});
  EXPECT_TRUE(acadDescribeContextMenus().empty()) << "no object menu for circles";
  const AcDbObjectId line = addEntity(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  // One selected line is enough to bring up its menu, although the circle has none. The context is
  // asked with the line class but is handed the whole selection, so it counts two ids.
  detail::setPickFirst(document, {circle, line});
  EXPECT_EQ(acadDescribeContextMenus(), defaultView) << "the object menu's one item is the module pop-up";
  EXPECT_EQ(objectMenu.asked.back(), AcDbLine::desc());
  EXPECT_EQ(objectMenu.askedIds, 2);
}

TEST_F(ContextMenus, PickSendsTheItemsIdOnce) {
  acedAddDefaultContextMenu(&globalMenu, &appId, L"qor-Kanalplanung");
  // A path must start at the module pop-up and end exactly on a command. Stopping at the pop-up,
  // leaving it out, naming the separator, going on below a command and an empty path all pick
  // nothing.
  struct Case {
    std::vector<std::wstring> path;
    bool picked;
  } cases[] = {
      {{L"qor-Kanalplanung", L"Haltung erzeugen"}, true},
      {{L"qor-Kanalplanung", L"Schacht erzeugen"}, true},
      {{L"qor-Kanalplanung"}, false},
      {{L"Schacht erzeugen"}, false},
      {{L"qor-Kanalplanung", L"----"}, false},
      {{L"qor-Kanalplanung", L"Schacht erzeugen", L"mehr"}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(acadPickContextMenu(c.path), c.picked) << c.path.size();
  EXPECT_EQ(globalMenu.commands, (std::vector<uint32_t>{10002, 10000}));
  // One update for each of the two successful picks; the five refused paths cause neither an
  // update nor a command.
  EXPECT_EQ(globalMenu.updates, 2);

  acedAddObjectContextMenu(AcDbLine::desc(), &objectMenu, &appId);
  detail::setPickFirst(document, {addEntity(new AcDbLine({0, 0, 0}, {1, 0, 0}))});
  EXPECT_TRUE(acadPickContextMenu({L"qor-Kanalplanung", L"Schacht erzeugen"}));
  EXPECT_EQ(objectMenu.commands, std::vector<uint32_t>{10100});
  EXPECT_EQ(globalMenu.commands.size(), 2u) << "the default menu is not shown with a selection";
}

}  // namespace

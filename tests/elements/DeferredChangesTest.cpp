// The deferred change lists: what the database reactor lists, each entry once,
// what the flushes redraw, re-evaluate and report, and that entries of one
// drawing outlive the flush of another but not the unload of their own.
#include "elements/DeferredChanges.h"

#include <algorithm>
#include <random>

#include "app/DatabaseReactor.h"
#include "app/EditorReactor.h"
#include "shell/PendingHatches.h"
#include "elements/ElementFixture.h"
#include "elements/Text.h"
#include "elements/TextLeader.h"
#include "elements/TextParams.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace acad;

// Gives the comparisons with Ids() a named empty array; being static, it can be returned by
// reference.
const AcDbObjectIdArray& none() {
  static const AcDbObjectIdArray empty;
  return empty;
}

// The change lists are global and outlive a test, so they are emptied on both sides of each one.
// Only the database reactor is attached; the editor reactor gets its event by a direct call.
class DeferredChanges : public qortest::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    // Comes after the base has made the document and before the reactor is attached, so each test
    // starts from empty lists.
    clearLists();
    db->addReactor(&reactor);
  }
  void TearDown() override {
    // Goes through all open documents because a test may attach the reactor to a second drawing.
    // The reactor is a member of the fixture, and a database must not keep a pointer to it once
    // the fixture is gone.
    for (AcApDocument* open : acDocManagerPtr()->documents())
      if (open->database()) open->database()->removeReactor(&reactor);
    clearLists();
    ElementTest::TearDown();
  }
  static void clearLists() {
    _ModelExternalChanges().Clear();
    _ModelJigChanges().Clear();
    _ModelTextLeaderChanges().Clear();
    // The hatches are a plain array of ids without a database beside them, so this list is emptied
    // differently from the other three.
    _ModelChangedHatches().setLogicalLength(0);
  }
  // A module's text with its banner shown: "qor" extended data and a leader.
  AcDbObjectId bannerText() {
    TTextParams params{};
    params.height = 2.5;
    params.charWidth = 2.5 * 0.667;
    params.vertAlign = 3;
    const AcDbObjectId text =
        _ObjectStoText(kOwner, document, L"Flur 3", {10, 10, 0}, {1, 0, 0}, {0, 0, 1}, {}, params, nullptr);
    EXPECT_TRUE(_ObjectSetTextBannerPos(document, text, {0, 0, 0}, true));
    // Drops whatever building the text has listed, so that a test sees the entries of its own
    // edits only.
    _ModelTextLeaderChanges().Clear();
    return text;
  }
  // T cannot be deduced from a lambda passed as std::function, so callers name the class, as in
  // change<AcDbMText>. A failed open leaves this function only: the edit is skipped and the test
  // runs on with the failure recorded.
  template <class T>
  static void change(AcDbObjectId id, const std::function<void(T&)>& edit) {
    T* object = nullptr;
    // The last argument opens erased objects too, without which the un-erase test could not reach
    // its entity.
    ASSERT_EQ(acdbOpenObject(object, id, kForWrite, true), eOk);
    edit(*object);
    object->close();
  }
  static void move(AcDbObjectId text, double x) {
    change<AcDbMText>(text, [&](AcDbMText& t) { t.setLocation({x, 10, 0}); });
  }
  AcDbObjectId line(const AcGePoint3d& to = {5, 5, 0}) { return add(new AcDbLine({0, 0, 0}, to)); }

  qorDatabaseReactor reactor;
  qorEditorReactor editor;
};

TEST_F(DeferredChanges, TextMovedManyTimesIsListedOnceAndItsLeaderFollowsAtCommandEnd) {
  const AcDbObjectId text = bannerText();
  // Three separate open and close cycles, each a change of its own to the reactor, must still
  // leave a single entry.
  for (double x : {20.0, 30.0, 40.0}) move(text, x);
  EXPECT_EQ(_ModelTextLeaderChanges().Ids(db), AcDbObjectIdArray({text}));

  clearPrinted();
  // Called by hand in place of the host. It flushes the text leader list, and the number in the
  // message is that of the updated leaders: 1, not the 3 moves.
  editor.commandEnded(L"MOVE");
  EXPECT_NE(printed().find(L"Es wurden <1> Textfahnen aktualisiert!"), std::wstring::npos) << printed();
  EXPECT_TRUE(_ModelTextLeaderChanges().IsEmpty());
  EXPECT_EQ(openCount(), 0);
}

// Each case takes away one condition for listing: a visible text, qor data on it, or a leader
// system other than 0.
TEST_F(DeferredChanges, TextsThatNeedNoLeaderUpdateAreNotListed) {
  const struct {
    const char* why;
    // Run inside the loop rather than when the table is built, because the last case switches off
    // the leader system for the whole drawing and would spoil the cases before it.
    std::function<AcDbObjectId()> make;
  } cases[] = {
      {"invisible",
       [&] {
         const AcDbObjectId text = bannerText();
         change<AcDbMText>(text, [](AcDbMText& t) { t.setVisibility(kInvisible); });
         return text;
       }},
      {"no qor data",
       [&] {
         auto* text = new AcDbMText;
         text->setContents(L"plain");
         return add(text);
       }},
      {"leader system 0",
       [&] {
         const AcDbObjectId text = bannerText();
         data()->SetLeaderSys(0, false);
         return text;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const AcDbObjectId text = c.make();
    // Making the text may itself list it, as the change of visibility happens with the reactor
    // attached; only the move below is to be judged.
    _ModelTextLeaderChanges().Clear();
    move(text, 50);
    EXPECT_FALSE(_ModelTextLeaderChanges().Contains(db, text));
  }
}

TEST_F(DeferredChanges, EmptyFlushesReportOnlyTheRedrawCount) {
  clearPrinted();
  _ModelFlushChangesTextLeader(db, true);
  _ModelFlushChangesHatch(db, true);
  // Checked before the external flush, whose report begins with the same words and appears even
  // for a count of 0.
  EXPECT_EQ(printed().find(L"Es wurden"), std::wstring::npos) << printed();
  _ModelFlushChangesExternal(db, true);
  EXPECT_NE(printed().find(L"Es wurden <0> externe Entites neu gezeichnet!"), std::wstring::npos) << printed();
}

TEST_F(DeferredChanges, ErasingAndUnerasingTakeTheEntityOffTheEntityLists) {
  for (bool erasing : {true, false}) {
    SCOPED_TRACE(erasing ? "erase" : "un-erase");
    const AcDbObjectId entity = line();
    // Has to precede the filling of the lists, since erasing would take the entity off them again
    // and leave nothing for the un-erase to prove.
    if (!erasing) change<AcDbEntity>(entity, [](AcDbEntity& e) { e.erase(); });
    for (qorDeferredList* list : {&_ModelExternalChanges(), &_ModelJigChanges(), &_ModelTextLeaderChanges()})
      list->Add(db, entity);
    _ModelNoteChangedHatch(entity);
    // Passing false un-erases.
    change<AcDbEntity>(entity, [&](AcDbEntity& e) { e.erase(erasing); });
    for (qorDeferredList* list : {&_ModelExternalChanges(), &_ModelJigChanges(), &_ModelTextLeaderChanges()})
      EXPECT_FALSE(list->Contains(db, entity));
    EXPECT_TRUE(_ModelChangedHatches().contains(entity)) << "the hatch list is not touched";
    // The hatch entry has survived, so it is removed by hand before the second pass.
    clearLists();
  }
}

// The external list takes changes made to a drawing that is not the current one. Entries are kept
// per database, and a flush handles those of the database it is given.
TEST_F(DeferredChanges, EntityChangedInAnotherDrawingIsRedrawnByThatDrawingsFlushOnly) {
  AcApDocument* first = document;
  const AcDbObjectId here = line();
  AcApDocument* second = acDocManagerPtr()->newDocument();
  AcDbDatabase* other = second->database();
  // SetUp attached the reactor to the first drawing only; without this the change in the second
  // would go unnoticed.
  other->addReactor(&reactor);
  AcDbObjectId there;
  {
    // The fixture's add() appends to the model space of db, so the line for the second drawing is
    // appended by hand.
    AcDbBlockTable* blocks = nullptr;
    ASSERT_EQ(acdbOpenObject(blocks, other->blockTableId(), kForRead), eOk);
    AcDbObjectId model;
    blocks->getAt(ACDB_MODEL_SPACE, model);
    blocks->close();
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, model, kForWrite), eOk);
    auto* entity = new AcDbLine({0, 0, 0}, {1, 1, 0});
    space->appendAcDbEntity(there, entity);
    entity->close();
    space->close();
  }
  // With the first drawing current, the two edits below differ only in which drawing they touch.
  ASSERT_EQ(acDocManagerPtr()->setCurDocument(first), eOk);
  change<AcDbLine>(there, [](AcDbLine& l) { l.setEndPoint({2, 2, 0}); });
  change<AcDbLine>(here, [](AcDbLine& l) { l.setEndPoint({2, 2, 0}); });
  EXPECT_EQ(_ModelExternalChanges().Ids(other), AcDbObjectIdArray({there}));
  EXPECT_EQ(_ModelExternalChanges().Ids(db), none()) << "changes in the current drawing wait for nothing";

  // A flush of the first drawing, which has no entry, must leave the other drawing's entry in
  // place.
  _ModelFlushChangesExternal(db, false);
  EXPECT_EQ(_ModelExternalChanges().Ids(other), AcDbObjectIdArray({there}));

  ASSERT_EQ(acDocManagerPtr()->setCurDocument(second), eOk);
  clearPrinted();
  _ModelFlushChangesExternal(other, true);
  EXPECT_NE(printed().find(L"Es wurden <1> externe Entites neu gezeichnet!"), std::wstring::npos) << printed();
  EXPECT_TRUE(_ModelExternalChanges().IsEmpty());
  EXPECT_EQ(openCount(), 0);
}

// The count covers the redraws the flush causes itself. An entity that is open with a pending
// graphics change is not counted, yet its entry is removed.
TEST_F(DeferredChanges, EntityWhoseGraphicsAreMarkedAlreadyIsNotCountedButLeaves) {
  const AcDbObjectId entity = line();
  // Added by hand, because the reactor lists no change made in the current drawing here.
  _ModelExternalChanges().Add(db, entity);
  // Held through the shared-open list across the flush, so that the flush meets the entity while
  // it is still open and modified.
  TAcadOpenObj* held = _OpenAcDbObject(db, entity, kForWrite, L"test");
  ASSERT_NE(held, nullptr);
  static_cast<AcDbLine*>(held->Object)->setEndPoint({7, 7, 0});
  clearPrinted();
  _ModelFlushChangesExternal(db, true);
  EXPECT_NE(printed().find(L"<0>"), std::wstring::npos) << printed();
  EXPECT_TRUE(_ModelExternalChanges().IsEmpty());
  _CloseAcDbObject(&held, true, L"test");
  EXPECT_EQ(openCount(), 0);
}

// No drag runs here, so the reactor lists nothing for the jig; what a drag
// listed is redrawn by the jig's flush with its own count.
TEST_F(DeferredChanges, JigListFillsOnlyDuringADragAndReportsItsRedraws) {
  const AcDbObjectId entity = line();
  change<AcDbLine>(entity, [](AcDbLine& l) { l.setEndPoint({3, 3, 0}); });
  EXPECT_TRUE(_ModelJigChanges().IsEmpty());
  // Stands in for the entry a drag would have made.
  _ModelJigChanges().Add(db, entity);
  clearPrinted();
  _ModelFlushChangesJig(db, true);
  EXPECT_NE(printed().find(L"Es wurden <1> Entites nach dem Tippen neu gezeichnet!"), std::wstring::npos) << printed();
  EXPECT_TRUE(_ModelJigChanges().IsEmpty());
  EXPECT_EQ(openCount(), 0);
}

// The same id is listed under both databases, which the list accepts as two entries since its key
// is the pair. Dropping the first drawing must remove one of the two and spare the other.
TEST_F(DeferredChanges, UnloadedDrawingLeavesNoEntryBehind) {
  const AcDbObjectId entity = line();
  AcApDocument* second = acDocManagerPtr()->newDocument();
  for (qorDeferredList* list : {&_ModelExternalChanges(), &_ModelJigChanges(), &_ModelTextLeaderChanges()}) {
    list->Add(db, entity);
    list->Add(second->database(), entity);
  }
  _ModelNoteChangedHatch(entity);
  _ModelDropDeferredChanges(db);
  for (qorDeferredList* list : {&_ModelExternalChanges(), &_ModelJigChanges(), &_ModelTextLeaderChanges()}) {
    EXPECT_EQ(list->Ids(db), none());
    EXPECT_EQ(list->Count(), 1) << "the other drawing's entry stays";
  }
  // The hatch was noted by its id alone and lies in the dropped drawing, so it goes too, whereas
  // erasing an entity leaves this list as it is.
  EXPECT_TRUE(_ModelChangedHatches().isEmpty());
}

TEST(DeferredList, KeepsOrderAndOneEntryPerPairThroughRemovals) {
  qorDeferredList list;
  // Made-up addresses with no database behind them: the list may compare these pointers but must
  // not dereference them.
  auto* a = reinterpret_cast<AcDbDatabase*>(0x10);
  auto* b = reinterpret_cast<AcDbDatabase*>(0x20);
  std::vector<AcDbObjectId> ids;
  for (int i = 1; i <= 100; ++i) ids.push_back(AcDbObjectId::fromOldId(i));
  for (AcDbObjectId id : ids) EXPECT_TRUE(list.Add(a, id));
  EXPECT_FALSE(list.Add(a, ids[5]));
  EXPECT_TRUE(list.Add(b, ids[5])) << "the same id in another drawing is another entry";
  // Removes the 50 entries at even indexes; ids[5] has an odd index and stays in both drawings.
  for (size_t i = 0; i < ids.size(); i += 2) EXPECT_TRUE(list.Remove(a, ids[i]));
  EXPECT_FALSE(list.Remove(a, ids[0]));
  EXPECT_TRUE(list.Add(a, ids[0])) << "appended at the end again";
  AcDbObjectIdArray expected;
  for (size_t i = 1; i < ids.size(); i += 2) expected.append(ids[i]);
  expected.append(ids[0]);
  EXPECT_EQ(list.Ids(a), expected);
  // 50 odd entries and the re-added ids[0] make 51 for a, and the single entry of b makes 52.
  EXPECT_EQ(list.Count(), 52);
}

// Many adds and removes in two drawings against a plain model of the list:
// the index must find every entry again after the slots before it were
// removed and the entries were compacted.
TEST(DeferredList, AgreesWithAPlainListThroughRandomAddsAndRemoves) {
  qorDeferredList list;
  AcDbDatabase* const databases[] = {reinterpret_cast<AcDbDatabase*>(0x10), reinterpret_cast<AcDbDatabase*>(0x20)};
  std::vector<std::pair<AcDbDatabase*, AcDbObjectId>> model;
  // A fixed seed gives the same sequence on every run, so a failing step can be reproduced.
  std::mt19937 random(37);
  for (int step = 0; step < 20000; ++step) {
    AcDbDatabase* database = databases[random() % 2];
    // 500 ids in two drawings allow at most 1000 different pairs, so 20000 steps hit listed and
    // unlisted pairs many times over.
    const AcDbObjectId id = AcDbObjectId::fromOldId(1 + random() % 500);
    const auto at = std::find(model.begin(), model.end(), std::make_pair(database, id));
    const bool listed = at != model.end();
    // Stops at the first disagreement, because the list and the model would drift apart from there
    // and later messages would mislead.
    ASSERT_EQ(list.Contains(database, id), listed) << "step " << step;
    // Removes in about one step of three, so the list tends to grow and gaps arise between entries
    // that stay.
    if (random() % 3 == 0) {
      ASSERT_EQ(list.Remove(database, id), listed) << "step " << step;
      if (listed) model.erase(at);
    } else {
      ASSERT_EQ(list.Add(database, id), !listed) << "step " << step;
      if (!listed) model.emplace_back(database, id);
    }
    // Runs at steps 999, 1999 and so on up to 19999, the last one. The second drawing is therefore
    // empty in the final comparison, and the count is that of the first.
    if (step % 1000 == 999) {
      list.RemoveDatabase(databases[1]);
      std::erase_if(model, [&](const auto& entry) { return entry.first == databases[1]; });
    }
  }
  ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
  for (AcDbDatabase* database : databases) {
    AcDbObjectIdArray expected;
    for (const auto& [owner, id] : model)
      if (owner == database) expected.append(id);
    EXPECT_EQ(list.Ids(database), expected);
  }
  EXPECT_FALSE(list.Add(nullptr, AcDbObjectId::fromOldId(1))) << "a null database is no entry";
}

}  // namespace

// The program selection set: its update brackets over the host's pick-first
// set, the services by object id and by entity name, and an unmatched end,
// which must not leave the brackets of later services broken.
#include "interaction/ProgramSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "elements/ElementFixture.h"
#include "platform/acad/SelectionSets.h"

namespace {

using acad::AcDbObjectId;

class ProgramSelection : public qortest::ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    for (int i = 0; i < 14; ++i) ids.push_back(add(new acad::AcDbLine({double(i), 0, 0}, {double(i), 1, 0})));
    openSets = acad::acadOpenSelectionSets();
  }
  void TearDown() override {
    _SelectionClearAll(db);
    ElementTest::TearDown();
  }
  void pickFirst(std::vector<AcDbObjectId> members) { acad::detail::setPickFirst(document, members); }
  std::vector<AcDbObjectId> firstSet() const { return document->pickFirst(); }
  static std::vector<AcDbObjectId> sorted(std::vector<AcDbObjectId> v) {
    std::sort(v.begin(), v.end(), [](AcDbObjectId a, AcDbObjectId b) { return a.asOldId() < b.asOldId(); });
    return v;
  }
  std::vector<AcDbObjectId> ids;
  int openSets = 0;
};

// Each case runs with ids 0 and 1 selected before; the pick-first set is
// compared after every step and the host's open sets at the end.
TEST_F(ProgramSelection, BracketsApplyTheSetOnceAtTheOutermostEnd) {
  struct Step {
    std::function<void()> run;
    // Indices of the expected pick-first set after the step.
    std::vector<int> after;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const auto begin = [this] { EXPECT_TRUE(_SelectionBeginUpdate(db)); };
  const auto end = [this] { EXPECT_TRUE(_SelectionEndUpdate(db)); };
  const auto addTen = [this] {
    for (int i = 2; i < 12; ++i) _SelectionAddObj(db, ids[i]);
  };
  const std::vector<int> old = {0, 1};
  const std::vector<int> twelve = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const Case cases[] = {
      {"two nested pairs around ten adds", {{begin, old}, {begin, old}, {addTen, old}, {end, old}, {end, twelve}}},
      {"adding a member changes nothing", {{begin, old}, {[this] { _SelectionAddObj(db, ids[0]); }, old}, {end, old}}},
      {"removing what is no member changes nothing", {{[this] { _SelectionRemoveObj(db, ids[5]); }, old}}},
      {"a clear inside a bracket, then one add",
       {{begin, old},
        {[this] { _SelectionClearAll(db); }, {}},
        {[this] { _SelectionAddObj(db, ids[7]); }, {}},
        {end, {7}}}},
      {"a clear inside a bracket alone", {{begin, old}, {[this] { _SelectionClearAll(db); }, {}}, {end, {}}}},
      {"the services without a bracket",
       {{[this] { _SelectionAddObj(db, ids[3]); }, {0, 1, 3}}, {[this] { _SelectionRemoveObj(db, ids[0]); }, {1, 3}}}},
      {"by entity name",
       {{[this] {
           acad::ads_name name{};
           ASSERT_TRUE(_Get_ads_name(name, ids[4]));
           EXPECT_FALSE(_SelectionHasObj(db, name));
           _SelectionAddObj(db, name);
           EXPECT_TRUE(_SelectionHasObj(db, name));
           EXPECT_TRUE(_SelectionHasObj(db, ids[4]));
         },
         {0, 1, 4}},
        {[this] {
           acad::ads_name name{};
           ASSERT_TRUE(_Get_ads_name(name, ids[0]));
           _SelectionRemoveObj(db, name);
         },
         {1, 4}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pickFirst({ids[0], ids[1]});
    for (size_t s = 0; s < c.steps.size(); ++s) {
      SCOPED_TRACE(s);
      c.steps[s].run();
      std::vector<AcDbObjectId> expected;
      for (int i : c.steps[s].after) expected.push_back(ids[i]);
      EXPECT_EQ(sorted(firstSet()), sorted(expected));
    }
    EXPECT_EQ(acad::acadOpenSelectionSets(), openSets) << "every outermost end frees its set";
  }
  EXPECT_TRUE(printed().empty()) << printed();
}

// A clear empties the document's pick list too: the program selection that a
// module handed over must not come back after it was cleared.
TEST_F(ProgramSelection, AClearEmptiesTheDocumentsPickList) {
  CDocData* data = qorDataManager::GetDocDataByDb(db);
  ASSERT_NE(data, nullptr);
  pickFirst({ids[0], ids[1]});
  acad::AcDbObjectIdArray picked;
  picked.append(ids[0]);
  picked.append(ids[1]);
  data->SetPickList(picked);
  ASSERT_EQ(data->GetPickList().length(), 2);
  _SelectionClearAll(db);
  EXPECT_TRUE(data->GetPickList().isEmpty());
  EXPECT_TRUE(firstSet().empty());
  EXPECT_EQ(_SelectionCount(), 0);
}

// An end with no bracket open does nothing and answers false; the services'
// own brackets still load and apply the set afterwards.
TEST_F(ProgramSelection, AnUnmatchedEndLeavesTheBracketsWorking) {
  pickFirst({ids[0]});
  EXPECT_FALSE(_SelectionEndUpdate(db));
  EXPECT_FALSE(_SelectionEndUpdate(db));
  EXPECT_EQ(_SelectionCount(), 1) << "the next service loads the pick-first set";
  _SelectionAddObj(db, ids[2]);
  EXPECT_EQ(sorted(firstSet()), sorted({ids[0], ids[2]})) << "and its own end applies the change";
  pickFirst({ids[5], ids[6]});
  acad::AcDbObjectIdArray listed;
  _SelectionListGet(listed, db);
  EXPECT_EQ(listed.length(), 2) << "nothing stale is read";
  EXPECT_TRUE(_SelectionBeginUpdate(db));
  EXPECT_TRUE(_SelectionEndUpdate(db));
  EXPECT_FALSE(_SelectionEndUpdate(db));
  EXPECT_EQ(acad::acadOpenSelectionSets(), openSets);
}

TEST_F(ProgramSelection, NamesOfIdsTheHostDoesNotKnow) {
  acad::ads_name name{};
  EXPECT_FALSE(_Get_ads_name(name, AcDbObjectId()));
  EXPECT_TRUE(printed().empty()) << "a null id is silent";
  _SelectionAddObj(db, AcDbObjectId());
  EXPECT_EQ(_SelectionCount(), 0);
  EXPECT_FALSE(_SelectionHasObj(db, AcDbObjectId()));
}

}  // namespace

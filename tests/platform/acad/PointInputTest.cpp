// Point prompts with their scripted answers and the input-point filter,
// keywords and the input text, coordinate transformation, the variables of the
// editor's input and the posted cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/acad/CommandStack.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/EditorInput.h"
#include "platform/acad/InputPoints.h"
#include "tests/platform/acad/InputFixture.h"

namespace {

using namespace acad;

struct Recording : AcEdInputPointFilter {
  ErrorStatus processInputPoint(const AcEdInputPoint& input, AcEdInputPointFilterResult& output) override {
    points.push_back(input.computedPoint());
    picked += input.pickedEntities().length();
    if (snapToGrid) output.setNewPoint({std::round(input.computedPoint().x), std::round(input.computedPoint().y), 0});
    if (postCancel) acedPostCommand(L"CANCELCMD");
    return eOk;
  }
  std::vector<AcGePoint3d> points;
  int picked = 0;
  bool snapToGrid = false, postCancel = false;
};

class PointInput : public acadtest::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    manager = document->inputPointManager();
    manager->registerPointFilter(&filter);
  }
  void TearDown() override {
    manager->revokePointFilter();
    InputTest::TearDown();
  }
  AcEdInputPointManager* manager = nullptr;
  Recording filter;
};

TEST_F(PointInput, PointPromptTakesClicksMovesKeywordsAndNone) {
  add(new AcDbLine({0, 0, 0}, {10, 0, 0}));
  struct Case {
    const char* what;
    std::vector<const wchar_t*> answers;  // null: none
    int flags;
    int status;
    AcGePoint3d point;
    size_t filterHeard;
  } cases[] = {
      {"a click", {L"3,4"}, 0, RTNORM, {3, 4, 0}, 1},
      {"a 3D click", {L"3, 4, 5"}, 0, RTNORM, {3, 4, 5}, 1},
      {"moves, then a click", {L"move 1,1", L"move 2,2,2", L"6,1"}, 0, RTNORM, {6, 1, 0}, 3},
      {"malformed, asked again", {L"a,b", L"1", L"1,2,3,4", L"7,7"}, 0, RTNORM, {7, 7, 0}, 1},
      {"a keyword", {L"ende"}, 0, RTKWORD, {}, 0},
      {"none", {nullptr}, 0, RTNONE, {}, 0},
      {"none refused", {nullptr, L"2,2"}, RSG_NONULL, RTNORM, {2, 2, 0}, 1},
      {"no answer", {}, 0, RTCAN, {}, 0},
  };
  manager->turnOnForcedPick();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    filter.points.clear();
    for (const wchar_t* a : c.answers) {
      if (a) answer(a);
      else ScriptedInput::instance().push(ScriptedInput::Kind::kNone);
    }
    acedInitGet(c.flags, L"Ende _ End");
    ads_point result = {-1, -1, -1};
    EXPECT_EQ(acedGetPoint(nullptr, L"\nPunkt: ", result), c.status);
    if (c.status == RTNORM) {
      EXPECT_TRUE(AcGePoint3d(result[0], result[1], result[2]).isEqualTo(c.point));
    }
    EXPECT_EQ(filter.points.size(), c.filterHeard);
  }
  EXPECT_GT(filter.picked, 0) << "the filter hears the entities under the aperture";
  manager->turnOffForcedPick();

  wchar_t keyword[16];
  ASSERT_EQ(acedGetInput(keyword, 16), RTNORM);
  EXPECT_EQ(std::wstring(keyword), L"End") << "the global word of the keyword";

  filter.snapToGrid = true;
  const ads_point base = {0, 0, 0};
  answer(L"2.4,3.6");
  ads_point result;
  ASSERT_EQ(acedGetPoint(base, L"\nNächster Punkt: ", result), RTNORM);
  EXPECT_EQ(result[0], 2);
  EXPECT_EQ(result[1], 4) << "the filter's point is the answer";
}

TEST_F(PointInput, InputTextAbove131CharactersIsRefused) {
  for (const size_t length : {131u, 132u}) {
    const std::wstring word(length, L'K');
    acedInitGet(0, word.c_str());
    answer(word.c_str());
    ads_point result;
    ASSERT_EQ(acedGetPoint(nullptr, L"\nPunkt: ", result), RTKWORD);
    wchar_t text[300];
    EXPECT_EQ(acedGetInput(text, 300), length <= 131 ? RTNORM : RTERROR) << length;
  }
}

TEST_F(PointInput, TransformationsOfTheWorldUserAndDisplaySystems) {
  const ads_point point = {1, 2, 3};
  resbuf world, user, display, extrusion;
  world.restype = user.restype = display.restype = RTSHORT;
  world.resval.rint = kWorld;
  user.resval.rint = kUserCs;
  display.resval.rint = kDisplay;
  extrusion.restype = RT3DPOINT;
  for (const resbuf* from : {&world, &user, &display})
    for (const resbuf* to : {&world, &user, &display}) {
      ads_point result = {0, 0, 0};
      ASSERT_EQ(acedTrans(point, from, to, 0, result), RTNORM);
      EXPECT_TRUE(result[0] == 1 && result[1] == 2 && result[2] == 3);
    }
  ads_point result;
  EXPECT_EQ(acedTrans(point, &world, &extrusion, 0, result), RTERROR) << "object coordinates are not kept";
  EXPECT_EQ(acedTrans(point, nullptr, &world, 0, result), RTERROR);
}

TEST_F(PointInput, VariablesOfTheInput) {
  struct Case {
    const wchar_t* name;
    short value;
  } cases[] = {{L"SNAPMODE", 0}, {L"OSMODE", 4133}, {L"SELECTIONCYCLING", 2}, {L"PICKBOX", 3}};
  for (const Case& c : cases) {
    resbuf value;
    ASSERT_EQ(acedGetVar(c.name, &value), RTNORM);
    EXPECT_EQ(value.restype, RTSHORT);
    EXPECT_EQ(value.resval.rint, c.value);
  }
  // The aperture follows PICKBOX.
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {10, 0, 0}));
  const AcGePoint3d near(5, 2, 0);
  ads_name set;
  ASSERT_EQ(acedSSGet(L":E", &near.x, nullptr, nullptr, set), RTNORM);
  acedSSFree(set);
  resbuf small;
  small.restype = RTSHORT;
  small.resval.rint = 1;
  ASSERT_EQ(acedSetVar(L"PICKBOX", &small), RTNORM);
  EXPECT_EQ(acedSSGet(L":E", &near.x, nullptr, nullptr, set), RTERROR);
  acedResetSystemVariables();
  EXPECT_TRUE(line.isValid());
}

TEST_F(PointInput, CancelPostedFromTheFilterEndsThePointPrompt) {
  filter.postCancel = true;
  answer(L"move 1,1");
  answer(L"2,2");
  ads_point result;
  EXPECT_EQ(acedGetPoint(nullptr, L"\nPunkt: ", result), RTCAN);
  EXPECT_EQ(ScriptedInput::instance().pending(), 1u) << "the click waits for the next prompt";
  filter.postCancel = false;
  EXPECT_EQ(acedGetPoint(nullptr, L"\nPunkt: ", result), RTNORM) << "the cancel was used up";
}

std::vector<int> codes;
void askShort() {
  short value = 0;
  codes.push_back(acedGetShort(L"\nWert: ", &value));
}
void postsAndQueues() {
  acedPostCommand(L"CANCELCMD");
  AcApDocManager& manager = AcApDocManager::instance();
  manager.sendStringToExecute(manager.curDocument(), L"ASKSHORT 5\n", false, false, false);
}

TEST_F(PointInput, CancelPostedOutsideInputEndsAtTheTopLevel) {
  codes.clear();
  acedRegCmds()->addCommand(L"TESTCANCEL", L"ASKSHORT", L"ASKSHORT", 0, askShort);
  acedRegCmds()->addCommand(L"TESTCANCEL", L"POSTSANDQUEUES", L"POSTSANDQUEUES", 0, postsAndQueues);
  ASSERT_EQ(acedRegCmds()->runCommand(L"POSTSANDQUEUES"), eOk);
  EXPECT_EQ(codes, std::vector<int>{RTNORM}) << "the queued command runs after the cancel was dropped";
  acedRegCmds()->removeGroup(L"TESTCANCEL");
}

}  // namespace

// The drag loop: samples, updates, statuses and the recorded drawing of each
// step, in order, from scripted answers; the posted cancel; the input-point
// filter at every sample; drawables that draw others.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbEntities.h"
#include "platform/acad/InputPoints.h"
#include "platform/acad/Jig.h"
#include "tests/platform/acad/InputFixture.h"

namespace {

using namespace acad;

// Drags a line from the origin to the cursor and logs what the host asks.
class LineJig : public AcEdJig {
 public:
  LineJig() : line_(new AcDbLine({0, 0, 0}, {0, 0, 0})) {}
  DragStatus sampler() override {
    if (answer != kNormal) return answer;
    AcGePoint3d point;
    DragStatus status = withBase ? acquirePoint(point, {0, 0, 0}) : acquirePoint(point);
    if (status == kNormal && point.isEqualTo(end_)) status = kNoChange;
    log.push_back(L"sample " + std::to_wstring(static_cast<int>(point.x)) + L" " + std::to_wstring(status));
    if (status == kNormal) end_ = point;
    if (postInSampler) acedPostCommand(L"CANCELCMD");
    return status;
  }
  bool update() override {
    line_->setEndPoint(end_);
    log.push_back(L"update");
    if (postInUpdate) acedPostCommand(L"CANCELCMD");
    return true;
  }
  AcDbEntity* entity() const override { return line_.get(); }

  std::vector<std::wstring> log;
  DragStatus answer = kNormal;  // what the sampler answers without asking
  bool withBase = false, postInSampler = false, postInUpdate = false;

 private:
  std::unique_ptr<AcDbLine> line_;
  AcGePoint3d end_;
};

using Steps = std::vector<std::vector<AcGiDrawnEntity>>;

// The x of the line's end in each recorded drawing.
std::vector<double> lineEnds() {
  std::vector<double> ends;
  for (const auto& step : AcEdJig::lastDragDrawings()) {
    EXPECT_EQ(step.size(), 1u);
    EXPECT_EQ(step[0].className, L"AcDbLine");
    EXPECT_EQ(step[0].points.size(), 2u);
    if (step[0].points.size() == 2) ends.push_back(step[0].points[1].x);
  }
  return ends;
}

using Jig = acadtest::InputTest;

TEST_F(Jig, ScriptedDragGivesSamplesUpdatesStatusesAndDrawingsInOrder) {
  LineJig jig;
  jig.setDispPrompt(L"\nEndpunkt %ls: ", L"[Ende]");
  jig.setKeywordList(L"Ende _ End");
  jig.setUserInputControls(AcEdJig::UserInputControls(AcEdJig::kDontUpdateLastPoint | AcEdJig::kAccept3dCoordinates));
  jig.setSpecialCursorType(AcEdJig::kEntitySelect);
  for (const wchar_t* a : {L"move 1,1", L"move 2,2", L"move 2,2", L"Ende", L"5,5"}) answer(a);
  EXPECT_EQ(jig.drag(), AcEdJig::kKW1);
  EXPECT_EQ(jig.log, (std::vector<std::wstring>{L"sample 1 0", L"update", L"sample 2 0", L"update", L"sample 2 -6",
                                                L"sample 0 1"}));
  EXPECT_EQ(lineEnds(), (std::vector<double>{1, 2})) << "one drawing per update";
  ASSERT_EQ(AcEdJig::lastDragExtents().size(), 2u) << "the area of each drawn step";
  EXPECT_TRUE(AcEdJig::lastDragExtents()[1].maxPoint().isEqualTo({2, 2, 0}));
  EXPECT_NE(CommandLine::instance().transcript().rfind(L"\nEndpunkt [Ende]: "), std::wstring::npos);

  jig.log.clear();
  jig.withBase = true;
  EXPECT_EQ(jig.drag(), AcEdJig::kNormal) << "a click";
  EXPECT_EQ(jig.log, (std::vector<std::wstring>{L"sample 5 0", L"update"}));
  EXPECT_EQ(lineEnds(), std::vector<double>{5});
  EXPECT_EQ(jig.userInputControls(), 136);
  EXPECT_EQ(jig.specialCursorType(), 8);
  EXPECT_EQ(std::wstring(jig.keywordList()), L"Ende _ End");
}

TEST_F(Jig, ClickAtTheLastSampleEndsTheDragWithoutUpdate) {
  LineJig jig;
  answer(L"move 3,3");
  answer(L"3,3");
  EXPECT_EQ(jig.drag(), AcEdJig::kNormal) << "the sampler answered no change for the click";
  EXPECT_EQ(jig.log, (std::vector<std::wstring>{L"sample 3 0", L"update", L"sample 3 -6"}));
}

TEST_F(Jig, StatusesOfEmptyCancelledAndOtherInput) {
  struct Case {
    const char* what;
    std::vector<const wchar_t*> answers;  // null: none
    AcEdJig::DragStatus sampler;
    AcEdJig::DragStatus status;
  } cases[] = {
      {"none", {nullptr}, AcEdJig::kNormal, AcEdJig::kNull},
      {"cancel", {}, AcEdJig::kNormal, AcEdJig::kCancel},
      {"malformed, then a keyword", {L"a,b", L"end"}, AcEdJig::kNormal, AcEdJig::kKW1},
      {"the sampler answers other", {L"1,1"}, AcEdJig::kOther, AcEdJig::kOther},
      {"the sampler cancels", {L"1,1"}, AcEdJig::kCancel, AcEdJig::kCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedInput::instance().clear();
    for (const wchar_t* a : c.answers) {
      if (a) answer(a);
      else ScriptedInput::instance().push(ScriptedInput::Kind::kNone);
    }
    LineJig jig;
    jig.setKeywordList(L"Ende _ End");
    jig.answer = c.sampler;
    EXPECT_EQ(jig.drag(), c.status);
  }
}

TEST_F(Jig, CancelPostedFromSamplerOrUpdateEndsTheDrag) {
  for (const bool inUpdate : {false, true}) {
    SCOPED_TRACE(inUpdate ? "update" : "sampler");
    ScriptedInput::instance().clear();
    answer(L"move 1,1");
    answer(L"move 2,2");
    LineJig jig;
    (inUpdate ? jig.postInUpdate : jig.postInSampler) = true;
    EXPECT_EQ(jig.drag(), AcEdJig::kCancel);
    EXPECT_EQ(ScriptedInput::instance().pending(), 1u);
    EXPECT_EQ(jig.log.back(), inUpdate ? L"update" : L"sample 1 0");
  }
}

struct Recording : AcEdInputPointFilter {
  ErrorStatus processInputPoint(const AcEdInputPoint& input, AcEdInputPointFilterResult&) override {
    heard.push_back({input.computedPoint().x, input.pickedEntities().length()});
    return eOk;
  }
  std::vector<std::pair<double, int>> heard;
};

TEST_F(Jig, FilterHearsEverySampleWithTheEntitiesUnderTheAperture) {
  add(new AcDbCircle({10, 0, 0}, 1));
  Recording filter;
  AcEdInputPointManager* manager = document->inputPointManager();
  manager->registerPointFilter(&filter);
  manager->turnOnForcedPick();
  for (const wchar_t* a : {L"move 1,0", L"move 9,0", L"30,0"}) answer(a);
  LineJig jig;
  EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
  EXPECT_EQ(filter.heard, (std::vector<std::pair<double, int>>{{1, 0}, {9, 1}, {30, 0}}));
  manager->turnOffForcedPick();
  manager->revokePointFilter();
}

// An entity that draws the entities it holds, as a drag entity of several
// previews does.
class Previews : public AcDbEntity {
 public:
  std::vector<std::unique_ptr<AcDbEntity>> held;

 protected:
  bool subWorldDraw(AcGiWorldDraw* mode) override {
    for (const auto& entity : held) mode->geometry().draw(entity.get());
    return true;
  }
};

class PreviewJig : public AcEdJig {
 public:
  DragStatus sampler() override {
    AcGePoint3d point;
    return acquirePoint(point);
  }
  AcDbEntity* entity() const override { return previews.get(); }
  std::unique_ptr<Previews> previews = std::make_unique<Previews>();
};

TEST_F(Jig, DrawablesDrawWhatTheyHoldThroughTheContext) {
  PreviewJig jig;
  jig.previews->held.push_back(std::make_unique<AcDbCircle>(AcGePoint3d(1, 2, 0), 3));
  jig.previews->held.push_back(std::make_unique<AcDbText>(AcGePoint3d(4, 5, 0), L"Schacht"));
  answer(L"7,7");
  EXPECT_EQ(jig.drag(), AcEdJig::kNormal);
  const Steps& steps = AcEdJig::lastDragDrawings();
  ASSERT_EQ(steps.size(), 1u);
  ASSERT_EQ(steps[0].size(), 2u) << "the held entities, not their holder";
  EXPECT_EQ(steps[0][0].className, L"AcDbCircle");
  EXPECT_TRUE(steps[0][0].points.at(0).isEqualTo({1, 2, 0}));
  EXPECT_EQ(steps[0][1].className, L"AcDbText");
  EXPECT_TRUE(steps[0][1].points.at(0).isEqualTo({4, 5, 0}));
}

}  // namespace

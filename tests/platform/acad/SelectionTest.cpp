// Selection sets and entity names, the pick-first set, acedSSGet's modes and
// filters, the selection prompt with its scripted answers and keyword
// callback.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/acad/CommandStack.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/Prompt.h"
#include "platform/acad/SelectionGeometry.h"
#include "tests/platform/acad/InputFixture.h"

namespace {

using namespace acad;
using Ids = std::vector<AcDbObjectId>;

struct ChainDeleter {
  void operator()(resbuf* chain) const { acutRelRb(chain); }
};
using Chain = std::unique_ptr<resbuf, ChainDeleter>;

Chain pointChain(const std::vector<AcGePoint2d>& points) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const AcGePoint2d& p : points) {
    *tail = acutNewRb(RTPOINT);
    (*tail)->resval.rpoint[0] = p.x;
    (*tail)->resval.rpoint[1] = p.y;
    tail = &(*tail)->rbnext;
  }
  return Chain(head);
}

Chain filterChain(const std::vector<std::pair<short, const wchar_t*>>& entries) {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const auto& [code, text] : entries) {
    *tail = acutNewRb(code);
    acutNewString(text, (*tail)->resval.rstring);
    tail = &(*tail)->rbnext;
  }
  return Chain(head);
}

// The members of the set, which is freed.
Ids takeMembers(ads_name set) {
  Ids ids;
  int32_t length = 0;
  EXPECT_EQ(acedSSLength(set, &length), RTNORM);
  for (int32_t i = 0; i < length; ++i) {
    ads_name entity;
    AcDbObjectId id;
    EXPECT_EQ(acedSSName(set, i, entity), RTNORM);
    EXPECT_EQ(acdbGetObjectId(id, entity), eOk);
    ids.push_back(id);
  }
  EXPECT_EQ(acedSSFree(set), RTNORM);
  return ids;
}

class Selection : public acadtest::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    line = add(new AcDbLine({1, 1, 0}, {4, 4, 0}));
    circle = add(new AcDbCircle({20, 5, 0}, 2));
    arc = add(new AcDbArc({5, 20, 0}, 3, 0, AcGe::kPi / 2));
    text = add(new AcDbText({30, 30, 0}, L"Abc", 2));
    auto* square = new AcDbPolyline;
    for (unsigned int i = 0; i < 4; ++i) square->addVertexAt(i, {40.0 + (i == 1 || i == 2) * 4, (i >= 2) * 4.0});
    square->setClosed(true);
    polyline = add(square);
    across = add(new AcDbLine({8, 8, 0}, {12, 12, 0}));
  }

  // acedSSGet's answer and the members of the set it made.
  std::pair<int, Ids> select(const wchar_t* mode, const void* pt1, const void* pt2 = nullptr,
                             const resbuf* filter = nullptr) {
    ads_name set = {0, 0};
    const int status = acedSSGet(mode, pt1, pt2, filter, set);
    return {status, status == RTNORM ? takeMembers(set) : Ids{}};
  }

  AcDbObjectId line, circle, arc, text, polyline, across;
};

TEST_F(Selection, SetsOfEntityNames) {
  ads_name set, lineName, circleName, same;
  ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
  int32_t length = -1;
  EXPECT_EQ(acedSSLength(set, &length), RTNORM);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(acdbGetAdsName(lineName, line), eOk);
  ASSERT_EQ(acdbGetAdsName(circleName, circle), eOk);
  EXPECT_EQ(acedSSAdd(lineName, set, same), RTNORM);
  EXPECT_TRUE(same[0] == set[0] && same[1] == set[1]) << "the result names the set it added to";
  EXPECT_EQ(acedSSAdd(lineName, set, same), RTNORM) << "once";
  EXPECT_EQ(acedSSAdd(circleName, set, nullptr), RTNORM);
  EXPECT_EQ(acedSSLength(set, &length), RTNORM);
  EXPECT_EQ(length, 2);
  EXPECT_EQ(acedSSMemb(circleName, set), RTNORM);
  EXPECT_EQ(acedSSDel(circleName, set), RTNORM);
  EXPECT_EQ(acedSSMemb(circleName, set), RTERROR);
  EXPECT_EQ(acedSSDel(circleName, set), RTERROR) << "no member";
  ads_name entity;
  EXPECT_EQ(acedSSName(set, 1, entity), RTERROR) << "beyond the end";
  EXPECT_EQ(acedSSName(set, -1, entity), RTERROR);
  EXPECT_EQ(acedSSAdd(lineName, lineName, same), RTERROR) << "an entity's name is no set";
  EXPECT_EQ(acedSSAdd(set, nullptr, same), RTERROR) << "a set's name is no entity";
  EXPECT_EQ(takeMembers(set), Ids{line});
  EXPECT_EQ(acedSSLength(set, &length), RTERROR) << "a freed set's name is no set any more";
  EXPECT_EQ(acedSSFree(set), RTERROR);

  ASSERT_EQ(acedSSAdd(circleName, nullptr, set), RTNORM) << "a new set of one entity";
  EXPECT_EQ(takeMembers(set), Ids{circle});
}

TEST_F(Selection, EntityNamesOfObjectIds) {
  ads_name name;
  AcDbObjectId back;
  ASSERT_EQ(acdbGetAdsName(name, text), eOk);
  ASSERT_EQ(acdbGetObjectId(back, name), eOk);
  EXPECT_EQ(back, text);
  EXPECT_EQ(acdbGetAdsName(name, AcDbObjectId::kNull), eNullObjectId);
  ads_name set;
  ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
  EXPECT_EQ(acdbGetObjectId(back, set), eInvalidInput) << "a set's name names no object";
  acedSSFree(set);

  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, text, kForWrite), eOk);
  entity->erase();
  entity->close();
  EXPECT_EQ(acdbGetAdsName(name, text), eWasErased);
  ads_name erased;
  erased[0] = text.asOldId();
  erased[1] = name[1];
  EXPECT_EQ(acedSSAdd(erased, nullptr, set), RTERROR) << "an erased entity joins no set";
}

TEST_F(Selection, AtMost128SetsAreOpenAtOnce) {
  std::vector<std::array<int64_t, 2>> sets;
  ads_name set;
  while (acadOpenSelectionSets() < kMaxSelectionSets) {
    ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM);
    sets.push_back({set[0], set[1]});
  }
  EXPECT_EQ(acedSSAdd(nullptr, nullptr, set), RTERROR) << "the 129th";
  const AcGePoint3d low(0, 0, 0), high(100, 100, 0);
  EXPECT_EQ(acedSSGet(L"_W", &low.x, &high.x, nullptr, set), RTERROR) << "a selection needs a set too";
  for (const auto& name : sets) EXPECT_EQ(acedSSFree(name.data()), RTNORM);
  ASSERT_EQ(acedSSAdd(nullptr, nullptr, set), RTNORM) << "freed sets make room";
  acedSSFree(set);
}

struct PickfirstLog : AcEditorReactor {
  void pickfirstModified() override { ++notices; }
  int notices = 0;
};

bool highlighted(AcDbObjectId id) {
  AcDbEntity* entity = nullptr;
  EXPECT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
  const bool on = entity->isHighlighted();
  entity->close();
  return on;
}

TEST_F(Selection, PickFirstSetIsHighlightedAndHeardOf) {
  PickfirstLog log;
  acedEditor()->addReactor(&log);
  resbuf *grips = nullptr, *picked = nullptr;
  ASSERT_EQ(acedSSGetFirst(&grips, &picked), RTNORM);
  EXPECT_EQ(picked, nullptr) << "nothing selected";
  ads_name names[2], set;
  acdbGetAdsName(names[0], line);
  acdbGetAdsName(names[1], circle);
  ASSERT_EQ(acedSSAdd(names[0], nullptr, set), RTNORM);
  acedSSAdd(names[1], set, set);
  ASSERT_EQ(acedSSSetFirst(set, nullptr), RTNORM);
  acedSSFree(set);
  EXPECT_TRUE(highlighted(line) && highlighted(circle));
  EXPECT_EQ(document->pickFirst(), (Ids{line, circle}));

  ASSERT_EQ(acedSSGetFirst(&grips, &picked), RTNORM);
  EXPECT_EQ(grips, nullptr);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->restype, RTPICKS);
  EXPECT_EQ(takeMembers(picked->resval.rlname), (Ids{line, circle}));
  acutRelRb(picked);

  ASSERT_EQ(acedSSAdd(names[1], nullptr, set), RTNORM);
  ASSERT_EQ(acedSSSetFirst(set, nullptr), RTNORM);
  acedSSFree(set);
  EXPECT_FALSE(highlighted(line)) << "left the set";
  EXPECT_TRUE(highlighted(circle));
  EXPECT_EQ(acedSSSetFirst(nullptr, nullptr), RTNORM);
  EXPECT_FALSE(highlighted(circle));
  EXPECT_TRUE(document->pickFirst().empty());
  EXPECT_EQ(log.notices, 3);
  EXPECT_EQ(acedSSSetFirst(nullptr, nullptr), RTNORM);
  EXPECT_EQ(log.notices, 3) << "no change, no notice";
  acedEditor()->removeReactor(&log);
}

int pickFirstSeen = -1;
void countPickFirst() {
  pickFirstSeen = static_cast<int>(AcApDocManager::instance().curDocument()->pickFirst().size());
}

TEST_F(Selection, CommandsWithoutThePickFirstFlagClearIt) {
  AcEdCommandStack* stack = acedRegCmds();
  ASSERT_EQ(stack->addCommand(L"TESTPICKFIRST", L"KEEPS", L"KEEPS", ACRX_CMD_USEPICKSET | ACRX_CMD_REDRAW,
                              countPickFirst),
            eOk);
  ASSERT_EQ(stack->addCommand(L"TESTPICKFIRST", L"CLEARS", L"CLEARS", ACRX_CMD_MODAL, countPickFirst), eOk);
  detail::setPickFirst(document, {line, arc});
  ASSERT_EQ(stack->runCommand(L"KEEPS"), eOk);
  EXPECT_EQ(pickFirstSeen, 2);
  ASSERT_EQ(stack->runCommand(L"CLEARS"), eOk);
  EXPECT_EQ(pickFirstSeen, 0);
  EXPECT_FALSE(highlighted(line));
  stack->removeGroup(L"TESTPICKFIRST");
}

TEST_F(Selection, WindowCrossingPolygonAndAperture) {
  const AcGePoint3d low(0, 0, 0), high(22.5, 22.5, 0), small(10, 10, 0);
  const Chain rectangle = pointChain({{0, 0}, {22.5, 0}, {22.5, 22.5}, {0, 22.5}});
  const Chain triangle = pointChain({{-1, -1}, {50, -1}, {50, 55}});
  // Both ends of the line lie inside, its middle in the notch.
  const Chain notched = pointChain({{0, 0}, {6, 0}, {6, 6}, {4.5, 6}, {3, 2}, {2, 6}, {0, 6}});
  const Chain corner3d = [] {
    Chain chain = pointChain({{-1, -1}, {6, -1}, {6, 7}});
    chain->restype = RT3DPOINT;
    return chain;
  }();
  const AcGePoint3d onLine(4.5, 4.5, 0), onCircleTop(20, 9, 0), nothing(60, 60, 0);
  struct Case {
    const char* what;
    const wchar_t* mode;
    const void* pt1;
    const void* pt2;
    int status;
    Ids found;
  } cases[] = {
      {"window", L"_W", &low.x, &high.x, RTNORM, {line, circle, across}},
      {"window, corners swapped", L"W", &high.x, &low.x, RTNORM, {line, circle, across}},
      {"window cuts a line", L"_W", &low.x, &small.x, RTNORM, {line}},
      {"crossing rectangle", L"_CP", rectangle.get(), nullptr, RTNORM, {line, circle, arc, across}},
      {"window rectangle", L"_WP", rectangle.get(), nullptr, RTNORM, {line, circle, across}},
      {"window triangle", L"_WP", triangle.get(), nullptr, RTNORM, {line, circle, text, polyline, across}},
      {"window notched: the line leaves it", L"_WP", notched.get(), nullptr, RTERROR, {}},
      {"crossing notched", L"_CP", notched.get(), nullptr, RTNORM, {line}},
      {"crossing triangle", L"_CP", triangle.get(), nullptr, RTNORM, {line, circle, text, polyline, across}},
      {"3D points", L"_WP", corner3d.get(), nullptr, RTNORM, {line}},
      {"aperture", L"_:E", &onLine.x, nullptr, RTNORM, {line}},
      {"aperture touching a circle", L":E", &onCircleTop.x, nullptr, RTNORM, {circle}},
      {"nothing there", L":E", &nothing.x, nullptr, RTERROR, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [status, found] = select(c.mode, c.pt1, c.pt2);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(found, c.found);
  }
}

TEST_F(Selection, FiltersOfEntityTypes) {
  const Chain everywhere = pointChain({{-100, -100}, {100, -100}, {100, 100}, {-100, 100}});
  const Ids all = {line, circle, arc, text, polyline, across};
  struct Case {
    const char* what;
    std::vector<std::pair<short, const wchar_t*>> filter;
    int status;
    Ids found;
  } cases[] = {
      {"two names", {{-4, L"<or"}, {0, L"LINE"}, {0, L"circle"}, {-4, L"or>"}}, RTNORM, {line, circle, across}},
      {"one name", {{0, L"LWPOLYLINE"}}, RTNORM, {polyline}},
      {"nested", {{-4, L"<OR"}, {0, L"TEXT"}, {-4, L"<or"}, {0, L"ARC"}, {-4, L"or>"}, {-4, L"OR>"}},
       RTNORM, {arc, text}},
      {"both at once", {{0, L"LINE"}, {0, L"ARC"}}, RTERROR, {}},
      {"no entity of the class", {{0, L"HATCH"}}, RTERROR, {}},
      {"open group", {{-4, L"<or"}, {0, L"LINE"}}, RTERROR, {}},
      {"group never opened", {{0, L"LINE"}, {-4, L"or>"}}, RTERROR, {}},
      {"another code", {{8, L"0"}}, RTERROR, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Chain filter = filterChain(c.filter);
    const auto [status, found] = select(L"_CP", everywhere.get(), nullptr, filter.get());
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(found, c.found);
  }
  EXPECT_EQ(select(L"_CP", everywhere.get()).second, all) << "no filter: everything";
}

TEST_F(Selection, HiddenEntitiesAreNotSelected) {
  AcDbEntity* entity = nullptr;
  ASSERT_EQ(acdbOpenObject(entity, line, kForWrite), eOk);
  entity->setVisibility(kInvisible);
  entity->close();
  const AcGePoint3d low(0, 0, 0), high(22.5, 22.5, 0);
  EXPECT_EQ(select(L"_W", &low.x, &high.x).second, (Ids{circle, across}));
}

TEST_F(Selection, BadModesAndPointsAnswerError) {
  const AcGePoint3d low(0, 0, 0), high(22, 22, 0);
  const Chain two = pointChain({{0, 0}, {10, 10}});
  const Chain mixed = [] {
    Chain chain = pointChain({{0, 0}, {10, 0}, {10, 10}});
    chain->rbnext->restype = RTSHORT;
    return chain;
  }();
  ads_name set;
  EXPECT_EQ(acedSSGet(L"_Q", &low.x, &high.x, nullptr, set), RTERROR) << "unknown mode";
  EXPECT_EQ(acedSSGet(L":S:Z", nullptr, nullptr, nullptr, set), RTERROR) << "unknown prompt mode";
  EXPECT_EQ(acedSSGet(L"_WP", nullptr, nullptr, nullptr, set), RTERROR) << "empty point chain";
  EXPECT_EQ(acedSSGet(L"_CP", two.get(), nullptr, nullptr, set), RTERROR) << "two points are no polygon";
  EXPECT_EQ(acedSSGet(L"_CP", mixed.get(), nullptr, nullptr, set), RTERROR) << "an item that is no point";
  EXPECT_EQ(acedSSGet(L"_W", &low.x, nullptr, nullptr, set), RTERROR) << "one corner";
  EXPECT_EQ(acedSSGet(L"_:E", nullptr, nullptr, nullptr, set), RTERROR) << "no point";
  EXPECT_EQ(acedSSGet(L"_W", &low.x, &high.x, nullptr, nullptr), RTERROR) << "no name";
  AcApDocManager::instance().closeAll();
  EXPECT_EQ(acedSSGet(L"_W", &low.x, &high.x, nullptr, set), RTERROR) << "no drawing";
}

TEST_F(Selection, RejectedApertureAnswersReject) {
  const AcGePoint3d onLine(4.5, 4.5, 0), low(0, 0, 0), high(22, 22, 0);
  acadSetApertureReject(true);
  ads_name set;
  EXPECT_EQ(acedSSGet(L"_:E", &onLine.x, nullptr, nullptr, set), RTREJ);
  EXPECT_EQ(acedSSGet(L":E", &onLine.x, nullptr, nullptr, set), RTREJ);
  EXPECT_EQ(select(L"_W", &low.x, &high.x).first, RTNORM) << "only the aperture is refused";
  acadSetApertureReject(false);
  EXPECT_EQ(select(L"_:E", &onLine.x).second, Ids{line});
}

// The keyword callback records its keywords and answers a message.
std::vector<std::wstring> keywordsHeard;
resbuf* onKeyword(const wchar_t* keyword) {
  keywordsHeard.push_back(keyword);
  return acutBuildList(RTSTR, (std::wstring(L"\nOption ") + keyword).c_str(), 0);
}

TEST_F(Selection, PromptTakesScriptedSelections) {
  const wchar_t* prompts[] = {L"\nObjekte wählen: ", L"\nEntfernen: "};
  keywordsHeard.clear();
  ASSERT_EQ(acedSSSetKwordCallbackPtr(onKeyword), RTNORM);
  SelectionKeywordCallback installed = nullptr;
  ASSERT_EQ(acedSSGetKwordCallbackPtr(&installed), RTNORM);
  EXPECT_EQ(installed, &onKeyword);
  struct Case {
    const char* what;
    const wchar_t* mode;
    std::vector<const wchar_t*> answers;  // null: none
    int status;
    Ids found;
    size_t answersLeft = 0;
  } cases[] = {
      {"window, single", L"_+.+W:S:E:$:K", {L"window 0,0 22.5,22.5", L"pick 20,9"}, RTNORM, {line, circle, across}, 1},
      {"malformed, then a pick", L"_+.+W:S:E:$:K", {L"pick a,b", L"nonsense", L"pick 4.5,4.5"}, RTNORM, {line}},
      {"keyword, then crossing", L"_+.+W:S:E:$:K", {L"fenster", L"crossing 0,0 10,10"}, RTNORM,
       {line, across}},
      {"empty pick, then handles", L"_:S:$:K", {L"pick 60,60", L"handles"}, RTCAN, {}},
      {"collected until none", L"_:E:$", {L"pick 4.5,4.5", L"wpolygon 15,0 25,0 25,10 15,10", nullptr}, RTNORM,
       {line, circle}},
      {"a pick without :E takes the last", L"_:$", {L"pick 6,6", nullptr}, RTNORM, {across}},
      {"none at once", L"_:E:$", {nullptr}, RTERROR, {}},
      {"keywords need :K", L"_:S:$", {L"Fenster", L"window 0,0 5,5"}, RTNORM, {line}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedInput::instance().clear();
    for (const wchar_t* a : c.answers) {
      if (a) answer(a);
      else ScriptedInput::instance().push(ScriptedInput::Kind::kNone);
    }
    ads_name set;
    const int status = acedSSGet(c.mode, prompts, L"Fenster _ Window", nullptr, set);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(status == RTNORM ? takeMembers(set) : Ids{}, c.found);
    EXPECT_EQ(ScriptedInput::instance().pending(), c.answersLeft);
  }
  EXPECT_EQ(keywordsHeard, std::vector<std::wstring>{L"Window"}) << "the callback hears the global word";
  const std::wstring& transcript = CommandLine::instance().transcript();
  EXPECT_NE(transcript.find(L"\nOption Window"), std::wstring::npos) << "the callback's answer is printed";
  EXPECT_NE(transcript.find(L"*Invalid selection*"), std::wstring::npos);

  ScriptedInput::instance().clear();
  answer((L"handles " + text.handle().getIntoAsciiBuffer() + L" 7FFF").c_str());
  answer((L"handles " + text.handle().getIntoAsciiBuffer()).c_str());
  ads_name set;
  ASSERT_EQ(acedSSGet(L":S", nullptr, nullptr, nullptr, set), RTNORM) << "an unknown handle asks again";
  EXPECT_EQ(takeMembers(set), Ids{text});
}

int nestedAnswer = 0;
resbuf* cancelsAndAsks(const wchar_t*) {
  acedPostCommand(L"CANCELCMD");
  short value = 0;
  nestedAnswer = acedGetShort(L"\nWert: ", &value);
  return nullptr;
}

TEST_F(Selection, CancelPostedFromTheKeywordCallbackEndsEveryWaitingInput) {
  acedSSSetKwordCallbackPtr(cancelsAndAsks);
  answer(L"Fenster");
  answer(L"7");
  answer(L"window 0,0 22,22");
  ads_name set;
  EXPECT_EQ(acedSSGet(L"_:S:K", nullptr, L"Fenster", nullptr, set), RTCAN);
  EXPECT_EQ(nestedAnswer, RTCAN) << "the prompt asked inside the callback";
  EXPECT_EQ(ScriptedInput::instance().pending(), 2u) << "the answers wait for the next prompts";
  short value = 0;
  EXPECT_EQ(acedGetShort(L"\nWert: ", &value), RTNORM) << "the cancel is used up";
  EXPECT_EQ(value, 7);
}

}  // namespace

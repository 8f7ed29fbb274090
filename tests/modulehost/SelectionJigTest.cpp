// The selection jig scripted through the host's drag answers, with a recording
// module as the event's module: the point, the window, polygon and circle
// selections with their rubber bands, cancels and breaks, the snap variables
// of selection mode, and the selection and highlight of what lies under the
// cursor.
#include "interaction/SelectionJig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "shell/DocData.h"
#include "shell/HostVariables.h"
#include "elements/ObjectGroup.h"
#include "interaction/DynamicObjects.h"
#include "interaction/TaggedObjects.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ScriptedEvents.h"
#include "modulehost/ModulStart.h"
#include "platform/acad/DbCurves.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbHatch.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbPolyline.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/DbTable.h"
#include "platform/acad/Editor.h"
#include "platform/acad/SelectionSets.h"
#include "support/BlockEntities.h"

namespace {

using acad::AcDbObjectId;
using acad::AcGePoint3d;

using qortest::answer;
using qortest::at;

short hostVariable(const wchar_t* name) {
  acad::resbuf value{};
  acad::acedGetVar(name, &value);
  return value.resval.rint;
}

void setHostVariable(const wchar_t* name, short number) {
  acad::resbuf value{};
  value.restype = acad::RTSHORT;
  value.resval.rint = number;
  acad::acedSetVar(name, &value);
}

class SelectionJig : public qortest::ModulHostShell {
 protected:
  static constexpr std::int64_t kUser = 0x5656;

  void SetUp() override {
    ModulHostShell::SetUp();
    ASSERT_TRUE(_StartApp(document, 3, L""));
    acad::ScriptedInput::instance().clear();
  }
  void TearDown() override {
    acad::ScriptedInput::instance().clear();
    ModulHostShell::TearDown();
  }

  AcDbObjectId add(acad::AcDbEntity* entity) {
    return qortest::appendToBlock(document->database(), acad::ACDB_MODEL_SPACE, entity);
  }
  AcDbObjectId line(double x0, double y0, double x1, double y1) {
    return add(new acad::AcDbLine(AcGePoint3d(x0, y0, 0), AcGePoint3d(x1, y1, 0)));
  }

  TEventJigParams params(std::uint8_t mode) {
    TEventJigParams p;
    p.keywordCallback = [this](const wchar_t* keyword) -> acad::resbuf* {
      keywords.emplace_back(keyword);
      return nullptr;
    };
    p.filterBuilder = []() -> acad::resbuf* { return nullptr; };
    p.objectTest = [this](AcDbObjectId& id, bool) { return !rejected.count(id.asOldId()); };
    p.terminate = [this] { ++terminated; };
    p.classNames = [this] { return classNames; };
    p.prompt = L"Objekte wählen";
    p.selectionMode = mode;
    p.document = document;
    p.modulKind = 3;
    p.userValue = kUser;
    return p;
  }

  // The events of the given code the module got, in order.
  static std::vector<const modjournal::Call*> events(std::int32_t code) {
    std::vector<const modjournal::Call*> found;
    for (const modjournal::Call& call : modjournal::calls())
      if (call.module == "qorMod03" && call.entry == "ModulEvent" && at<std::int32_t>(call.message, 0) == code)
        found.push_back(&call);
    return found;
  }
  static std::set<std::int64_t> idsOf(const modjournal::Call* call) { return {call->ids.begin(), call->ids.end()}; }
  static std::set<std::int64_t> values(std::initializer_list<AcDbObjectId> ids) {
    std::set<std::int64_t> out;
    for (AcDbObjectId id : ids) out.insert(id.asOldId());
    return out;
  }

  std::vector<std::wstring> keywords;
  std::set<std::int64_t> rejected;
  qorArray<qorString> classNames;
  int terminated = 0;
};

TEST_F(SelectionJig, AClickInPointModeSendsThePoint) {
  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  jig.setParams(params(0));
  answer({L"move 3,4", L"10,20,0"});
  modjournal::calls().clear();
  EXPECT_EQ(jig.dynGet(), 5100);
  const auto sent = events(1005);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<std::uint8_t>& bytes = sent[0]->message;
  EXPECT_EQ(at<void*>(bytes, 16), reinterpret_cast<void*>(kUser)) << "the user value";
  EXPECT_EQ(at<double>(bytes, 56), 10);
  EXPECT_EQ(at<double>(bytes, 64), 20);
  EXPECT_EQ(at<double>(bytes, 72), 0);
  EXPECT_EQ(_JigGetDragDepth(), 0);
  EXPECT_FALSE(jig.keywordsOn()) << "no keywords in point mode without a display list";
}

TEST_F(SelectionJig, AreasSelectWithTheirRubberBands) {
  const AcDbObjectId inside = line(10, 10, 20, 12);
  const AcDbObjectId crossing = line(15, 15, 60, 15);
  const AcDbObjectId apex = line(24, 40, 26, 42);
  const AcDbObjectId far = line(80, 80, 85, 85);
  // Inside the circle of the circle case but outside its 180 corners.
  const double rim = 24.999, a0 = 0.9 * M_PI / 180, a1 = 1.1 * M_PI / 180;
  const AcDbObjectId between =
      line(20 + rim * std::cos(a0), 20 + rim * std::sin(a0), 20 + rim * std::cos(a1), 20 + rim * std::sin(a1));
  struct Case {
    const char* name;
    std::initializer_list<const wchar_t*> answers;
    int result;
    std::set<std::int64_t> selected;  // empty: nothing sent
    double cornerX, cornerY;          // the first corner, sent with them
  };
  const Case cases[] = {
      {"window", {L"Fenster", L"5,5", L"move 30,30", L"40,45"}, 5100, values({inside, apex}), 5, 5},
      {"polygon of two clicks and the cursor",
       {L"FPolygon", L"0,0", L"50,0", L"move 25,50", L"cancel"},
       5100,
       values({inside, apex}),
       0,
       0},
      {"polygon of one click", {L"FPolygon", L"0,0", L"move 10,10", L"cancel"}, -5001, {}, 0, 0},
      {"circle", {L"FKreis", L"20,20", L"move 30,20", L"45,20"}, 5100, values({inside, apex}), 20, 20},
      {"cancelled window", {L"Fenster", L"5,5", L"cancel"}, -5001, {}, 0, 0},
  };
  (void)crossing;
  (void)far;
  (void)between;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qorDynObjsJig jig;
    _JigSetDocumentList(document, &jig);
    jig.setParams(params(1));
    answer(c.answers);
    modjournal::calls().clear();
    EXPECT_EQ(jig.dynGet(), c.result);
    EXPECT_EQ(jig.areaMode(), 0);
    const auto sent = events(1007);
    if (c.selected.empty()) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(idsOf(sent[0]), c.selected);
    const std::vector<std::uint8_t>& bytes = sent[0]->message;
    EXPECT_EQ(at<void*>(bytes, 16), reinterpret_cast<void*>(kUser));
    EXPECT_EQ(at<std::int32_t>(bytes, 88), static_cast<std::int32_t>(c.selected.size()));
    EXPECT_NE(at<void*>(bytes, 80), nullptr);
    EXPECT_EQ(at<double>(bytes, 56), c.cornerX);
    EXPECT_EQ(at<double>(bytes, 64), c.cornerY);
    EXPECT_EQ(at<double>(bytes, 72), 0);
    EXPECT_TRUE(acad::ScriptedInput::instance().empty());
  }
  EXPECT_EQ(keywords, (std::vector<std::wstring>{L"Fenster", L"FPolygon", L"FPolygon", L"FKreis", L"Fenster"}));
}

// The window's rubber band follows the cursor after the first corner; the
// polygon's closes once it has three vertices; the circle's radius follows.
TEST_F(SelectionJig, TheRubberBandsFollowTheCursor) {
  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  jig.setParams(params(1));
  answer({L"Fenster", L"5,5", L"move 30,40", L"cancel"});
  jig.dynGet();
  const auto* window = acad::AcRxObject::cast<acad::AcDbPolyline>(jig.rubberBand());
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->numVerts(), 4u);
  EXPECT_TRUE(window->isClosed());
  const AcGePoint3d expected[4] = {{5, 5, 0}, {5, 40, 0}, {30, 40, 0}, {30, 5, 0}};
  for (unsigned i = 0; i < 4; ++i) {
    AcGePoint3d vertex;
    window->getPointAt(i, vertex);
    EXPECT_TRUE(vertex.isEqualTo(expected[i])) << i;
  }
  bool drawnRectangle = false;
  for (const auto& step : acad::AcEdJig::lastDragDrawings())
    for (const acad::AcGiDrawnEntity& drawn : step)
      if (drawn.className == L"AcDbPolyline" && drawn.points.size() >= 4) drawnRectangle = true;
  EXPECT_TRUE(drawnRectangle) << "the rectangle is drawn with the drag entity";

  answer({L"FKreis", L"20,20", L"move 23,24", L"cancel"});
  jig.dynGet();
  const auto* circle = acad::AcRxObject::cast<acad::AcDbCircle>(jig.rubberBand());
  ASSERT_NE(circle, nullptr);
  EXPECT_DOUBLE_EQ(circle->radius(), 5);
}

TEST_F(SelectionJig, CancelsAndBreaksEndThePass) {
  line(10, 10, 20, 10);
  for (const wchar_t* ending : {L"cancel", L""}) {
    qorDynObjsJig jig;
    _JigSetDocumentList(document, &jig);
    jig.setParams(params(1));
    answer({L"move 50,50", ending});
    EXPECT_EQ(jig.dynGet(), -5002) << (*ending ? "cancel" : "right click");
  }

  // The object test runs while the cursor is over the line: the module asks
  // for a break there.
  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  TEventJigParams p = params(1);
  int depth = 0;
  p.objectTest = [&jig, &depth](AcDbObjectId&, bool) {
    depth = _JigGetDragDepth();
    jig.requestBreak();
    return true;
  };
  jig.setParams(p);
  answer({L"move 15,10", L"move 16,10", L"90,90"});
  EXPECT_EQ(jig.dynGet(), -5002);
  EXPECT_EQ(acad::ScriptedInput::instance().pending(), 2u) << "the drag ended at the next sample";
  EXPECT_EQ(jig.dynGet(), -5002);
  EXPECT_EQ(acad::ScriptedInput::instance().pending(), 2u) << "and the next pass at once";
  EXPECT_EQ(depth, 1) << "the drag was counted while it ran";
  EXPECT_EQ(_JigGetDragDepth(), 0);
}

TEST_F(SelectionJig, SelectionModeSuspendsSnapsUntilItEnds) {
  setHostVariable(L"SNAPMODE", 1);
  setHostVariable(L"OSMODE", 4133);
  {
    qorDynObjsJig jig;
    _JigSetDocumentList(document, &jig);
    jig.setParams(params(1));
    EXPECT_EQ(hostVariable(L"SNAPMODE"), 0);
    EXPECT_EQ(hostVariable(L"OSMODE"), 4133 + 16384);
    jig.setMode(1);
    EXPECT_EQ(hostVariable(L"OSMODE"), 4133 + 16384) << "saved once";
    jig.setMode(0);
    EXPECT_EQ(hostVariable(L"SNAPMODE"), 1);
    EXPECT_EQ(hostVariable(L"OSMODE"), 4133);
    jig.setMode(1);
    EXPECT_TRUE(jig.isFilterInstalled());
  }
  EXPECT_EQ(hostVariable(L"SNAPMODE"), 1) << "the jig's end restores them";
  EXPECT_EQ(hostVariable(L"OSMODE"), 4133);
  EXPECT_EQ(document->inputPointManager()->currentPointFilter(), nullptr);
  EXPECT_EQ(document->inputPointManager()->forcedPickCount(), 0);
}

// A pass set up for point input without keywords and switched to selection
// offers the area keywords it shows.
TEST_F(SelectionJig, ASwitchToSelectionOffersTheAreaKeywords) {
  const AcDbObjectId inside = line(10, 10, 20, 12);
  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  jig.setParams(params(0));
  EXPECT_FALSE(jig.keywordsOn());
  jig.setMode(1);
  EXPECT_TRUE(jig.keywordsOn());
  answer({L"Fenster", L"5,5", L"30,30"});
  modjournal::calls().clear();
  EXPECT_EQ(jig.dynGet(), 5100);
  const auto sent = events(1007);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(idsOf(sent[0]), values({inside}));
}

TEST_F(SelectionJig, PromptsOfTheAreas) {
  TJigPrompts prompts;
  prompts.prompt = L"Objekt wählen";
  prompts.keywords = L"Ende";
  struct Case {
    std::uint8_t mode, areaMode;
    int index;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {0, 0, 0, L"Objekt wählen [Ende]"},
      {1, 0, 0, L"Objekt wählen [Ende/Fenster/FPolygon/FKreis]"},
      {1, 1, 0, L"Erste Ecke des eingeschlossenen Fensters:"},
      {1, 1, 1, L"Gegenüberliegende Ecke:"},
      {1, 2, 0, L"Erster Kontrollpunkt des eingeschlossenen Polygons:"},
      {1, 2, 2, L"Nächster Kontrollpunkt:"},
      {1, 2, 3, L"Nächster Kontrollpunkt:"},
      {1, 2, 9, L"Nächster Kontrollpunkt:"},
      {1, 3, 1, L"Radius des Kreises:"},
      {1, 4, 0, L"Objekt wählen [Ende/Fenster/FPolygon/FKreis]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(prompts.getPrompt(c.mode, c.areaMode, c.index), c.expected)
        << int(c.mode) << " " << int(c.areaMode) << " " << c.index;
  EXPECT_EQ(prompts.getKeywordList(1), L"Ende Fenster FPolygon FKreis _ Ende Fenster FPolygon FKreis");
}

// --- selection and highlight

// A window over a dynamic object alone: the module's own preview is never
// offered back to it.
TEST_F(SelectionJig, AWindowOfDynamicObjectsAloneFindsNothing) {
  qorDataManager::GetDocData(document)->SetJigEvent(0);
  const AcDbObjectId moving = line(10, 10, 20, 12);
  _ObjectInitDynamic(3, document, moving);
  TDynObjHandle handle = nullptr;
  ASSERT_TRUE(_ObjectIsDynamic(document, moving, handle));
  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  jig.setParams(params(1));
  answer({L"Fenster", L"5,5", L"40,40"});
  modjournal::calls().clear();
  clearPrinted();
  jig.dynGet();
  EXPECT_EQ(jig.areaMode(), 0) << "the window was selected";
  EXPECT_NE(printed().find(L"Kein Objekt gefunden!"), std::wstring::npos) << printed();
  EXPECT_TRUE(events(1007).empty());
}

// A single pick at a point where the host's selection gives no accepted
// object: the object under the cursor is taken when the event's classes
// cover its kind's.
TEST_F(SelectionJig, ASinglePickFallsBackToTheObjectUnderTheCursor) {
  const AcDbObjectId target = line(10, 10, 20, 10);
  for (const bool covered : {false, true}) {
    SCOPED_TRACE(covered);
    qorDynObjsJig jig;
    _JigSetDocumentList(document, &jig);
    TEventJigParams p = params(1);
    // The event's host filter takes circles only: the host selection at the
    // click finds nothing.
    p.filterBuilder = []() -> acad::resbuf* {
      acad::resbuf* entry = acad::acutNewRb(0);
      acad::acutNewString(L"CIRCLE", entry->resval.rstring);
      return entry;
    };
    jig.setParams(p);
    const qorString lineName(L"LINE"), circleName(L"CIRCLE");
    classNames = covered ? qorArray<qorString>(2, &lineName, &circleName) : qorArray<qorString>(1, &circleName);
    answer({L"move 15,10", L"15,10"});
    modjournal::calls().clear();
    const int result = jig.dynGet();
    const auto sent = events(1007);
    if (!covered) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    EXPECT_EQ(result, -5001) << "the host's answer stays the result";
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(idsOf(sent[0]), values({target}));
  }
}

TEST_F(SelectionJig, TheHighlightedObjectIsSentFirst) {
  const AcDbObjectId lower = line(10, 10, 20, 10);
  const AcDbObjectId upper = line(10, 11, 20, 11);
  // The host lists the lower one first at the click.
  acad::ads_name set{};
  const acad::ads_point at = {15, 10.5, 0};
  ASSERT_EQ(acad::acedSSGet(L"_:E", at, nullptr, nullptr, set), acad::RTNORM);
  acad::ads_name first{};
  acad::acedSSName(set, 0, first);
  AcDbObjectId firstId;
  acad::acdbGetObjectId(firstId, first);
  acad::acedSSFree(set);
  ASSERT_EQ(firstId, lower);

  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  TEventJigParams p = params(1);
  // While the cursor moves the event refuses the lower line, so the upper one
  // is highlighted; the selection itself takes both.
  rejected.insert(lower.asOldId());
  // (The pass asks for the filter first for the objects selected before.)
  int built = 0;
  p.filterBuilder = [this, lower, &built]() -> acad::resbuf* {
    if (++built == 2) rejected.erase(lower.asOldId());
    return nullptr;
  };
  jig.setParams(p);
  answer({L"15,10.5"});
  modjournal::calls().clear();
  EXPECT_EQ(jig.dynGet(), 5100);
  EXPECT_EQ(jig.highlighted(), upper);
  const auto sent = events(1007);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->ids, (std::vector<std::int64_t>{upper.asOldId(), lower.asOldId()}));
}

// "PREVIEWFILTER" decides what the cursor highlights: bit 1 locked layers,
// 2 external references, 4 tables, 8 multi-line texts, 16 hatches, 32 group
// members.
TEST_F(SelectionJig, ThePreviewFilterKeepsKindsFromTheHighlight) {
  acad::AcDbDatabase* db = document->database();
  acad::AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(layers, db->layerTableId(), acad::kForWrite), acad::eOk);
  auto* layer = new acad::AcDbLayerTableRecord;
  layer->setName(L"Gesperrt");
  layer->setIsLocked(true);
  AcDbObjectId locked;
  layers->add(locked, layer);
  layer->close();
  layers->close();
  auto* onLocked = new acad::AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  onLocked->setLayer(locked);
  const AcDbObjectId lockedLine = add(onLocked);
  const AcDbObjectId table = add(new acad::AcDbTable);
  const AcDbObjectId mtext = add(new acad::AcDbMText);
  const AcDbObjectId hatch = add(new acad::AcDbHatch);
  const AcDbObjectId member = line(5, 5, 6, 6);
  AcDbObjectId group;
  acad::AcDbObjectIdArray members;
  members.append(member);
  _ObjectStoNamedGroup(group, 3, db, qorString(L"G"), members, true);
  ASSERT_FALSE(group.isNull());
  const AcDbObjectId plain = line(7, 7, 8, 8);
  acad::AcDbDatabase other;
  const AcDbObjectId external = qortest::appendToBlock(&other, acad::ACDB_MODEL_SPACE, new acad::AcDbLine);

  struct Row {
    const char* name;
    AcDbObjectId id;
    int bit;
  };
  const Row rows[] = {{"locked layer", lockedLine, 1}, {"external", external, 2}, {"table", table, 4},
                      {"multi-line text", mtext, 8},   {"hatch", hatch, 16},      {"group member", member, 32},
                      {"plain line", plain, 0}};
  for (const Row& row : rows)
    EXPECT_EQ(qorDynObjsJig::isPreviewAllowed(row.id), (5 & row.bit) == 0) << "by default " << row.name;
  for (const int filter : {0, 5, 63}) {
    qorSetVarAsInt(db, qorString(L"PREVIEWFILTER"), filter);
    for (const Row& row : rows)
      EXPECT_EQ(qorDynObjsJig::isPreviewAllowed(row.id), (filter & row.bit) == 0) << filter << " " << row.name;
  }
}

TEST_F(SelectionJig, ATaggedObjectKeepsItsTagHighlight) {
  const AcDbObjectId tagged = line(10, 10, 20, 10);
  _DPLTag(document, tagged, 2);
  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  jig.setParams(params(1));
  answer({L"move 15,10", L"move 50,50", L"cancel"});
  jig.dynGet();
  EXPECT_TRUE(jig.highlighted().isNull()) << "the jig never takes a tagged object as its own";
  EXPECT_EQ(_DPLTagGet(document, tagged), 2);
  acad::AcDbEntity* entity = nullptr;
  ASSERT_EQ(acad::acdbOpenObject(entity, tagged, acad::kForRead), acad::eOk);
  EXPECT_TRUE(entity->isHighlighted()) << "the tag's highlight stays when the cursor leaves";
  entity->close();
}

TEST_F(SelectionJig, ThePickFirstListIsUsedOnce) {
  const AcDbObjectId a = line(10, 10, 20, 10);
  const AcDbObjectId b = line(10, 30, 20, 30);
  acad::AcDbObjectIdArray picked;
  picked.append(a);
  picked.append(b);
  qorDataManager::GetDocData(document)->SetPickList(picked);
  rejected.insert(b.asOldId());
  qorDynObjsJig jig;
  _JigSetDocumentList(document, &jig);
  jig.setParams(params(1));
  modjournal::calls().clear();
  EXPECT_EQ(jig.dynGet(), 5100) << "sent at once, without a drag";
  auto sent = events(1007);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(idsOf(sent[0]), values({a}));
  EXPECT_TRUE(qorDataManager::GetDocData(document)->GetPickList().isEmpty());
  answer({L"cancel"});
  EXPECT_EQ(jig.dynGet(), -5002) << "the next pass asks the operator";
}

}  // namespace

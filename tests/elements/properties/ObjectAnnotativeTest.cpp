// Annotative elements and their scales: scale lists matched as whole names,
// layers scaled after the project scale list, texts made annotative, and
// scales added and removed by name.
#include "elements/ObjectAnnotative.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "datamodel/ObjectState.h"
#include "platform/acad/Editor.h"

#include "platform/acad/AnnotationScale.h"
#include "platform/acad/AnnotativeObjects.h"
#include "elements/properties/PropertiesFixture.h"
#include "support/ScaleContexts.h"

namespace {

using namespace acad;

// Checks scale names in two stages: first the plain string matching of a semicolon-separated list,
// then layers and texts in a drawing that gets the scales 1:10, 1:100 and M1:500. A layer is
// judged by whether the current scale stands in the project's list, a text by whether it carries
// the current scale itself. So makeCurrent decides the outcome of the later queries, and a text
// has to be made annotative before scales can be added to it.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

TEST(ScaleLists, WholeNamesWithCase) {
  const struct {
    const char *list, *name;
    bool has;
  } cases[] = {
      {"1:10;1:100;1:500", "1:10", true},   // first, no separator in front
      {"1:10;1:100;1:500", "1:500", true},  // last, none behind
      {"1:10;1:100;1:500", "1:100", true},
      {"1:100;1:500", "1:10", false},  // a part of another name
      {"1:100", "1:1", false},
      {";1:10;", "1:10", true},
      {"M1:10;", "m1:10", false},
      {"", "1:10", false},
      {"1:10", "", false},
  };
  // Closing turns "1:100;1:500" into ";1:100;1:500;", so a name counts only with a separator on
  // both sides: "1:10" is not found there although "1:100" begins with it.
  for (const auto& c : cases) EXPECT_EQ(_ScaleListHas(_ScaleListClose(c.list), c.name), c.has) << c.list << " " << c.name;
  EXPECT_EQ(_ScaleListClose(""), "");
  // An empty list stays empty instead of becoming a lone separator, and a list already closed gets
  // no second pair.
  EXPECT_EQ(_ScaleListClose("a"), ";a;");
  EXPECT_EQ(_ScaleListClose(";a;"), ";a;");
}

class Annotative : public qortest::Properties {
 protected:
  void SetUp() override {
    Properties::SetUp();
    scales = db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    ASSERT_NE(scales, nullptr);
    // One paper unit stands for 10, 100 or 500 drawing units. The name is free text, and the "M"
    // in the last one lets the tests tell letter case apart.
    for (const auto& [name, drawing] : {std::pair{L"1:10", 10.0}, {L"1:100", 100.0}, {L"M1:500", 500.0}}) {
      AcDbAnnotationScale scale;
      scale.setName(name);
      scale.setPaperUnits(1);
      scale.setDrawingUnits(drawing);
      ASSERT_EQ(scales->addContext(&scale), eOk);
    }
  }

  void makeCurrent(const wchar_t* name) {
    // getContext hands over an object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<AcDbObjectContext> scale(scales->getContext(name));
    ASSERT_NE(scale, nullptr);
    ASSERT_EQ(db->setCannoscale(AcDbAnnotationScale::cast(scale.get())), eOk);
  }

  AcDbObjectId addText() { return addEntity(new AcDbText({0, 0, 0}, L"Text")); }

  bool carries(AcDbObjectId id, const wchar_t* name) { return qortest::carriesScale(scales, id, name); }

  AcDbObjectContextCollection* scales = nullptr;
};

TEST_F(Annotative, ALayerIsScaledByTheProjectScaleList) {
  ASSERT_TRUE(data()->SetScaleList(L"1:10;M1:500"));
  const struct {
    // 1:100 exists in the drawing but is not in the project's list, so being a known scale is not
    // enough.
    const wchar_t* current;
    bool scaled;
  } cases[] = {{L"1:10", true}, {L"1:100", false}, {L"M1:500", true}, {L"1:1", false}};
  const AcDbObjectId layer = addLayer(L"L");
  for (const auto& c : cases) {
    makeCurrent(c.current);
    for (AcDbObjectId id : {layer, db->layerZero()})
      EXPECT_EQ(_ObjectIsScaledById(document, id), c.scaled) << static_cast<const char*>(qorString(c.current));
  }
  ASSERT_TRUE(data()->SetScaleList(L""));
  EXPECT_FALSE(_ObjectIsScaledById(document, layer));
  EXPECT_EQ(printed(), L"");
}

TEST_F(Annotative, TextsMadeAnnotativeButNeverALine) {
  const AcDbObjectId text = addText();
  const AcDbObjectId line = addLine();
  EXPECT_FALSE(_ObjectSetScaleableById(document, line, true));
  EXPECT_FALSE(_ObjectIsScaledById(document, line));
  EXPECT_FALSE(_ObjectIsScaledById(document, text));

  EXPECT_TRUE(_ObjectSetScaleableById(document, text, true));
  // The result tells whether something changed, not whether the text is annotative: a repeated
  // call gives false.
  EXPECT_FALSE(_ObjectSetScaleableById(document, text, true));  // nothing to do
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, text, kForRead), eOk);
  EXPECT_TRUE(_ObjectIsAnnotative(object));
  // Closed before the text is changed again below, because an object open for read cannot be
  // opened for write.
  object->close();
  EXPECT_TRUE(_ObjectIsScaledById(document, text));  // made in the current scale
  makeCurrent(L"1:100");
  EXPECT_FALSE(_ObjectIsScaledById(document, text));

  EXPECT_TRUE(_ObjectSetScaleableById(document, text, false));
  ASSERT_EQ(acdbOpenAcDbObject(object, text, kForRead), eOk);
  EXPECT_FALSE(_ObjectIsAnnotative(object));
  object->close();
  EXPECT_EQ(printed(), L"");
}

TEST_F(Annotative, ScalesAddedAndRemovedByName) {
  const AcDbObjectId text = addText();
  EXPECT_FALSE(_ObjectSetScalesById(document, text, L"1:10", L""));  // not annotative
  EXPECT_FALSE(carries(text, L"1:10"));
  ASSERT_TRUE(_ObjectSetScaleableById(document, text, true));
  ASSERT_TRUE(carries(text, L"1:1"));

  // The rows build on each other, since all work on the same text. It starts with 1:1, gains 1:10
  // in the first row, loses both in the third, gains M1:500 in the fourth and ends with none.
  // Removing a scale that it does not carry, such as 1:10 in the last row, does no harm.
  const struct {
    const wchar_t *add, *remove;
    bool changed;
    bool has1, has10, has100, has500;
  } cases[] = {
      {L"1:10;1:100", L"1:100", true, true, true, false, false},  // 1:100 in both: left alone
      {L"1:10", L"", false, true, true, false, false},            // there already
      {L"m1:500", L"1:10;1:1", true, false, false, false, false},  // case differs: not added
      {L"1:100;M1:500;", L";1:100", true, false, false, false, true},
      {L"", L"M1:500;1:10", true, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<const char*>(qorString(c.add)));
    EXPECT_EQ(_ObjectSetScalesById(document, text, c.add, c.remove), c.changed);
    EXPECT_EQ(carries(text, L"1:1"), c.has1);
    EXPECT_EQ(carries(text, L"1:10"), c.has10);
    EXPECT_EQ(carries(text, L"1:100"), c.has100);
    EXPECT_EQ(carries(text, L"M1:500"), c.has500);
  }
  EXPECT_EQ(printed(), L"");
}

// Flashing an annotative text switches the host's display of its scale
// representations off for the highlight and back to what it was; any other
// text leaves the variable alone.
TEST_F(Annotative, FlashingAnAnnotativeTextHidesItsScaleDisplay) {
  struct Log : AcEditorReactor {
    std::vector<std::wstring> changed;
    void sysVarChanged(const wchar_t* name, bool) override { changed.push_back(name); }
  } log;
  auto annoDisplay = [] {
    // A failed query gives -1, which matches neither of the values 0 and 1 used here.
    resbuf value{};
    return acedGetVar(L"SELECTIONANNODISPLAY", &value) == RTNORM ? value.resval.rint : short{-1};
  };
  ASSERT_EQ(annoDisplay(), 1);
  const AcDbObjectId plain = addText();
  const AcDbObjectId annotative = addText();
  ASSERT_TRUE(_ObjectSetScaleableById(document, annotative, true));

  acedEditor()->addReactor(&log);
  EXPECT_TRUE(_FlashObject(db, plain, true));
  EXPECT_TRUE(_FlashObject(db, plain, false));
  EXPECT_TRUE(log.changed.empty());
  EXPECT_TRUE(_FlashObject(db, annotative, true));
  EXPECT_TRUE(_FlashObject(db, annotative, false));
  // Two calls with two changes each make four entries.
  const std::vector<std::wstring> twice(4, L"SELECTIONANNODISPLAY");
  EXPECT_EQ(log.changed, twice) << "off and back, for the highlight and for taking it away";
  EXPECT_EQ(annoDisplay(), 1);

  resbuf off{};
  off.restype = RTSHORT;
  off.resval.rint = 0;
  ASSERT_EQ(acedSetVar(L"SELECTIONANNODISPLAY", &off), RTNORM);
  log.changed.clear();
  EXPECT_TRUE(_FlashObject(db, annotative, true));
  EXPECT_TRUE(log.changed.empty()) << "already off";
  // The reactor is a local object, so it has to be unregistered before the test returns.
  acedEditor()->removeReactor(&log);
  // Put back to 1, the value this test itself expects to find at its start.
  off.resval.rint = 1;
  acedSetVar(L"SELECTIONANNODISPLAY", &off);
  EXPECT_EQ(printed(), L"");
}

}  // namespace

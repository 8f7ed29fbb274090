// Dynamic objects and tags through the interface in-process, in the preview
// mode of a new drawing ("jigevent" 1): the element exports read a dynamic
// text's copy while the drawing keeps the text until the change is kept.
#include <gtest/gtest.h>

#include "ObjectExportsFixture.h"
#include "interaction/TaggedObjects.h"
#include "platform/acad/DbMText.h"

namespace {

using namespace acad;

// Runs edits through the interface and compares what the exports answer with what the stored
// entity holds. A dynamic edit goes through init, set, get and exit in that order, and the mode
// passed to the exit call decides whether the drawing changes. The later tests cover objects
// created as dynamic from the start and numeric tags kept per element. Registering the environment
// here, before main runs, lets gtest set it up ahead of the first test; gtest also owns and
// deletes it.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class DynamicExports : public qortest::ObjectExports {
 protected:
  // Opens the database text directly instead of asking ObjectGetTextPos, which answers from the
  // copy while one exists.
  AcGePoint3d location(TObjectHandle text) const {
    AcGePoint3d at;
    read<AcDbMText>(text, [&](const AcDbMText& m) { at = m.location(); });
    return at;
  }
};

TEST_F(DynamicExports, ElementExportsReadTheDynamicCopyUntilItIsKept) {
  TTextParams textParams{};
  textParams.height = 2.5;
  const TObjectHandle text = ObjectStoText(model, "Schacht", 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, &textParams, nullptr);
  const AcGePoint3d before = location(text);
  EXPECT_FALSE(ObjectIsDynamic(model, text));
  ObjectInitDynamic(model, text);
  ASSERT_TRUE(ObjectIsDynamic(model, text));
  // towards is a second point, not a vector: one unit along x from at keeps the text horizontal.
  const TCADVec3 at{50, 5, 0}, towards{51, 5, 0}, z{0, 0, 1}, none{0, 0, 0};
  ASSERT_TRUE(ObjectSetTextPos(model, text, &at, &towards, &z, &none));
  TCADVec3 position{}, direction{}, normal{}, alignment{};
  ASSERT_TRUE(ObjectGetTextPos(model, text, &position, &direction, &normal, &alignment));
  EXPECT_EQ(position.x, 50);
  EXPECT_EQ(position.y, 5);
  EXPECT_EQ(location(text), before) << "the drawing keeps the text while it is dynamic";
  ObjectExitDynamicObj(model, text, 1);
  EXPECT_FALSE(ObjectIsDynamic(model, text));
  // Only a move is checked, because the stored insertion point need not equal the position (50,
  // 5).
  EXPECT_NE(location(text), before);
  ASSERT_TRUE(ObjectGetTextPos(model, text, &position, &direction, &normal, &alignment));
  EXPECT_EQ(position.x, 50);
}

TEST_F(DynamicExports, DiscardedChangesLeaveTheLine) {
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 3, 4, 0, nullptr);
  const TCADVec3 start{0, 0, 0}, end{6, 8, 0};
  // Discarding has to come first: the line from (0, 0) to (3, 4) still measures 5 after mode 0,
  // and keeping the end (6, 8) gives 10. In the other order the line would already measure 10 when
  // the discard is checked.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    ObjectInitDynamic(model, line);
    ASSERT_TRUE(ObjectSetLine(model, line, &start, &end));
    TCADVec3 a{}, b{};
    ASSERT_TRUE(ObjectGetLine(model, line, &a, &b));
    EXPECT_EQ(b.x, 6) << "the copy";
    ObjectExitDynamicObj(model, line, mode);
    double length = 0;
    EXPECT_TRUE(ObjectGetLength(model, line, &length));
    EXPECT_DOUBLE_EQ(length, mode ? 10 : 5);
  }
  EXPECT_FALSE(ObjectIsDynamic(model, nullptr));
}

TEST_F(DynamicExports, NewDynamicObjects) {
  const TObjectHandle piece = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  const TObjectHandle block = SybCreateSymbolDirectly(model, "Kanal", "Schacht", &piece, 1, 0, 0, 0);
  ASSERT_NE(block, nullptr);
  TObjectHandle symbol = DynObjectStoSymbol(model, block, 1, 2, 3, 0, 0, 2, 0, 0, 0, nullptr);
  ASSERT_NE(symbol, nullptr);
  TCADVec3 point{}, scale{}, direction{};
  TObjectHandle definition = nullptr;
  ASSERT_TRUE(DynObjectGetSymbol(model, symbol, &point, &scale, &direction, &definition));
  // The symbol was stored with scales 0, 0 and 2: a zero scale reads back as 1, a given one stays.
  EXPECT_EQ((std::vector<double>{scale.x, scale.y, scale.z}), (std::vector<double>{1, 1, 2}));
  EXPECT_EQ(definition, block);

  // A negative sweep gets the angles the creating element export gives.
  const TObjectHandle arc = DynObjectStoArc(model, 5, 0, 0, 0, 0, 1, 2, 0, 0, -90, nullptr);
  const TObjectHandle drawn = ObjectStoArc(model, 5, 0, 0, 0, 0, 1, 2, 0, 0, -90, nullptr);
  TCADVec3 c1{}, n1{}, s1{}, c2{}, n2{}, s2{};
  double sweep1 = 0, sweep2 = 0;
  ASSERT_TRUE(DynObjectGetArc(model, arc, &c1, &n1, &s1, &sweep1));
  ASSERT_TRUE(ObjectGetArc(model, drawn, &c2, &n2, &s2, &sweep2));
  EXPECT_NEAR(s1.x, s2.x, 1e-12);
  EXPECT_NEAR(s1.y, s2.y, 1e-12);
  EXPECT_NEAR(sweep1, sweep2, 1e-12);

  const TObjectHandle line = DynObjectStoLine(model, 0, 0, 0, 1, 1, 0, nullptr);
  EXPECT_EQ(DynObjectGetKind(model, line), 6);
  // The delete call clears the handle it is given, so it gets a second variable and line keeps the
  // old value for the kind query below.
  TObjectHandle gone = line;
  EXPECT_TRUE(DynObjectDelete(model, &gone, 0));
  EXPECT_EQ(gone, nullptr);
  EXPECT_FALSE(DynObjectDelete(model, nullptr, 0));
  EXPECT_EQ(DynObjectGetKind(model, line), 0) << "no dynamic object any more";
}

TEST_F(DynamicExports, TagsSetAndClearedOnlyByModeZero) {
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 1, 0, 0, nullptr);
  DPLTag(model, line, 3);
  // Tagging a null handle must leave the tag 3 on the line as it is.
  DPLTag(model, nullptr, 3);
  EXPECT_EQ(_DPLTagGet(document, _HandleObjectId(line)), 3);
  DPLTagAll(model, 1);
  EXPECT_EQ(_DPLTagGet(document, _HandleObjectId(line)), 3) << "mode 1 changes nothing";
  DPLTagAll(model, 0);
  EXPECT_EQ(_DPLTagGet(document, _HandleObjectId(line)), 0);
}

}  // namespace

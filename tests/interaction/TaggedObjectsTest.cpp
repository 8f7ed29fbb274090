// Tagged objects: one record per document and object, highlighted while
// tagged, nothing stored for an invisible object, and a closed document's
// tags dropped with its data.
#include "interaction/TaggedObjects.h"

#include "elements/ElementFixture.h"
#include "elements/Line.h"
#include "platform/acad/DbEntities.h"

namespace {

using namespace acad;

class TaggedObjects : public qortest::ElementTest {
 protected:
  AcDbObjectId line(double y, AcApDocument* in = nullptr) {
    return _ObjectStoLine(kOwner, in ? in : document, {0, y, 0}, {5, y, 0}, nullptr);
  }
  static bool highlighted(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
    const bool lit = entity && entity->isHighlighted();
    if (entity) entity->close();
    return lit;
  }
  static void hide(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    ASSERT_EQ(acdbOpenObject(entity, id, kForWrite), eOk);
    entity->setVisibility(kInvisible);
    entity->close();
  }
};

TEST_F(TaggedObjects, TagsAndTheirHighlight) {
  struct Case {
    const char* name;
    bool visible;
    TDPLTagMode first, second;
    TDPLTagMode expected;
    bool lit;
  };
  const Case cases[] = {
      {"tagged", true, 2, 2, 2, true},
      {"tagged twice keeps the last mode", true, 1, 3, 3, true},
      {"cleared", true, 1, 0, 0, false},
      {"invisible stores nothing", false, 1, 1, 0, false},
      {"clearing an untagged object", true, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = line(1);
    if (!c.visible) hide(id);
    _DPLTag(document, id, c.first);
    _DPLTag(document, id, c.second);
    EXPECT_EQ(_DPLTagGet(document, id), c.expected);
    EXPECT_EQ(highlighted(id), c.lit);
    _DPLTag(document, id, 0);
  }
  _DPLTag(document, AcDbObjectId::kNull, 1);
  EXPECT_EQ(_DPLTagGet(document, AcDbObjectId::kNull), 0);
}

TEST_F(TaggedObjects, HiddenAfterTaggingDropsTheRecordOnly) {
  const AcDbObjectId id = line(2);
  _DPLTag(document, id, 1);
  hide(id);
  _DPLTag(document, id, 0);
  EXPECT_EQ(_DPLTagGet(document, id), 0);
  // The highlight is not touched for an invisible object.
  EXPECT_TRUE(highlighted(id));
}

TEST_F(TaggedObjects, ClearingAllTouchesOneDocument) {
  AcApDocument* other = acDocManagerPtr()->newDocument();
  const AcDbObjectId here = line(1), there = line(1, other);
  _DPLTag(document, here, 1);
  _DPLTag(other, there, 4);

  _DPLTagAll(document, 1);
  EXPECT_EQ(_DPLTagGet(document, here), 1);
  EXPECT_TRUE(highlighted(here));

  _DPLTagAll(document, 0);
  EXPECT_EQ(_DPLTagGet(document, here), 0);
  EXPECT_FALSE(highlighted(here));
  EXPECT_EQ(_DPLTagGet(other, there), 4);
  EXPECT_TRUE(highlighted(there));

  // The closed document's records go with its data.
  ASSERT_NE(qorDataManager::GetDocData(other), nullptr);
  ASSERT_EQ(acDocManagerPtr()->closeDocument(other), eOk);
  EXPECT_EQ(_DPLTagGet(other, there), 0);
}

}  // namespace

// Redrawing after a change: the element or the view, and nothing while the
// document's update bracket is open, unless asked for at once.
#include "elements/ObjectRedraw.h"

#include "elements/ElementFixture.h"

namespace {

using namespace acad;

class ObjectRedraw : public qortest::ElementTest {};

TEST_F(ObjectRedraw, ElementOrViewOutsideAnUpdate) {
  const AcDbObjectId line = add(new AcDbLine);
  const AcDbObjectId erased = add(new AcDbLine);
  {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenObject(object, erased, kForWrite), eOk);
    ASSERT_EQ(object->erase(), eOk);
    object->close();
  }
  struct Case {
    const char* name;
    AcApDocument* document;
    AcDbObjectId id;
    std::vector<std::string> redraws;
  } cases[] = {
      {"element", document, line, {handleOf(line)}},
      {"view", document, {}, {"view"}},
      {"no document", nullptr, line, {}},
      {"erased element", document, erased, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayRecord::clear();
    _ObjectRedraw(c.document, c.id);
    EXPECT_EQ(redraws(), c.redraws);
  }
}

TEST_F(ObjectRedraw, WaitsForTheEndOfAnUpdateUnlessAskedAtOnce) {
  const AcDbObjectId line = add(new AcDbLine);
  ASSERT_TRUE(data()->BeginUpdate());
  _ObjectRedraw(document, line);
  _ObjectRedraw(document, {});
  EXPECT_TRUE(redraws().empty());
  _ObjectRedrawNow(line);
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(line)});
  EXPECT_TRUE(data()->EndUpdate());
}

// Inside an update a dynamic object is redrawn at once; which objects are
// dynamic the interaction answers through the query it registered, and
// without one none is.
TEST_F(ObjectRedraw, InsideAnUpdateOnlyWhatTheRegisteredQueryCallsDynamic) {
  const AcDbObjectId line = add(new AcDbLine);
  const AcDbObjectId other = add(new AcDbLine);
  static AcDbObjectId dynamic;
  dynamic = line;
  ASSERT_TRUE(data()->BeginUpdate());
  _SetObjectDynamicQuery([](AcApDocument*, AcDbObjectId id) { return id == dynamic; });
  _ObjectRedraw(document, line);
  _ObjectRedraw(document, other);
  EXPECT_EQ(redraws(), std::vector<std::string>{handleOf(line)});
  DisplayRecord::clear();
  _SetObjectDynamicQuery(nullptr);
  _ObjectRedraw(document, line);
  EXPECT_TRUE(redraws().empty());
  _RegisterKernelLayers();
  EXPECT_TRUE(data()->EndUpdate());
}

}  // namespace

// An area's children are the boundary objects of its loops: listed as such,
// they take the owner with the area and move with it into a symbol.
#include "datamodel/ObjectLinks.h"
#include "datamodel/ObjectOwner.h"

#include "elements/Area.h"
#include "elements/AreaFixture.h"
#include "elements/SymbolImport.h"
#include "platform/acad/DbCurves.h"

namespace {

using namespace acad;

// Fills a triangle of three lines into an area before each test, then checks that the area's child
// list, its owner and its move into a symbol reach those lines too. SetUp leaves the line ids in
// boundary and the new hatch in area, and the tests compare against both. ownerBlock opens and
// closes the object it looks at, so it leaves nothing open behind it.
class AreaChildren : public qortest::AreaTest {
 protected:
  void SetUp() override {
    AreaTest::SetUp();
    boundary.append(add(new AcDbLine({0, 0, 0}, {10, 0, 0})));
    boundary.append(add(new AcDbLine({10, 0, 0}, {0, 10, 0})));
    boundary.append(add(new AcDbLine({0, 10, 0}, {0, 0, 0})));
    // The call empties the list it is given, so it gets a copy; boundary must keep its three ids
    // for the tests.
    AcDbObjectIdArray ids = boundary;
    _ObjectStoFilledArea(area, kOwner, document, ids, 1, 1, L"ObjectStoArea", nullptr);
    ASSERT_FALSE(area.isNull());
  }
  static AcDbObjectId ownerBlock(AcDbObjectId id) {
    TAcadOpenObj* record = _OpenAcDbObject(id.database(), id, kForRead, L"test");
    const AcDbObjectId owner = record ? record->Object->ownerId() : AcDbObjectId();
    if (record) _CloseAcDbObject(&record, false, L"test");
    return owner;
  }
  AcDbObjectIdArray boundary;
  AcDbObjectId area;
};

TEST_F(AreaChildren, AreTheBoundaryObjectsOfItsLoops) {
  EXPECT_EQ(_ObjectGetChildList(db, area, nullptr), 3) << "counted without a list";
  AcDbObjectIdArray children;
  children.append(boundary[1]);
  EXPECT_EQ(_ObjectGetChildList(db, area, &children), 2) << "one of them was listed already";
  ASSERT_EQ(children.length(), 3);
  for (const AcDbObjectId& part : boundary) EXPECT_TRUE(children.contains(part));
  EXPECT_EQ(openCount(), 0);
}

TEST_F(AreaChildren, TakeTheOwnerWithTheAreaWhenAskedFor) {
  // The plain call has to come first: after the recursive one the lines carry owner 5 and the
  // check below could not hold.
  ASSERT_TRUE(_ObjectOccupyOwner(db, 5, area, false));
  for (const AcDbObjectId& part : boundary) EXPECT_NE(_ObjectGetOwnerModulKind(db, part), 5) << "not recursive";
  ASSERT_TRUE(_ObjectOccupyOwner(db, 5, area, true));
  for (const AcDbObjectId& part : boundary) EXPECT_EQ(_ObjectGetOwnerModulKind(db, part), 5);
}

TEST_F(AreaChildren, MoveWithTheAreaIntoASymbol) {
  AcDbObjectIdArray ids;
  // The lines are not handed over, so they can reach the block through the area alone.
  ids.append(area);
  AcDbObjectId block;
  _SybCreateSymbolDirectly(block, document, L"Test", L"Fläche", ids, {0, 0, 0});
  ASSERT_FALSE(block.isNull());
  EXPECT_EQ(ownerBlock(area), block);
  for (const AcDbObjectId& part : boundary) EXPECT_EQ(ownerBlock(part), block) << "the boundary stays with its area";
}

}  // namespace

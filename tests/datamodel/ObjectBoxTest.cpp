// Boxes of entities, groups, block definitions and user objects.
#include <gtest/gtest.h>

#include <cstring>

#include "dbopen/DataModelFixture.h"
#include "datamodel/ObjectBox.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"

namespace {

using namespace acad;

// Asks for the box of one object of each kind and then for the joint box of a list of ids. The
// helpers put block definitions and groups into the drawing and close them again, because the box
// functions open the objects themselves. An object without a box gives false when asked for alone
// and is passed over in a list that holds others.
class ObjectBoxes : public qortest::DataModel {
 protected:
  // A block definition of the name holding one line from (1, 2) to (4, 6).
  AcDbObjectId addBlock(const wchar_t* name, bool withLine) {
    AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acdbOpenObject(blocks, db->blockTableId(), kForWrite), eOk);
    auto* block = new AcDbBlockTableRecord;
    block->setName(name);
    AcDbObjectId id;
    blocks->add(id, block);
    // Without the line the definition stays empty, so a reference to it has no extents.
    if (withLine) {
      auto* entity = new AcDbLine({1, 2, 0}, {4, 6, 0});
      AcDbObjectId lineId;
      block->appendAcDbEntity(lineId, entity);
      entity->close();
    }
    // The table owns the record once it is added, so it is closed here and not deleted.
    block->close();
    blocks->close();
    return id;
  }
  AcDbObjectId addGroup(const std::vector<AcDbObjectId>& members) {
    auto* group = new AcDbGroup;
    AcDbObjectId id;
    db->addAcDbObject(id, group);
    for (const AcDbObjectId& member : members) group->append(member);
    group->close();
    return id;
  }
};

TEST_F(ObjectBoxes, BoxesByKind) {
  const AcDbObjectId other = addLine(db->layerZero());
  {
    AcDbLine* moved = nullptr;
    ASSERT_EQ(acdbOpenObject(moved, other, kForWrite), eOk);
    // Only the end moves, the start stays at the origin. This line then spans (-2, 0, 0) to (0, 5,
    // 1), and together with the fixture's line, which ends at (1, 0, 0), the box becomes (-2, 0,
    // 0) to (1, 5, 1).
    moved->setEndPoint({-2, 5, 1});
    moved->close();
  }
  TCADUsrAttrDesc attribute{};
  std::strcpy(attribute.Name, "Wert");
  attribute.AttrType = 8;
  const AcDbObjectId user = _UsrObjectCreate(db, _UsrClassCreate(db, L"Klasse", &attribute, 1));
  const AcDbObjectId marker = addToModelSpace(new AcDbBlockReference({5, 5, 0}, addBlock(L"xvupkt", false)));
  struct Case {
    const char* what;
    AcDbObjectId id;
    bool found;
    AcGePoint3d minimum, maximum;
  } const cases[] = {
      {"line", line, true, {0, 0, 0}, {1, 0, 0}},
      {"group of two lines", addGroup({line, other}), true, {-2, 0, 0}, {1, 5, 1}},
      {"empty group", addGroup({}), false, {}, {}},
      {"block definition", addBlock(L"Baum", true), true, {1, 2, 0}, {4, 6, 0}},
      {"user object", user, false, {}, {}},
      {"point marker", marker, false, {}, {}},
      {"layer", db->layerZero(), false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AcGePoint3d minimum, maximum;
    EXPECT_EQ(_ObjectGetBox(db, c.id, minimum, maximum), c.found);
    // Rows without a box carry empty points only to fill the struct; what the call leaves in
    // minimum and maximum is not checked for them.
    if (!c.found) continue;
    EXPECT_TRUE(minimum.isEqualTo(c.minimum));
    EXPECT_TRUE(maximum.isEqualTo(c.maximum));
  }
  EXPECT_NE(printed().find(L"_ObjectGetBox: element is no entity"), std::wstring::npos);
  EXPECT_EQ(printed().find(L"GeomExtents"), std::wstring::npos) << "null extents are silent";

  AcDbObjectIdArray ids;
  // The user object has no box and adds nothing, so the result equals that of the group of two
  // lines.
  ids.append(user).append(line).append(other);
  AcGePoint3d minimum, maximum;
  EXPECT_TRUE(_ObjectGetIdListBox(db, ids, minimum, maximum));
  // The call empties the list it is given, so a caller who still needs the ids must keep a copy.
  // Here it lets the same array be reused for a list without any box.
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_TRUE(minimum.isEqualTo({-2, 0, 0}));
  EXPECT_TRUE(maximum.isEqualTo({1, 5, 1}));
  ids.append(user);
  EXPECT_FALSE(_ObjectGetIdListBox(db, ids, minimum, maximum));
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

}  // namespace

// Flashing drawing objects and the write test of objects and their children.
#include <gtest/gtest.h>

#include <cstring>

#include "dbopen/DataModelFixture.h"
#include "datamodel/ObjectState.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbEntity.h"

namespace {

using namespace acad;

// Checks the highlighting of entities, singly and by list, and the test whether an object can be
// written, with or without its children. highlighted() reads the state from the entity itself, so
// an answer of true is not taken on its word. userObjectPointingAt() makes a user object with one
// reference, which serves as the object that cannot be flashed in one test and as the parent of a
// locked line in the other.
class ObjectState : public qortest::DataModel {
 protected:
  bool highlighted(AcDbObjectId id) {
    AcDbEntity* entity = nullptr;
    EXPECT_EQ(acdbOpenObject(entity, id, kForRead), eOk);
    const bool on = entity->isHighlighted();
    entity->close();
    return on;
  }
  AcDbObjectId userObjectPointingAt(AcDbObjectId target) {
    TCADUsrAttrDesc reference{};
    std::strcpy(reference.Name, "Ref");
    reference.AttrType = 12;
    const AcDbObjectId classId = _UsrClassCreate(db, L"Zeiger", &reference, 1);
    const AcDbObjectId object = _UsrObjectCreate(db, classId);
    TAcadOpenObj* loaded = _UsrObjectLoad(db, object);
    EXPECT_TRUE(_UsrObjectSetDataByName(db, loaded, L"Ref", &target, 1));
    _UsrObjectSave(db, &loaded);
    return object;
  }
};

TEST_F(ObjectState, FlashEntitiesOnly) {
  EXPECT_TRUE(_FlashObject(db, line, true));
  EXPECT_TRUE(highlighted(line));
  EXPECT_TRUE(_FlashObject(db, line, false));
  EXPECT_FALSE(highlighted(line));
  EXPECT_FALSE(_FlashObject(db, AcDbObjectId::kNull, true));
  EXPECT_FALSE(_FlashObject(db, db->layerZero(), true)) << "no entity";
  const AcDbObjectId user = userObjectPointingAt(line);
  EXPECT_FALSE(_FlashObject(db, user, true)) << "an ordinary user object";

  const AcDbObjectId second = addLine(db->layerZero());
  AcDbObjectIdArray ids;
  // The user object stands in the middle, so the line before it is lit and the one after it is
  // not.
  ids.append(line).append(user).append(second);
  EXPECT_FALSE(_FlashObjectList(db, ids, true));
  // The call empties the list even when it fails, so the list is filled again before the next
  // call, and the call after that meets an empty one.
  EXPECT_TRUE(ids.isEmpty());
  EXPECT_TRUE(highlighted(line));
  EXPECT_FALSE(highlighted(second)) << "stopped at the user object";
  ids.append(line).append(second);
  EXPECT_TRUE(_FlashObjectList(db, ids, false));
  EXPECT_FALSE(_FlashObjectList(db, ids, false)) << "an empty list";
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(ObjectState, WriteTestFollowsChildren) {
  const AcDbObjectId locked = addLine(addLockedLayer());
  EXPECT_TRUE(_ObjectLockableWrite(db, line, false));
  EXPECT_FALSE(_ObjectLockableWrite(db, locked, false));
  const AcDbObjectId holder = userObjectPointingAt(locked);
  // The holder itself can be written; only with the flag does the locked line it refers to decide
  // the answer.
  EXPECT_TRUE(_ObjectLockableWrite(db, holder, false));
  EXPECT_FALSE(_ObjectLockableWrite(db, holder, true)) << "its child is on a locked layer";
  EXPECT_FALSE(_ObjectLockableWriteEnt(nullptr));
  EXPECT_TRUE(GetCivilObjByqorObj(db, AcDbObjectId::kNull).isNull());
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

}  // namespace

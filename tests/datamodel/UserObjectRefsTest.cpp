// The two services that keep user objects consistent: references cleared when
// the referenced object goes, and the index entry renamed with the name.
#include <gtest/gtest.h>

#include <vector>

#include "dbopen/DataModelFixture.h"
#include "UserClassFixture.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDictionary.h"

namespace {

using namespace acad;

// Starts each test with one user class of two attributes: "Ref" of type 12 holds a single
// reference, "Refs" of type 14 a list, so both shapes of reference can be cleared.
class UserObjectRefs : public qortest::DataModel {
 protected:
  void SetUp() override {
    DataModel::SetUp();
    const TCADUsrAttrDesc list[] = {qortest::attrDesc("Ref", 12), qortest::attrDesc("Refs", 14)};
    classId = _UsrClassCreate(db, L"Knoten", list, 2);
  }
  std::vector<AcDbObjectId> childrenOf(AcDbObjectId object) {
    AcDbObjectIdArray children;
    _ObjectGetChildList(db, object, &children);
    return std::vector<AcDbObjectId>(children.begin(), children.end());
  }
  // Looks up the key in the object dictionary that hangs on the opened class, so the class stays
  // open until the lookup is done. If the class or its dictionary does not open, the key comes
  // back empty.
  qorString keyOf(AcDbObjectId object) {
    TAcadOpenObj* opened = _OpenClass(db, classId);
    qorString key;
    if (TAcadOpenObj* objects = opened ? opened->GetObjDictionary() : nullptr)
      _nameAtDictionary(AcDbDictionary::cast(objects->Object), object, key);
    if (opened) _CloseAcDbObject(&opened, false, L"test");
    return key;
  }
  AcDbObjectId classId;
};

TEST_F(UserObjectRefs, EveryReferenceToTheObjectIsCleared) {
  const AcDbObjectId target = _UsrObjectCreate(db, classId);
  const AcDbObjectId other = _UsrObjectCreate(db, classId);
  const AcDbObjectId holder = _UsrObjectCreate(db, classId);
  ASSERT_TRUE(qortest::writeValue(db, holder, "Ref", &target, 1));
  const AcDbObjectId list[] = {target, other, target};
  ASSERT_TRUE(qortest::writeValue(db, holder, "Refs", list, 3));

  _UsrObjectClearRefsTo(db, holder, target);
  // The child list gives the one slot of "Ref" first, then the three of "Refs", hence four
  // entries. Of {target, other, target} just the middle one survives, still in its place.
  const std::vector<AcDbObjectId> expected = {AcDbObjectId::kNull, AcDbObjectId::kNull, other, AcDbObjectId::kNull};
  EXPECT_EQ(childrenOf(holder), expected)
      << "the single reference empty, both list entries null, the list as long as before";
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(UserObjectRefs, ObjectsThatAreNoUserObjectsAreLeftAlone) {
  const AcDbObjectId holder = _UsrObjectCreate(db, classId);
  ASSERT_TRUE(qortest::writeValue(db, holder, "Ref", &line, 1));
  // Three calls that must do nothing: a holder that is a plain line, a null target, and a null
  // holder.
  _UsrObjectClearRefsTo(db, line, holder);
  _UsrObjectClearRefsTo(db, holder, AcDbObjectId::kNull);
  _UsrObjectClearRefsTo(db, AcDbObjectId::kNull, line);
  // The empty "Refs" adds no slot, so the list holds the single reference alone.
  EXPECT_EQ(childrenOf(holder), std::vector<AcDbObjectId>{line});
  EXPECT_EQ(printed(), L"") << "no type mismatch reported";
}

TEST_F(UserObjectRefs, TheIndexEntryTakesTheNewNameOnce) {
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  // The result tells whether the name changed, so repeating the call with the same name gives
  // false although the object is valid.
  EXPECT_TRUE(_UsrObjectSetName(db, object, L"Schacht 1"));
  EXPECT_EQ(keyOf(object), L"Schacht 1");
  EXPECT_FALSE(_UsrObjectSetName(db, object, L"Schacht 1")) << "the name it has already";
  EXPECT_EQ(keyOf(object), L"Schacht 1");
  EXPECT_FALSE(_UsrObjectSetName(db, line, L"Linie")) << "no user object";
  EXPECT_NE(printed().find(L"_UsrObjectSetName: unable to get Class"), std::wstring::npos);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

}  // namespace

// The owner module of drawing objects in their extended data of "qor".
#include <gtest/gtest.h>

#include <cstring>

#include "DataModelFixture.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/ResBuf.h"

namespace {

using namespace acad;

class ObjectOwners : public qortest::DataModel {
 protected:
  // The text items of the object's "qor" data, in order.
  std::vector<std::wstring> texts(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
    resbuf* chain = object->xData(L"qor");
    object->close();
    std::vector<std::wstring> found;
    for (resbuf* item = chain; item; item = item->rbnext)
      if (item->restype == kXdAsciiString || item->restype == kXdControlString) found.push_back(item->resval.rstring);
    acutRelRb(chain);
    return found;
  }
};

TEST_F(ObjectOwners, OccupyReadAndRelease) {
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 0);
  EXPECT_TRUE(_ObjectGetOwnerModul(db, line).isNull());
  EXPECT_TRUE(_ObjectOccupyOwner(db, 22, line, false)) << "registers qor on the way";
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 22);
  EXPECT_EQ(texts(line), (std::vector<std::wstring>{_GetModulCode(22, true).GetWideText()}));
  EXPECT_TRUE(_ObjectGetOwnerModul(db, line).isNull()) << "no module record: none is made";
  const AcDbObjectId record = _UsrModulGet(db, _GetModulCode(22, true), true);
  ASSERT_FALSE(record.isNull());
  EXPECT_EQ(_ObjectGetOwnerModul(db, line), record);

  EXPECT_TRUE(_ObjectReleaseOwner(db, line, false));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 0);
  EXPECT_EQ(texts(line), (std::vector<std::wstring>{L"qorHost"})) << "the kernel's code, replaced in place";
  EXPECT_FALSE(_ObjectOccupyOwner(db, 1, AcDbObjectId::kNull, false));
  EXPECT_EQ(_AcDbObjectGetOwnerKind(nullptr), 0);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

// Text inside a brace group is not the owner; the owner item is found after it.
TEST_F(ObjectOwners, BraceGroupsAreSkipped) {
  ASSERT_TRUE(_ObjectOccupyOwner(db, 5, line, false));
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, line, kForWrite), eOk);
  resbuf* chain = acutNewRb(kXdRegAppName);
  acutNewString(L"qor", chain->resval.rstring);
  const std::pair<short, const wchar_t*> items[] = {
      {kXdControlString, L"{"}, {kXdAsciiString, L"qorMod09"}, {kXdControlString, L"}"}, {kXdAsciiString, L"qorMod03"}};
  resbuf* last = chain;
  for (const auto& [code, text] : items) {
    last->rbnext = acutNewRb(code);
    last = last->rbnext;
    acutNewString(text, last->resval.rstring);
  }
  EXPECT_EQ(object->setXData(chain), eOk);
  acutRelRb(chain);
  object->close();
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 3);
  EXPECT_TRUE(_ObjectOccupyOwner(db, 7, line, false));
  EXPECT_EQ(texts(line), (std::vector<std::wstring>{L"{", L"qorMod09", L"}", _GetModulCode(7, true).GetWideText()}));
}

// With the flag the children take the owner too, and a cycle ends.
TEST_F(ObjectOwners, RecursiveThroughReferences) {
  TCADUsrAttrDesc attribute{};
  std::strcpy(attribute.Name, "Ref");
  attribute.AttrType = 12;
  const AcDbObjectId classId = _UsrClassCreate(db, L"Kette", &attribute, 1);
  const AcDbObjectId a = _UsrObjectCreate(db, classId);
  const AcDbObjectId b = _UsrObjectCreate(db, classId);
  auto point = [&](AcDbObjectId from, AcDbObjectId to) {
    TAcadOpenObj* loaded = _UsrObjectLoad(db, from);
    EXPECT_TRUE(_UsrObjectSetDataByName(db, loaded, L"Ref", &to, 1));
    _UsrObjectSave(db, &loaded);
  };
  point(a, b);
  point(b, a);
  EXPECT_TRUE(_ObjectOccupyOwner(db, 4, a, true));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, a), 4);
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, b), 4);
  EXPECT_TRUE(_ObjectReleaseOwner(db, a, false));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, b), 4) << "without the flag the child keeps its owner";
}

}  // namespace

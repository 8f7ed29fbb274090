// The owner module of drawing objects in their extended data of "qor".
#include <gtest/gtest.h>

#include <cstring>

#include "dbopen/DataModelFixture.h"
#include "datamodel/ModulRecords.h"
#include "datamodel/ObjectOwner.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/ResBuf.h"

namespace {

using namespace acad;

// Exercises the owner mark that an object carries in its "qor" data: setting it, reading it,
// releasing it and passing it on to referenced children. Marks are written by _ObjectOccupyOwner
// or as a hand-made chain and read back as a kind, while texts() shows the raw items in their
// order. The recursive cases first make user objects with reference attributes, because the ids
// stored there are the edges the walk follows. A cache count of 0 at the end shows that no opened
// object was left behind.
class ObjectOwners : public qortest::DataModel {
 protected:
  // The text items of the object's "qor" data, in order.
  std::vector<std::wstring> texts(AcDbObjectId id) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, id, kForRead), eOk);
    // The chain belongs to the caller, so the object can be closed before the walk; acutRelRb
    // frees it afterwards. Without "qor" data the chain is null and the result is empty.
    resbuf* chain = object->xData(L"qor");
    object->close();
    std::vector<std::wstring> found;
    // The application name heading the chain has a code of its own and is left out; braces are
    // control strings and are kept.
    for (resbuf* item = chain; item; item = item->rbnext)
      if (item->restype == kXdAsciiString || item->restype == kXdControlString) found.push_back(item->resval.rstring);
    acutRelRb(chain);
    return found;
  }
};

TEST_F(ObjectOwners, OccupyReadAndRelease) {
  // An object that never had an owner reads as kind 0 with no module record.
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 0);
  EXPECT_TRUE(_ObjectGetOwnerModul(db, line).isNull());
  EXPECT_TRUE(_ObjectOccupyOwner(db, 22, line, false)) << "registers qor on the way";
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 22);
  EXPECT_EQ(texts(line), (std::vector<std::wstring>{_GetModulCode(22, true).GetWideText()}));
  // The mark holds only the module's code, so the kind can be read while the record is still
  // missing. The record's id is found only after _UsrModulGet has made it.
  EXPECT_TRUE(_ObjectGetOwnerModul(db, line).isNull()) << "no module record: none is made";
  const AcDbObjectId record = _UsrModulGet(db, _GetModulCode(22, true), true);
  ASSERT_FALSE(record.isNull());
  EXPECT_EQ(_ObjectGetOwnerModul(db, line), record);

  EXPECT_TRUE(_ObjectReleaseOwner(db, line, false));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 0);
  // Releasing does not remove the item. A released object still has one text, unlike an untouched
  // one, though both read as kind 0.
  EXPECT_EQ(texts(line), (std::vector<std::wstring>{L"qorHost"})) << "the kernel's code, replaced in place";
  EXPECT_FALSE(_ObjectOccupyOwner(db, 1, AcDbObjectId::kNull, false));
  EXPECT_EQ(_AcDbObjectGetOwnerKind(nullptr), 0);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

// Text inside a brace group is not the owner; the owner item is found after it.
TEST_F(ObjectOwners, BraceGroupsAreSkipped) {
  // Occupying first also registers "qor"; the host refuses extended data under a name that is not
  // registered.
  ASSERT_TRUE(_ObjectOccupyOwner(db, 5, line, false));
  AcDbObject* object = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(object, line, kForWrite), eOk);
  resbuf* chain = acutNewRb(kXdRegAppName);
  acutNewString(L"qor", chain->resval.rstring);
  const std::pair<short, const wchar_t*> items[] = {
      {kXdControlString, L"{"}, {kXdAsciiString, L"qorMod09"}, {kXdControlString, L"}"}, {kXdAsciiString, L"qorMod03"}};
  resbuf* last = chain;
  // Appends each item at the tail, giving the application name, a brace group around "qorMod09",
  // then "qorMod03".
  for (const auto& [code, text] : items) {
    last->rbnext = acutNewRb(code);
    last = last->rbnext;
    acutNewString(text, last->resval.rstring);
  }
  EXPECT_EQ(object->setXData(chain), eOk);
  // The host copies the data, so the chain is still the caller's to free.
  acutRelRb(chain);
  object->close();
  // The 9 inside the braces is passed over and the 3 behind them counts.
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 3);
  EXPECT_TRUE(_ObjectOccupyOwner(db, 7, line, false));
  // Only the owner item changes; the three items of the group keep their text and place.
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
    // One id is handed over by its address, with a count of 1.
    EXPECT_TRUE(_UsrObjectSetDataByName(db, loaded, L"Ref", &to, 1));
    _UsrObjectSave(db, &loaded);
  };
  // a refers to b and b to a, so a walk that did not notice objects it had already reached would
  // never end.
  point(a, b);
  point(b, a);
  EXPECT_TRUE(_ObjectOccupyOwner(db, 4, a, true));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, a), 4);
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, b), 4);
  EXPECT_TRUE(_ObjectReleaseOwner(db, a, false));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, b), 4) << "without the flag the child keeps its owner";
}

// A write that fails answers false and stops the walk: an entity on a locked
// layer cannot be switched to write, and the host refuses data beyond its
// 16 KB per object. What the walk had reached keeps its new owner.
TEST_F(ObjectOwners, FailedWriteStopsTheWalk) {
  // An entity on a locked layer can still be read, which is why its kind can be checked after the
  // refused write.
  const AcDbObjectId locked = addLine(addLockedLayer());
  EXPECT_FALSE(_ObjectOccupyOwner(db, 4, locked, true));
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, locked), 0);
  EXPECT_NE(printed().find(L"auf gesperrtem Layer (gesperrt)"), std::wstring::npos) << printed().size();

  TCADUsrAttrDesc attribute{};
  std::strcpy(attribute.Name, "Refs");
  attribute.AttrType = 14;
  const AcDbObjectId classId = _UsrClassCreate(db, L"Liste", &attribute, 1);
  const AcDbObjectId parent = _UsrObjectCreate(db, classId);
  const AcDbObjectId after = addLine(db->layerZero());
  // The order matters: line is written, locked fails, and after shows whether the walk went on.
  const AcDbObjectId children[] = {line, locked, after};
  TAcadOpenObj* loaded = _UsrObjectLoad(db, parent);
  ASSERT_TRUE(_UsrObjectSetDataByName(db, loaded, L"Refs", children, 3));
  _UsrObjectSave(db, &loaded);
  EXPECT_FALSE(_ObjectOccupyOwner(db, 4, parent, true));
  // The parent is written before its children, so it keeps kind 4 although the call as a whole
  // answers false.
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, parent), 4);
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, line), 4) << "reached before the failure";
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, after), 0) << "the walk stopped";

  // The parent's own write refused by the host: none of its children is written.
  const AcDbObjectId refused = _UsrObjectCreate(db, classId);
  loaded = _UsrObjectLoad(db, refused);
  ASSERT_TRUE(_UsrObjectSetDataByName(db, loaded, L"Refs", &after, 1));
  _UsrObjectSave(db, &loaded);
  // 16 KB are 16384 bytes, so 16360 characters of another application leave at most 24 bytes, too
  // few for the owner data.
  storeOtherApplication(refused, std::wstring(16360, L'x'));
  // The message below is compared as a whole, so output from the earlier steps must be gone.
  CommandLine::instance().clearTranscript();
  EXPECT_FALSE(_ObjectOccupyOwner(db, 21, refused, true));
  EXPECT_EQ(printed(), L"\n qor: SetXDataOwner: unable to set xData (eXdataSizeExceeded)");
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, refused), 0);
  EXPECT_EQ(_ObjectGetOwnerModulKind(db, after), 0);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

}  // namespace

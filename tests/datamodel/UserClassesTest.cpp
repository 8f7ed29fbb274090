// User classes: creation and re-creation, the walk over the classes, and the
// structure edits, which keep every stored value under its attribute.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbopen/DataModelFixture.h"
#include "UserClassFixture.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/ObjectLinks.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "foundation/qorUtils.h"
#include "objects/ObjectModuleFixture.h"
#include "objects/qorObject.h"
#include "platform/acad/DbDatabase.h"

namespace {

using namespace acad;

using qortest::attrDesc;

// Exercises user classes over their life: creating, walking, renaming, re-creating, and adding,
// inserting or deleting attributes while objects hold values. An attribute's structure index is
// kept both in the document's class cache and in its stored definition, so indexOf() and
// storedIndexOf() read the two separately and the tests expect them to agree. Values are written
// and read by attribute name through a fresh load each time, which shows whether they moved along
// with their index. The last two tests look at the remembered class look-up when its services,
// record or document change.
class UserClasses : public qortest::DataModel {
 protected:
  TAcadOpenClassList* classes() { return _GetDocOpenClassList(document); }
  // A class of int attributes A, B, C (indexes 0, 1, 2).
  AcDbObjectId makeAbc() {
    // Attributes of type 5 are written and read as one std::int32_t throughout these tests.
    const TCADUsrAttrDesc list[] = {attrDesc("A", 5), attrDesc("B", 5), attrDesc("C", 5)};
    return _UsrClassCreate(db, L"Abc", list, 3);
  }
  bool write(AcDbObjectId object, const char* name, const void* data, int count) {
    return qortest::writeValue(db, object, name, data, count);
  }
  // The value is passed by the address of the parameter, which lives until write() returns.
  bool writeInt(AcDbObjectId object, const char* name, std::int32_t value) { return write(object, name, &value, 1); }
  // The int value, or the default 0 when nothing is stored.
  std::int32_t readInt(AcDbObjectId object, const char* name) {
    TAcadOpenObj* loaded = _UsrObjectLoad(db, object);
    void* buffer = nullptr;
    const int count = _UsrObjectGetDataByName(db, loaded, name, &buffer);
    // -1 stands for a failed read, so it cannot be mistaken for the default 0.
    const std::int32_t value = count == 1 && buffer ? *static_cast<std::int32_t*>(buffer) : -1;
    // The getter hands out a buffer that the caller must free, also when it holds only the
    // default.
    _AcadFree(&buffer);
    // Nothing was changed, so the loaded object is freed and not saved.
    _UsrObjectFree(db, &loaded);
    return value;
  }
  std::int16_t indexOf(AcDbObjectId classId, const char* name) {
    const TAcadOpenClassAttr* attribute = classes()->GetItem(classId)->FindAttr(name);
    // -1 marks an attribute the cache does not know; valid indexes start at 0.
    return attribute ? attribute->StructIndex : -1;
  }
  // The structure index stored in the definition itself.
  std::int16_t storedIndexOf(AcDbObjectId classId, const char* name) {
    // The cache serves only to find the definition's id; the index returned comes from the record
    // in the drawing.
    const TAcadOpenClassAttr* attribute = classes()->GetItem(classId)->FindAttr(name);
    if (!attribute) return -1;
    TAcadOpenObj* definition = _OpenAcDbObject(db, attribute->AttrDefId, kForRead, L"test");
    const std::int16_t index = definition->GetQorAttrDef()->get_StructIndex();
    _CloseAcDbObject(&definition, false, L"test");
    return index;
  }
};

TEST_F(UserClasses, CountWalkAndNames) {
  AcDbObjectId dictionary;
  // Counting and walking must work before any class exists, and must leave the drawing as it was.
  EXPECT_EQ(_UsrClassCount(db), 0);
  EXPECT_FALSE(_GetClassesDict(db, dictionary, false)) << "counting makes no dictionary";
  EXPECT_TRUE(_UsrClassNext(db, AcDbObjectId::kNull).isNull());

  const TCADUsrAttrDesc list[] = {attrDesc("Wert", 8)};
  const AcDbObjectId first = _UsrClassCreate(db, L"Alpha", list, 1);
  const AcDbObjectId second = _UsrClassCreate(db, L"Beta", list, 1);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(_UsrClassCount(db), 2);
  EXPECT_EQ(_UsrClassGet(db, L"Beta"), second);
  EXPECT_TRUE(_UsrClassGet(db, L"Gamma").isNull());
  // The null id starts the walk, at the first class going forward and at the last going back, and
  // a null result ends it.
  EXPECT_EQ(_UsrClassNext(db, AcDbObjectId::kNull), first);
  EXPECT_EQ(_UsrClassNext(db, first), second);
  EXPECT_TRUE(_UsrClassNext(db, second).isNull());
  EXPECT_EQ(_UsrClassPrev(db, AcDbObjectId::kNull), second);
  EXPECT_EQ(_UsrClassPrev(db, second), first);
  EXPECT_TRUE(_UsrClassPrev(db, first).isNull());
  EXPECT_TRUE(_UsrClassNext(db, line).isNull()) << "not a class";

  EXPECT_EQ(_UsrClassGetName(db, first).GetWideText(), L"Alpha");
  // Renaming keeps the record, so the same id is found under the new name.
  EXPECT_TRUE(_UsrClassSetName(db, first, L"Aleph"));
  EXPECT_EQ(_UsrClassGetName(db, first).GetWideText(), L"Aleph");
  EXPECT_EQ(_UsrClassGet(db, L"Aleph"), first);

  EXPECT_EQ(_UsrClassObjectCount(db, first), 0);
  _UsrObjectCreate(db, first);
  _UsrObjectCreate(db, first);
  EXPECT_EQ(_UsrClassObjectCount(db, first), 2);
  EXPECT_EQ(_UsrClassObjectCount(db, line), 0);
  // With a null output the call only counts the attributes.
  EXPECT_EQ(_UsrClassGetAttributes(db, first, nullptr), 1);
}

// Re-creating a class keeps its objects and the index of every attribute it
// has, whatever order the new list names them in; new attributes go last.
TEST_F(UserClasses, RecreatingKeepsValuesUnderTheirAttributes) {
  const AcDbObjectId classId = makeAbc();
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  ASSERT_TRUE(writeInt(object, "A", 10));
  ASSERT_TRUE(writeInt(object, "B", 20));
  ASSERT_TRUE(writeInt(object, "C", 30));

  // The list names D before C and A and leaves out B. A, B and C still keep 0, 1 and 2, B is not
  // dropped, and D gets 3 although it stands first.
  const TCADUsrAttrDesc reordered[] = {attrDesc("D", 5), attrDesc("C", 5, true), attrDesc("A", 5)};
  EXPECT_EQ(_UsrClassCreate(db, L"Abc", reordered, 3), classId);
  EXPECT_EQ(_UsrClassObjectCount(db, classId), 1);
  struct Case {
    const char* name;
    std::int16_t index;
    std::int32_t value;
  } const cases[] = {{"A", 0, 10}, {"B", 1, 20}, {"C", 2, 30}, {"D", 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(indexOf(classId, c.name), c.index);
    EXPECT_EQ(storedIndexOf(classId, c.name), c.index);
    EXPECT_EQ(readInt(object, c.name), c.value);
  }
  EXPECT_TRUE(classes()->GetItem(classId)->FindAttr(L"C")->Indexed) << "the flag follows the new list";
}

TEST_F(UserClasses, AddAttributes) {
  const AcDbObjectId classId = makeAbc();
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  // C has the highest index, so its value would be lost or misread if adding attributes disturbed
  // the existing slots.
  ASSERT_TRUE(writeInt(object, "C", 30));
  EXPECT_FALSE(_UsrClassAddAttributes(db, classId, nullptr, 0)) << "an empty list";
  // A exists with type 5 and is listed here with 8. The call still answers true, but only E is
  // added, at index 3.
  const TCADUsrAttrDesc more[] = {attrDesc("E", 5), attrDesc("A", 8)};
  EXPECT_TRUE(_UsrClassAddAttributes(db, classId, more, 2));
  EXPECT_EQ(indexOf(classId, "E"), 3);
  EXPECT_EQ(storedIndexOf(classId, "E"), 3);
  TCADUsrAttrType type = 0;
  classes()->GetItem(classId)->GetAttrType(L"A", type);
  EXPECT_EQ(type, 5) << "an attribute that exists is left alone";
  EXPECT_EQ(readInt(object, "E"), 0);
  EXPECT_EQ(readInt(object, "C"), 30);
  EXPECT_FALSE(_UsrClassAddAttributes(db, line, more, 2)) << "not a class";
}

// Inserting D at position 1 of A 0, B 1, C 2 gives A 0, D 1, B 2, C 3, and
// every object's values of B and C move with them; inserting beyond the end
// leaves a gap that later edits keep consistent.
TEST_F(UserClasses, InsertMovesValuesWithTheirAttributes) {
  const AcDbObjectId classId = makeAbc();
  std::vector<AcDbObjectId> objects;
  for (int i = 0; i < 3; ++i) {
    objects.push_back(_UsrObjectCreate(db, classId));
    ASSERT_TRUE(writeInt(objects.back(), "A", 10 + i));
    ASSERT_TRUE(writeInt(objects.back(), "B", 20 + i));
    // The middle object gets no value for C, so the moves also meet an empty slot, which must
    // still read as the default 0 later.
    if (i != 1) {
      ASSERT_TRUE(writeInt(objects.back(), "C", 30 + i));
    }
  }
  TAcadOpenClass* item = classes()->GetItem(classId);
  EXPECT_TRUE(item->AttrIns(attrDesc("D", 5), 1));
  EXPECT_TRUE(item->AttrIns(attrDesc("B", 8), 0)) << "one that exists: nothing happens";
  // Four attributes fill 0 to 3 by now, so G at 9 leaves 4 to 8 unused.
  EXPECT_TRUE(item->AttrIns(attrDesc("G", 5), 9)) << "beyond the end: a gap";
  // A and D exist already, so only F is inserted, at its place 2 in the list. That moves B from 2
  // to 3, C from 3 to 4 and G from 9 to 10.
  const TCADUsrAttrDesc list[] = {attrDesc("A", 5), attrDesc("D", 5), attrDesc("F", 5)};
  EXPECT_TRUE(_UsrClassInsertAttributes(db, classId, list, 3));

  struct Case {
    const char* name;
    std::int16_t index;
  } const cases[] = {{"A", 0}, {"D", 1}, {"F", 2}, {"B", 3}, {"C", 4}, {"G", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(indexOf(classId, c.name), c.index);
    EXPECT_EQ(storedIndexOf(classId, c.name), c.index);
  }
  // Only now does an object hold a value beyond the gap, so the next insert has to carry it over
  // unused indexes.
  ASSERT_TRUE(writeInt(objects[0], "G", 70));
  // Inserting at 0 pushes every attribute up by one, so each value read below has been moved at
  // least once.
  EXPECT_TRUE(item->AttrIns(attrDesc("H", 5), 0));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(readInt(objects[i], "A"), 10 + i);
    EXPECT_EQ(readInt(objects[i], "B"), 20 + i);
    EXPECT_EQ(readInt(objects[i], "C"), i == 1 ? 0 : 30 + i);
    EXPECT_EQ(readInt(objects[i], "D"), 0);
    EXPECT_EQ(readInt(objects[i], "G"), i == 0 ? 70 : 0) << "the value beyond the gap moved too";
  }
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

// Deleting B from A 0, B 1, C 2 drops every object's value of B and moves C
// to 1; deleting a reference takes the object out of its targets' parents.
TEST_F(UserClasses, DeleteDropsTheValuesAndClosesTheGap) {
  // The reference sits between B and C. Deleting B leaves A 0, Ref 1, C 2, and deleting Ref then
  // leaves A 0, C 1, so C moves twice.
  const TCADUsrAttrDesc list[] = {attrDesc("A", 5), attrDesc("B", 5), attrDesc("Ref", 12), attrDesc("C", 5)};
  const AcDbObjectId classId = _UsrClassCreate(db, L"Mit", list, 4);
  const AcDbObjectId target = _UsrObjectCreate(db, classId);
  const AcDbObjectId object = _UsrObjectCreate(db, classId);
  ASSERT_TRUE(writeInt(object, "A", 1));
  ASSERT_TRUE(writeInt(object, "B", 2));
  ASSERT_TRUE(writeInt(object, "C", 3));
  ASSERT_TRUE(write(object, "Ref", &target, 1));
  // Storing the reference also enters the object among the target's parents, which the delete has
  // to undo.
  ASSERT_EQ(_ObjectGetParentList(db, target, nullptr, 0), 1);

  TAcadOpenClass* item = classes()->GetItem(classId);
  EXPECT_TRUE(item->AttrDel(L"B"));
  EXPECT_TRUE(item->AttrDel(L"Ref"));
  // Deleting a name the class does not have succeeds and changes nothing.
  EXPECT_TRUE(item->AttrDel(L"nicht da"));
  EXPECT_EQ(item->GetAttrCount(), 2);
  EXPECT_EQ(indexOf(classId, "A"), 0);
  EXPECT_EQ(indexOf(classId, "C"), 1);
  EXPECT_EQ(storedIndexOf(classId, "C"), 1);
  EXPECT_EQ(readInt(object, "A"), 1);
  EXPECT_EQ(readInt(object, "C"), 3);
  EXPECT_EQ(_ObjectGetParentList(db, target, nullptr, 0), 0) << "no longer referenced";
  // A fresh B holds nothing of the old one.
  EXPECT_TRUE(item->AttrAdd(attrDesc("B", 5)));
  // The old B held 2, so a 0 here shows that its value was not found again under the same name.
  EXPECT_EQ(readInt(object, "B"), 0);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(UserClasses, RedirectReferences) {
  const TCADUsrAttrDesc list[] = {attrDesc("Ref", 12), attrDesc("Refs", 14), attrDesc("Zahl", 5)};
  const AcDbObjectId classId = _UsrClassCreate(db, L"Netz", list, 3);
  const AcDbObjectId oldTarget = _UsrObjectCreate(db, classId);
  const AcDbObjectId other = _UsrObjectCreate(db, classId);
  const AcDbObjectId newTarget = _UsrObjectCreate(db, classId);
  const AcDbObjectId holder = _UsrObjectCreate(db, classId);
  ASSERT_TRUE(write(holder, "Ref", &oldTarget, 1));
  // The old target stands in the list twice, and both places must be redirected.
  const AcDbObjectId many[] = {other, oldTarget, oldTarget};
  ASSERT_TRUE(write(holder, "Refs", many, 3));

  EXPECT_FALSE(_UsrObjectRedirectRefs(db, AcDbObjectId::kNull, newTarget));
  EXPECT_TRUE(_UsrObjectRedirectRefs(db, oldTarget, newTarget));
  AcDbObjectIdArray children;
  // One child comes from Ref and three from Refs; an id that is there more than once is counted
  // each time.
  EXPECT_EQ(_ObjectGetChildList(db, holder, &children), 4);
  // Redirecting replaces ids in place, so the order of the list is kept.
  const std::vector<AcDbObjectId> expected = {newTarget, other, newTarget, newTarget};
  EXPECT_EQ(std::vector<AcDbObjectId>(children.begin(), children.end()), expected);
  EXPECT_EQ(_ObjectGetParentList(db, oldTarget, nullptr, 0), 0);
  EXPECT_TRUE(_UsrObjectRedirectRefs(db, other, newTarget)) << "the list";
  // By now Ref and all of Refs point to the new target, so this call has to change both attributes
  // of the holder.
  EXPECT_TRUE(_UsrObjectRedirectRefs(db, newTarget, other)) << "both attributes";
  // Finding no reference counts as success; only the null id above is refused.
  EXPECT_TRUE(_UsrObjectRedirectRefs(db, holder, other)) << "nothing points to it";
}

// Every document's class cache is this one list, and no notice of the host
// reaches it: what a remembered look-up would serve after a change.
class FixedClassList : public TDocDataServices {
 public:
  // Owned here and handed out by pointer, so this object must stay alive while it is set as the
  // services.
  TAcadOpenClassList list;
  TAcadOpenClassList* GetOpenClassList(AcApDocument* document) override { return document ? &list : nullptr; }
  TKanalSeam* GetKanal(AcApDocument*) override { return nullptr; }
};

TEST_F(UserClasses, ARememberedLookUpIsNotServedOnceStale) {
  const AcDbObjectId classId = makeAbc();
  // Asking twice for the same class must give the same item, not a second copy.
  TAcadOpenClass* item = _GetDbOpenClass(db, classId);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(_GetDbOpenClass(db, classId), item);

  // This look-up makes A the attribute found last, so the rename meets a remembered answer that no
  // longer fits.
  ASSERT_NE(item->FindAttr(L"A"), nullptr);
  ASSERT_TRUE(item->RenameAttr(L"A", L"X"));
  EXPECT_EQ(item->FindAttr(L"A"), nullptr) << "the attribute found last was read anew";
  EXPECT_NE(item->FindAttr(L"X"), nullptr);

  EXPECT_EQ(_GetDbOpenClass(db, classId), item);
  {
    FixedClassList other;
    _SetDocDataServices(&other);
    // The same database and class id are asked for as before; only the services differ, so a
    // look-up remembered by those two alone would serve the wrong item.
    const TAcadOpenClass* served = _GetDbOpenClass(db, classId);
    EXPECT_NE(served, item) << "other services, other cache";
    EXPECT_EQ(served, other.list.GetItem(classId));
    // The services are taken back before the local list goes out of scope. Null restores the
    // earlier ones, as the same item found after the block shows.
    _SetDocDataServices(nullptr);
  }
  EXPECT_EQ(_GetDbOpenClass(db, classId), item);

  // Erased behind the cache's back: dropped and read anew, empty.
  AcDbObject* record = nullptr;
  // The record is erased directly through the host, not through the class functions, so the cache
  // has to notice it at the next look-up.
  ASSERT_EQ(acdbOpenAcDbObject(record, classId, kForWrite), eOk);
  ASSERT_EQ(record->erase(), eOk);
  record->close();
  const TAcadOpenClass* erased = _GetDbOpenClass(db, classId);
  // An erased class still yields an item, but one without attributes; callers cannot tell it by a
  // null pointer.
  ASSERT_NE(erased, nullptr);
  EXPECT_EQ(erased->GetAttrCount(), 0);
}

// Asks for the class while the host tells that the document has gone and its
// database is still there.
class LookUpWhenDestroyed : public AcApDocManagerReactor {
 public:
  LookUpWhenDestroyed(AcDbDatabase* database, AcDbObjectId classId) : database_(database), classId_(classId) {}
  // Runs inside closeDocument, at the moment when the document is gone but its database can still
  // be asked for.
  void documentDestroyed(const wchar_t*) override {
    asked = true;
    found = _GetDbOpenClass(database_, classId_);
  }
  // Tells a notice that never came from one that found nothing, since found is null in both cases.
  bool asked = false;
  TAcadOpenClass* found = nullptr;

 private:
  AcDbDatabase* database_;
  AcDbObjectId classId_;
};

TEST_F(UserClasses, ARememberedLookUpEndsWithItsDocument) {
  FixedClassList fixed;
  // With this list in place no notice of the host clears the cache, so the look-up itself must see
  // that the document has ended.
  _SetDocDataServices(&fixed);
  const AcDbObjectId classId = makeAbc();
  // Fills the remembered look-up, without which the probe would have nothing stale to meet.
  ASSERT_NE(_GetDbOpenClass(db, classId), nullptr);
  LookUpWhenDestroyed probe(db, classId);
  acDocManagerPtr()->addReactor(&probe);
  ASSERT_EQ(acDocManagerPtr()->closeDocument(document), eOk);
  // The probe lives on the stack and must be taken out of the manager before the test ends.
  acDocManagerPtr()->removeReactor(&probe);
  EXPECT_TRUE(probe.asked);
  EXPECT_EQ(probe.found, nullptr) << "no document holds the database any more";
  EXPECT_EQ(_GetDbOpenClass(db, classId), nullptr) << "the database has gone";
  _SetDocDataServices(nullptr);
}

}  // namespace

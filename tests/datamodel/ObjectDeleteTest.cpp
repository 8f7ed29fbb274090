// Deleting user objects with their references, children and index entries,
// user classes with their objects, and plain drawing objects.
#include <gtest/gtest.h>

#include <cstring>

#include "dbopen/DataModelFixture.h"
#include "UserClassFixture.h"
#include "datamodel/AcadOpenClassList.h"
#include "dbopen/AcadTypedOpen.h"
#include "datamodel/IndexFilter.h"
#include "datamodel/ObjectDelete.h"
#include "datamodel/ObjectLinks.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "datamodel/UsrObjectEnum.h"
#include "foundation/qorUtils.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/Overrule.h"
#include "platform/acad/Transactions.h"

namespace {

using namespace acad;

using qortest::attrDesc;

// Links user objects through single and list references, deletes one of them, a whole class or a
// plain drawing object, and checks what is left. A deletion has to clear references held elsewhere
// and drop index entries, while a failed one has to leave objects, values and the class as they
// were. The delete functions set the id passed to them to null on success and leave it alone on
// failure, so the tests pass a copy and keep the original for checking. Most tests end by checking
// that the object cache is empty.
class ObjectDeletion : public qortest::DataModel {
 protected:
  void SetUp() override {
    DataModel::SetUp();
    // Ref holds one id and Refs a list of them. Text and Zahl are indexed, so a deletion also has
    // entries to remove there.
    const TCADUsrAttrDesc list[] = {attrDesc("Ref", 12), attrDesc("Refs", 14), attrDesc("Text", 11, true),
                                    attrDesc("Zahl", 8, true)};
    classId = _UsrClassCreate(db, L"Knoten", list, 4);
  }
  void write(AcDbObjectId object, const char* name, const void* data, int count) {
    EXPECT_TRUE(qortest::writeValue(db, object, name, data, count));
  }
  // Returns the object's references in the order of its attributes. A cleared reference appears as
  // a null id, while an attribute never written adds nothing, so the length of the result tells
  // the two apart.
  std::vector<AcDbObjectId> refsOf(AcDbObjectId object) {
    AcDbObjectIdArray children;
    _ObjectGetChildList(db, object, &children);
    return std::vector<AcDbObjectId>(children.begin(), children.end());
  }
  AcDbObjectId classId;
};

TEST_F(ObjectDeletion, ReferencesToADeletedObjectAreCleared) {
  const AcDbObjectId target = _UsrObjectCreate(db, classId);
  const AcDbObjectId other = _UsrObjectCreate(db, classId);
  const AcDbObjectId holder = _UsrObjectCreate(db, classId);
  write(holder, "Ref", &target, 1);
  const AcDbObjectId list[] = {target, other};
  write(holder, "Refs", list, 2);

  // A copy, because the call sets its argument to null and target is still needed to ask whether
  // it is erased.
  AcDbObjectId deleted = target;
  EXPECT_TRUE(_ObjectDelete(db, deleted, false));
  EXPECT_TRUE(deleted.isNull());
  EXPECT_TRUE(target.isErased());
  EXPECT_EQ(refsOf(holder), (std::vector<AcDbObjectId>{AcDbObjectId::kNull, AcDbObjectId::kNull, other}))
      << "the single reference empty, the list entry null";
  EXPECT_EQ(_UsrClassObjectCount(db, classId), 2);
  // With no array given, the call just returns the number of parents. The holder still counts as
  // one through the second entry of its list.
  EXPECT_EQ(_ObjectGetParentList(db, other, nullptr, 0), 1) << "other keeps its parent";

  // Deleting an erased object counts as done: it returns true and sets the id to null. An id that
  // is null from the start gives false, as the last test shows.
  AcDbObjectId again = target;
  EXPECT_TRUE(_ObjectDelete(db, again, false)) << "erased already";
  EXPECT_TRUE(again.isNull());
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

// With children: a chain A -> B -> C whose end points back at A goes whole,
// and the cycle ends; an object not referenced stays.
TEST_F(ObjectDeletion, WithChildrenRecursivelyThroughACycle) {
  const AcDbObjectId a = _UsrObjectCreate(db, classId);
  const AcDbObjectId b = _UsrObjectCreate(db, classId);
  const AcDbObjectId c = _UsrObjectCreate(db, classId);
  const AcDbObjectId d = _UsrObjectCreate(db, classId);
  write(a, "Ref", &b, 1);
  // One link of the chain runs through the list attribute, so the recursion has to follow both
  // kinds of reference.
  write(b, "Refs", &c, 1);
  write(c, "Ref", &a, 1);
  AcDbObjectId deleted = a;
  EXPECT_TRUE(_UsrObjectDelete(db, deleted, true));
  EXPECT_TRUE(a.isErased());
  EXPECT_TRUE(b.isErased());
  EXPECT_TRUE(c.isErased());
  EXPECT_FALSE(d.isErased());
  // Starting from null gives the class's first object. With a, b and c gone that must be d,
  // although it was created last.
  EXPECT_EQ(_UsrObjectNext(db, classId, AcDbObjectId::kNull), d);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(ObjectDeletion, IndexEntriesGoWithTheObject) {
  const AcDbObjectId first = _UsrObjectCreate(db, classId);
  const AcDbObjectId second = _UsrObjectCreate(db, classId);
  // Four letters and the terminating null make 5.
  write(first, "Text", "eins", 5);
  write(second, "Text", "zwei", 5);
  const double numbers[] = {1.0, 2.0};
  write(first, "Zahl", &numbers[0], 1);
  write(second, "Zahl", &numbers[1], 1);
  AcDbObjectId deleted = first;
  ASSERT_TRUE(_ObjectDelete(db, deleted, false));
  AcDbObjectId found;
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(db, classId, L"Text", L"eins", found));
  EXPECT_TRUE(_UsrObjectIndexFindStrValue(db, classId, L"Text", L"zwei", found));
  TIndexFilter filter(document, classId, L"Zahl");
  // The range 0 to 10 covers both 1.0 and 2.0, so a count of 1 means the entry of the deleted
  // object is gone.
  filter.SetNumFilter(document, 0, 10);
  EXPECT_EQ(filter.Count(document), 1);
}

TEST_F(ObjectDeletion, ClassGoesAfterAllItsObjects) {
  for (int i = 0; i < 3; ++i) _UsrObjectCreate(db, classId);
  // Fetched before the deletion, since afterwards the class can no longer be asked for its
  // objects.
  const AcDbObjectId first = _UsrObjectNext(db, classId, AcDbObjectId::kNull);
  AcDbObjectId deleted = classId;
  // The children flag is false, yet the objects go too: they belong to the class and are not
  // treated as its children.
  EXPECT_TRUE(_ObjectDelete(db, deleted, false));
  EXPECT_TRUE(deleted.isNull());
  EXPECT_TRUE(first.isErased());
  EXPECT_TRUE(_UsrClassGet(db, L"Knoten").isNull());
  EXPECT_EQ(_UsrClassCount(db), 0);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

// An object that cannot be deleted (held open by someone else, for write or
// as a second reader) stops the class's deletion before anything goes,
// wherever it stands among the class's objects: the class stays with all its
// objects, their values and their index entries.
TEST_F(ObjectDeletion, AFailedObjectDeletionKeepsTheClassWhole) {
  // An object open for write cannot be opened by anyone else; one open for read still admits
  // readers but no writer. A check that only tries to read would therefore miss the second pair of
  // cases.
  const struct {
    int held;  // of three objects, in the class's order
    OpenMode mode;
  } cases[] = {{0, kForWrite}, {2, kForWrite}, {1, kForRead}, {2, kForRead}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "object " << c.held << (c.mode == kForWrite ? " held for write" : " held for read"));
    std::vector<AcDbObjectId> objects;
    for (int i = 0; i < 3; ++i) objects.push_back(_UsrObjectCreate(db, classId));
    const char* texts[] = {"eins", "zwei", "drei"};
    for (int i = 0; i < 3; ++i) {
      write(objects[i], "Text", texts[i], 5);
      // The references form a ring, 0 to 1, 1 to 2 and 2 to 0. Each object is both holder and
      // target, so clearing even one reference too early shows up in the checks below.
      write(objects[i], "Ref", &objects[(i + 1) % 3], 1);
    }
    AcDbObject* open = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(open, objects[c.held], c.mode), eOk);
    AcDbObjectId deleted = classId;
    EXPECT_FALSE(_UsrClassDelete(db, deleted));
    // Closed before the checks, because they have to open the same object to read its class and
    // references.
    open->close();
    // The id survives the failure, which is why the second attempt below can use it again.
    EXPECT_EQ(deleted, classId);
    EXPECT_EQ(_UsrClassGet(db, L"Knoten"), classId);
    EXPECT_EQ(_UsrClassObjectCount(db, classId), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(objects[i].isErased()) << i;
      EXPECT_EQ(_UsrObjectGetClass(db, objects[i]), classId) << i;
      EXPECT_EQ(refsOf(objects[i]), (std::vector<AcDbObjectId>{objects[(i + 1) % 3]})) << i;
      AcDbObjectId found;
      EXPECT_TRUE(_UsrObjectIndexFindStrValue(db, classId, L"Text", qorString(texts[i]).GetWide(), found)) << i;
      EXPECT_EQ(found, objects[i]);
    }
    EXPECT_EQ(_GetObjectCache()->GetCount(), 0);

    // Once nobody holds them, the class goes whole.
    ASSERT_TRUE(_UsrClassDelete(db, deleted));
    for (const AcDbObjectId& object : objects) EXPECT_TRUE(object.isErased());
    EXPECT_TRUE(_UsrClassGet(db, L"Knoten").isNull());
    const TCADUsrAttrDesc list[] = {attrDesc("Ref", 12), attrDesc("Refs", 14), attrDesc("Text", 11, true),
                                    attrDesc("Zahl", 8, true)};
    // The class went with its objects, so the next case needs a new one with the same attributes
    // as in SetUp.
    classId = _UsrClassCreate(db, L"Knoten", list, 4);
  }
}

// Refuses to erase one object: a refusal no check before the deletion sees.
class RefuseErase : public AcDbObjectOverrule {
 public:
  explicit RefuseErase(AcDbObjectId refused) : refused_(refused) {}
  // Only erasing is refused. Calls that bring an object back, and calls for other objects, go on
  // to the default behaviour.
  ErrorStatus erase(AcDbObject* subject, bool erasing) override {
    if (erasing && subject->objectId() == refused_) return eNotApplicable;
    return AcDbObjectOverrule::erase(subject, erasing);
  }

 private:
  AcDbObjectId refused_;
};

// An object that refuses its erase when others of its class went already:
// the deletion runs in a transaction that the refusal aborts, so the objects
// deleted before it come back with their values, and the class stays whole.
TEST_F(ObjectDeletion, ARefusalHalfWayTakesBackTheWholeClassDeletion) {
  std::vector<AcDbObjectId> objects;
  for (int i = 0; i < 3; ++i) objects.push_back(_UsrObjectCreate(db, classId));
  const char* texts[] = {"eins", "zwei", "drei"};
  for (int i = 0; i < 3; ++i) write(objects[i], "Text", texts[i], 5);
  // The overrule is registered for the runtime class of the user objects and would see each of
  // them; the id kept in it narrows the refusal to one.
  AcRxClass* objectClass = acrxFindClass(L"qorObject");
  ASSERT_NE(objectClass, nullptr);
  RefuseErase refuse(objects[2]);
  ASSERT_EQ(AcRxOverrule::addOverrule(objectClass, &refuse), eOk);
  AcRxOverrule::setIsOverruling(true);
  AcDbObjectId deleted = classId;
  // The result is kept and checked later, so that the overrule is removed first. It is a local
  // object and must not stay registered once the test function has returned.
  const bool done = _UsrClassDelete(db, deleted);
  AcRxOverrule::removeOverrule(objectClass, &refuse);
  AcRxOverrule::setIsOverruling(false);

  EXPECT_FALSE(done);
  EXPECT_EQ(deleted, classId);
  // The transaction must be ended as well as its changes undone; one left active would also take
  // in whatever is done next.
  EXPECT_EQ(document->transactionManager()->numActiveTransactions(), 0);
  EXPECT_EQ(_UsrClassGet(db, L"Knoten"), classId);
  EXPECT_EQ(_UsrClassObjectCount(db, classId), 3);
  for (int i = 0; i < 3; ++i) {
    // The index is checked along with the erased state, since an object that came back without its
    // entry could no longer be found by its text.
    EXPECT_FALSE(objects[i].isErased()) << i;
    AcDbObjectId found;
    EXPECT_TRUE(_UsrObjectIndexFindStrValue(db, classId, L"Text", qorString(texts[i]).GetWide(), found)) << i;
    EXPECT_EQ(found, objects[i]) << i;
  }
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
  CommandLine::instance().clearTranscript();
  // The transcript, emptied just before, is added to the failure message so that it shows what the
  // deletion printed.
  ASSERT_TRUE(_UsrClassDelete(db, deleted)) << "nothing refuses any more" << toUtf8(CommandLine::instance().transcript());
  for (const AcDbObjectId& object : objects) EXPECT_TRUE(object.isErased());
}

// A single user object held by a second reader cannot go, and keeps its
// references and index entry.
TEST_F(ObjectDeletion, AnObjectHeldElsewhereKeepsItsValues) {
  const AcDbObjectId target = _UsrObjectCreate(db, classId);
  const AcDbObjectId held = _UsrObjectCreate(db, classId);
  write(held, "Ref", &target, 1);
  write(held, "Text", "eins", 5);
  AcDbObject* open = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(open, held, kForRead), eOk);
  AcDbObjectId deleted = held;
  // The second reader blocks the deletion, which must notice this before it clears references or
  // index entries. The checks below look at both, and at target still having its parent.
  EXPECT_FALSE(_UsrObjectDelete(db, deleted, false));
  open->close();
  EXPECT_EQ(deleted, held);
  EXPECT_EQ(refsOf(held), (std::vector<AcDbObjectId>{target}));
  AcDbObjectId found;
  EXPECT_TRUE(_UsrObjectIndexFindStrValue(db, classId, L"Text", L"eins", found));
  EXPECT_EQ(_ObjectGetParentList(db, target, nullptr, 0), 1);
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(ObjectDeletion, GroupMembersStayWithoutTheChildrenFlag) {
  auto* group = new AcDbGroup;
  AcDbObjectId groupId;
  db->addAcDbObject(groupId, group);
  group->append(line);
  group->close();
  const AcDbObjectId second = addLine(db->layerZero());
  {
    AcDbGroup* opened = nullptr;
    ASSERT_EQ(acdbOpenObject(opened, groupId, kForWrite), eOk);
    opened->append(second);
    opened->close();
  }
  AcDbObjectIdArray members;
  // One member is put into the array beforehand to test duplicates. The call returns the number of
  // ids it added, 1, while the array ends up with 2.
  members.append(second);
  EXPECT_EQ(_ObjectGetChildList(db, groupId, nullptr), 2) << "the members are the group's children";
  EXPECT_EQ(_ObjectGetChildList(db, groupId, &members), 1) << "one listed already";
  EXPECT_EQ(members.length(), 2);
  // An object of a kind that cannot have children gives -1, so callers must not take the result
  // for a plain count.
  EXPECT_EQ(_ObjectGetChildList(db, line, nullptr), -1) << "a line has none";
  AcDbObjectId deleted = groupId;
  EXPECT_TRUE(_ObjectDelete(db, deleted, false));
  EXPECT_TRUE(groupId.isErased());
  EXPECT_FALSE(line.isErased());
  AcDbObjectIdArray parents;
  // Asked from the member's side: the line must no longer name the erased group as its parent.
  acadGetEntityParent(parents, db, line);
  EXPECT_TRUE(parents.isEmpty()) << "no longer in the group";

  // A line a user object references: the reference is cleared.
  const AcDbObjectId holder = _UsrObjectCreate(db, classId);
  write(holder, "Ref", &line, 1);
  AcDbObjectId gone = line;
  // The children flag makes no difference for an object without children. The reference in holder
  // is cleared just as it is when the target is a user object.
  EXPECT_TRUE(_ObjectDelete(db, gone, true));
  EXPECT_TRUE(line.isErased());
  EXPECT_EQ(refsOf(holder), (std::vector<AcDbObjectId>{AcDbObjectId::kNull}));
  AcDbObjectId none;
  EXPECT_FALSE(_ObjectDelete(db, none, false));
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

}  // namespace

// The object-management exports: kind names in the code page with the size
// protocol, deleting one object and the whole drawing under one host lock,
// list copies that keep failed items, parents, groups through arrays and
// lists, owners, the box, transformations and the polygonization of an area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ObjectExportsFixture.h"
#include "shell/DocData.h"
#include "platform/acad/DbEntities.h"

namespace {

using namespace acad;

// Registered during static initialization, before the tests are started; googletest owns and
// deletes the environment.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Lists made by a test are collected in the fixture, so they are freed even when an assertion ends
// the test early.
class ObjectManageExports : public qortest::ObjectExports {
 protected:
  // Four lines round a square of the side at the origin, and the solid area
  // they bound.
  TObjectHandle squareArea(double side, std::vector<TObjectHandle>* lines = nullptr) {
    // The corners run counterclockwise, and (i + 1) % 4 leads the last line back to the first
    // corner.
    const double corners[][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
    std::vector<TObjectHandle> boundary;
    for (int i = 0; i < 4; ++i)
      boundary.push_back(ObjectStoLineZ0(model, corners[i][0], corners[i][1], corners[(i + 1) % 4][0],
                                         corners[(i + 1) % 4][1], nullptr));
    // Handed out before the area is made, so a caller has the lines even if the area comes back
    // null.
    if (lines) *lines = boundary;
    return ObjectStoArea(model, boundary.data(), 4, nullptr);
  }
  TListHandle handleList(const std::vector<TObjectHandle>& handles) {
    TListHandle list = ListCreate(sizeof(TObjectHandle));
    // The list works on raw items of the size given at its creation, so it gets the address of the
    // handle and not the handle.
    for (TObjectHandle handle : handles) ListAdd(list, &handle);
    lists.push_back(list);
    return list;
  }
  // The vector is sized from the list's count first, since ListGetItem writes straight into its
  // slots.
  static std::vector<TObjectHandle> itemsOf(TListHandle list) {
    std::vector<TObjectHandle> items(static_cast<std::size_t>(ListGetCount(list)));
    for (std::size_t i = 0; i < items.size(); ++i) ListGetItem(list, static_cast<int>(i), &items[i]);
    return items;
  }
  void TearDown() override {
    // Freed before the base class tears down what its SetUp started.
    for (TListHandle& list : lists) ListFree(&list);
    qortest::ObjectExports::TearDown();
  }
  std::vector<TListHandle> lists;
};

// A null buffer asks for the size, terminator included; the second call fills a buffer of exactly
// that size and returns the same number.
TEST_F(ObjectManageExports, KindNamesInTheCodePageWithTheirSize) {
  // The first name is split into two literals because a hex escape takes as many hex digits as
  // follow: the c of the rest would otherwise become part of the escape.
  struct Case {
    TCADObjectKind kind;
    const char* name;
  } const cases[] = {{9, "Fl\xE4" "che"}, {16, "unbekannt"}, {22, "Volumenk\xF6rper"}, {31, "unbekannt"},
                     {29, "benannte Gruppe"}};
  for (const Case& c : cases) {
    const int size = static_cast<int>(std::strlen(c.name)) + 1;
    EXPECT_EQ(ObjectGetKindDesc(c.kind, nullptr), size) << int(c.kind);
    // Filled with a character none of the names contains, so a missing byte or terminator shows in
    // the comparison, which includes the final null.
    std::string buffer(static_cast<std::size_t>(size), '#');
    EXPECT_EQ(ObjectGetKindDesc(c.kind, buffer.data()), size) << int(c.kind);
    EXPECT_EQ(buffer, std::string(c.name) + '\0') << int(c.kind);
  }
  // Six letters and the terminator make 7. The umlaut counts as one byte in the code page; in
  // UTF-8 the size would be 8.
  EXPECT_EQ(ObjectGetKindDesc(9, nullptr), 7);
}

TEST_F(ObjectManageExports, KindsOfMadeElements) {
  const TCADVec3 points[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const struct {
    TObjectHandle object;
    TCADObjectKind kind;
  } cases[] = {
      {ObjectStoPointZ0(model, 1, 1, nullptr), 5},
      {ObjectStoLineZ0(model, 0, 0, 1, 1, nullptr), 6},
      {ObjectStoArcZ0(model, 0, 0, 1, 0, 90, nullptr), 7},
      {ObjectStoEllipseZ0(model, 0, 0, 2, 1, 0, 0, 360, nullptr), 13},
      {ObjectStoPolygon(model, 1, points, 3, false, nullptr), 18},
      {ObjectStoFillPolygon(model, points, 3, true, nullptr), 1},
      {ObjectStoRay(model, 0, 0, 0, 1, 0, 0, nullptr), 23},
      {ObjectStoStraight(model, 0, 0, 0, 1, 0, 0, nullptr), 24},
      {squareArea(2), 9},
  };
  // The kind is compared with the number the creating call should lead to, so a null handle from a
  // failed call shows up here as kind 0.
  for (const auto& c : cases) {
    EXPECT_EQ(ObjectGetKind(model, c.object), c.kind);
    EXPECT_TRUE(ObjectValid(model, c.object)) << int(c.kind);
    EXPECT_TRUE(ObjectIsVisible(model, c.object)) << int(c.kind);
  }
  EXPECT_EQ(ObjectGetKind(model, nullptr), 0);
  // A layer is no drawn element, but its handle is accepted by the same readers.
  EXPECT_EQ(ObjectGetKind(model, _ObjectIdHandle(db->layerZero())), 3);
  EXPECT_TRUE(ObjectIsVisible(model, _ObjectIdHandle(db->layerZero())));
}

TEST_F(ObjectManageExports, DeletingNullsTheHandleAndAnErasedObjectCountsAsDeleted) {
  TObjectHandle line = ObjectStoLineZ0(model, 0, 0, 1, 1, nullptr);
  // ObjectDelete nulls just the variable it is given; this copy keeps the old value, to show what
  // the exports make of a handle whose object is erased.
  TObjectHandle kept = line;
  ASSERT_TRUE(ObjectDelete(model, &line, 0));
  EXPECT_EQ(line, nullptr);
  EXPECT_FALSE(ObjectValid(model, kept));
  EXPECT_TRUE(ObjectDelete(model, &kept, 0)) << "already erased";
  EXPECT_EQ(kept, nullptr);
  // No pointer and a pointer to a null handle both fail, unlike an object already erased, which
  // counts as success.
  EXPECT_FALSE(ObjectDelete(model, nullptr, 0));
  TObjectHandle none = nullptr;
  EXPECT_FALSE(ObjectDelete(model, &none, 0));
}

// Records the locks at every erasure.
struct EraseWatch : AcDbDatabaseReactor {
  // Both pointers must be set before the reactor is added, since objectErased uses them unchecked.
  // The watch does not own them.
  AcApDocument* document = nullptr;
  CDocData* data = nullptr;
  // Host lock depth first, kernel lock count second.
  std::vector<std::pair<int, int>> locks;
  void objectErased(const AcDbDatabase*, const AcDbObject*, bool erased) override {
    // The host reports a taken-back erasure through the same call with erased false; that one is
    // not recorded.
    if (erased) locks.emplace_back(document->lockDepth(), data->GetLockCount());
  }
};

TEST_F(ObjectManageExports, DeleteAllLocksTheHostOnceAndEmptiesModelSpace) {
  for (int i = 0; i < 100; ++i) ASSERT_NE(ObjectStoLineZ0(model, i, 0, i, 1, nullptr), nullptr);
  EraseWatch watch;
  watch.document = document;
  watch.data = data();
  db->addReactor(&watch);
  EXPECT_TRUE(ObjectDeleteAll(model));
  // Removed before the next assertion can leave the test: the watch lives on the stack, and the
  // database must not keep a pointer to it.
  db->removeReactor(&watch);
  // At least one record for each of the 100 lines; more are allowed, as other objects may be
  // erased in the same pass.
  ASSERT_GE(watch.locks.size(), 100u);
  // The outer export takes the host lock and the first kernel count. Deleting an element raises
  // the kernel count to 2 while the host depth stays at 1.
  for (const auto& [hostLocks, kernelLocks] : watch.locks) {
    EXPECT_EQ(hostLocks, 1) << "the host document is locked once";
    EXPECT_EQ(kernelLocks, 2) << "the inner export only raises the count";
  }
  EXPECT_EQ(modelSpaceCount(), 0);
  EXPECT_EQ(document->lockDepth(), 0);
  EXPECT_TRUE(ObjectDeleteAll(model)) << "an empty drawing answers the layer pass";
}

TEST_F(ObjectManageExports, CopiedListKeepsItsCountWithANullWhereACopyFailed) {
  TObjectHandle erased = ObjectStoLineZ0(model, 5, 5, 6, 6, nullptr);
  // Saved before the deletion, which nulls the variable passed to it.
  const TObjectHandle gone = erased;
  ASSERT_TRUE(ObjectDelete(model, &erased, 0));
  const TObjectHandle a = ObjectStoLineZ0(model, 0, 0, 1, 1, nullptr);
  const TObjectHandle b = ObjectStoPointZ0(model, 2, 2, nullptr);
  TListHandle list = handleList({a, gone, b});
  // The count covers failed items too. The list is rewritten in place, from a, gone, b to copy,
  // null, copy, so positions still match the originals.
  EXPECT_EQ(ObjectCopyObjList(model, list, nullptr), 3);
  const std::vector<TObjectHandle> copies = itemsOf(list);
  ASSERT_EQ(copies.size(), 3u);
  EXPECT_NE(copies[0], nullptr);
  EXPECT_NE(copies[0], a);
  EXPECT_EQ(copies[1], nullptr);
  EXPECT_EQ(ObjectGetKind(model, copies[2]), 5);

  // Into another drawing, from this one.
  AcApDocument* other = acDocManagerPtr()->newDocument();
  // The first model is where the copy goes and the last one where the original lives; the copy's
  // database proves which drawing received it.
  ModelHandle there = _ModelFind(other, kModule, true);
  const TObjectHandle copy = ObjectCopyObject(there, a, model);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(_HandleObjectId(copy).database(), other->database());
  // The address of a local variable stands for a model that was never registered.
  EXPECT_EQ(ObjectCopyObject(there, a, &list), nullptr) << "an unknown source model";
  EXPECT_EQ(ObjectCopyObjList(model, nullptr, nullptr), 0);
}

TEST_F(ObjectManageExports, ParentsAndChildrenOfAnArea) {
  std::vector<TObjectHandle> lines;
  const TObjectHandle area = squareArea(4, &lines);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(ObjectGetParents(model, lines[0], nullptr, 0, 0), 1) << "counted, nothing written";
  TObjectHandle parents[4] = {};
  EXPECT_EQ(ObjectGetParents(model, lines[0], parents, 0, 0), 1);
  EXPECT_EQ(parents[0], area);
  // The list already holds the area, so a second entry would show that the export does not look
  // for duplicates.
  TListHandle list = handleList({area});
  EXPECT_TRUE(ObjectGetParentList(model, lines[1], list, 0));
  EXPECT_EQ(itemsOf(list), std::vector<TObjectHandle>{area}) << "a parent already listed is not added";

  EXPECT_EQ(ObjectGetGroup(model, area, nullptr), 4) << "the boundary elements";
  // ObjectGetGroup takes no buffer size, so the caller must provide room for the number the
  // counting call returned.
  TObjectHandle members[4] = {};
  EXPECT_EQ(ObjectGetGroup(model, area, members), 4);
  // The boundary comes back in the order in which it was passed to ObjectStoArea.
  EXPECT_EQ(std::vector<TObjectHandle>(members, members + 4), lines);
}

TEST_F(ObjectManageExports, GroupsThroughArraysAndLists) {
  const TObjectHandle a = ObjectStoLineZ0(model, 0, 0, 1, 0, nullptr);
  const TObjectHandle b = ObjectStoLineZ0(model, 1, 0, 1, 1, nullptr);
  const TObjectHandle c = ObjectStoPointZ0(model, 3, 3, nullptr);
  const TObjectHandle both[] = {a, b};
  const TObjectHandle named = ObjectStoNamedGroup(model, "Haltung 7", both, 2);
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(NamedGroupGetByName(model, "Haltung 7"), named);
  EXPECT_EQ(NamedGroupGetByName(model, "Haltung 8"), nullptr);
  EXPECT_EQ(ObjectGetKind(model, named), 10);

  const TObjectHandle withNull[] = {c, nullptr, a};
  // Setting replaces the membership: the group held a and b, and afterwards holds c and a in the
  // order given. The null is passed over without making the call fail.
  EXPECT_TRUE(ObjectSetGroup(model, named, withNull, 3));
  TObjectHandle members[3] = {};
  ASSERT_EQ(ObjectGetGroup(model, named, members), 2) << "the null handle skipped";
  EXPECT_EQ(members[0], c);
  EXPECT_EQ(members[1], a);

  // The list starts with a, and the group holds c and a. Only c is missing, so it is appended and
  // the result is a, c.
  TListHandle list = handleList({a});
  EXPECT_TRUE(ObjectGetGroupList(model, named, list));
  EXPECT_EQ(itemsOf(list), (std::vector<TObjectHandle>{a, c}));
  // One usable handle and one null leave a group of one member.
  TListHandle replacement = handleList({b, nullptr});
  EXPECT_TRUE(ObjectSetGroupList(model, named, replacement));
  EXPECT_EQ(ObjectGetGroup(model, named, nullptr), 1);

  const TObjectHandle anonymous = ObjectStoGroup(model, both, 2);
  EXPECT_EQ(ObjectGetGroup(model, anonymous, nullptr), 2);
  // A list of other items is no list of handles.
  TListHandle bytes = ListCreate(1);
  lists.push_back(bytes);
  EXPECT_FALSE(ObjectGetGroupList(model, named, bytes));
}

TEST_F(ObjectManageExports, OwnerRecordsAndTheirNames) {
  const TObjectHandle line = ObjectStoLineZ0(model, 0, 0, 1, 1, nullptr);
  const int64_t owner = ObjectGetOwner(model, line);
  ASSERT_NE(owner, 0);
  // The same two-step size protocol as for the kind names, here for the name behind an owner
  // number.
  const int size = ObjectGetOwnerDesc(model, owner, nullptr);
  std::string name(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(ObjectGetOwnerDesc(model, owner, name.data()), size);
  EXPECT_GT(size, 1);
  // Owner 0 has an empty name of size 1, the terminator alone; the filling shows that it is really
  // written.
  char empty[4] = "##";
  EXPECT_EQ(ObjectGetOwnerDesc(model, 0, empty), 1);
  EXPECT_STREQ(empty, "");

  EXPECT_TRUE(ObjectReleaseOwner(model, line, 0));
  EXPECT_EQ(ObjectGetOwner(model, line), 0);
  EXPECT_FALSE(ObjectOwnedBy(model, line));
  EXPECT_TRUE(ObjectOccupyOwner(model, line, 0));
  EXPECT_TRUE(ObjectOwnedBy(model, line));

  // The same module in another drawing has no model there yet.
  AcApDocument* other = acDocManagerPtr()->newDocument();
  ModelHandle there = GetBaseModelHandle(other);
  // Taken just before the call, so the difference of one is the model made for this owner. The
  // second call must find that model again and not make another.
  const int before = _ModelListCount();
  ModelHandle made = ObjectSetOwner(there, owner);
  EXPECT_NE(made, nullptr);
  EXPECT_EQ(_ModelListCount(), before + 1);
  EXPECT_EQ(ObjectSetOwner(there, owner), made);
}

TEST_F(ObjectManageExports, BoxAndTransformations) {
  const TObjectHandle line = ObjectStoLine(model, 0, 0, 0, 3, 4, 0, nullptr);
  // Filled with 9, a value that occurs in neither expected corner, so an output left untouched is
  // noticed.
  TCADVec3 low{9, 9, 9}, high{9, 9, 9};
  ASSERT_TRUE(ObjectGetBox(model, line, &low, &high));
  EXPECT_EQ(low.x, 0);
  EXPECT_EQ(high.y, 4);
  EXPECT_FALSE(ObjectGetBox(model, line, nullptr, &high));

  TTransMatHandle matrix = TransMatCreate();
  // The matrix is applied twice in this test: the line's low x goes from 0 to 10 and then to 20.
  const TCADVec3 offset{10, 0, 0};
  TransMatTranslate(matrix, &offset);
  EXPECT_TRUE(ObjectTransform(model, line, matrix));
  ASSERT_TRUE(ObjectGetBox(model, line, &low, &high));
  EXPECT_EQ(low.x, 10);

  TObjectHandle erased = ObjectStoPointZ0(model, 0, 0, nullptr);
  const TObjectHandle gone = erased;
  ObjectDelete(model, &erased, 0);
  // The erased object comes first on purpose: the failure must not keep the line behind it from
  // being transformed.
  const TObjectHandle both[] = {gone, line};
  EXPECT_FALSE(ObjectTransformEx(model, both, 2, matrix, 0)) << "one failed";
  ASSERT_TRUE(ObjectGetBox(model, line, &low, &high));
  EXPECT_EQ(low.x, 20) << "the other was transformed all the same";
  // A count of zero is a failure, even with a valid array and matrix.
  EXPECT_FALSE(ObjectTransformEx(model, both, 0, matrix, 0));
  TransMatFree(&matrix);
  EXPECT_FALSE(ObjectTransform(model, line, matrix)) << "a freed matrix";
}

// The user pointer has to be the address of a vector of int, as the cast is unchecked. The points
// are ignored; only the order of the status values is tested.
void collect(const TCADVec3* point, uint8_t status, void* user) {
  (void)point;
  static_cast<std::vector<int>*>(user)->push_back(status);
}

TEST_F(ObjectManageExports, PolygonizingASquareSendsItsOutlineBetweenNormalBeginAndEnd) {
  const TObjectHandle area = squareArea(4);
  std::vector<int> statuses;
  ObjectAreaPolygonize(model, area, collect, 0, &statuses);
  // The whole sequence of eight calls is compared, so a status that is missing, repeated or out of
  // place fails the test.
  EXPECT_EQ(statuses, (std::vector<int>{4, 5, 0, 0, 0, 0, 1, 6}));
  statuses.clear();
  // Without an area or without a callback nothing is sent, so the cleared vector stays empty.
  ObjectAreaPolygonize(model, nullptr, collect, 0, &statuses);
  ObjectAreaPolygonize(model, area, nullptr, 0, &statuses);
  EXPECT_TRUE(statuses.empty());
}

TEST_F(ObjectManageExports, UnknownModelsAndMissingHandlesGiveTheFailureValueWithoutLock) {
  const TObjectHandle line = ObjectStoLineZ0(model, 0, 0, 1, 1, nullptr);
  // The handle points to a plain int, so an export has to recognise it as unknown before reading a
  // model through it.
  int bogus = 0;
  ModelHandle unknown = &bogus;
  TCADVec3 low{}, high{};
  EXPECT_EQ(ObjectGetKind(unknown, line), 0);
  EXPECT_FALSE(ObjectValid(unknown, line));
  EXPECT_FALSE(ObjectDeleteAll(unknown));
  EXPECT_FALSE(ObjectGetBox(unknown, line, &low, &high));
  EXPECT_EQ(ObjectGetOwner(unknown, line), 0);
  EXPECT_FALSE(ObjectOwnedBy(unknown, line));
  EXPECT_EQ(ObjectSetOwner(unknown, 1), nullptr);
  EXPECT_EQ(ObjectGetGroup(model, nullptr, nullptr), 0);
  // A known model with a null object fails; the same call with the line shows that the object made
  // the difference.
  EXPECT_FALSE(ObjectLockableWrite(model, nullptr, 1));
  EXPECT_TRUE(ObjectLockableWrite(model, line, 1));
  // Covers the refused calls and the successful one together: none of them may leave the document
  // locked.
  EXPECT_EQ(document->lockDepth(), 0);
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

TEST_F(ObjectManageExports, CurrentTextSizeAndValues) {
  TTextParams params{};
  params.height = 3.5;
  ObjectCurrentSetTextParams(model, nullptr, &params);
  // Set to a non-null address, so the null found after the call must have been written by the
  // export.
  TObjectHandle unused = &params;
  TTextParams current{};
  ObjectCurrentGetTextParams(model, &unused, &current);
  EXPECT_EQ(unused, nullptr);
  // The height is also read from the database, which shows that the setter reached the drawing and
  // not just a value of the kernel.
  EXPECT_DOUBLE_EQ(db->textsize(), 3.5);
  EXPECT_NE(current.style, nullptr);

  TObjectParams values{};
  ObjectCurrentGetValues(model, &values);
  EXPECT_NE(values.Layer, nullptr);
  // Writes back what was just read, and the call after it passes no structure to fill; both have
  // only to return.
  ObjectCurrentSetValues(model, &values);
  ObjectCurrentGetValues(model, nullptr);
}

}  // namespace

// The user-object exports: values of every type, defaults and missing
// attributes, references to erased objects, the "Name" attribute, the kept
// copy of the two-step read across models, index filters beside SQLite and
// their navigation, and handles that name no open object.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "UserDataExportsFixture.h"
#include "shell/DocData.h"
#include "shell/Models.h"
#include "datamodel/AcadOpenClass.h"
#include "dbopen/ShellServices.h"
#include "datamodel/DocDataServices.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/Documents.h"

namespace {

using qortest::attrDesc;
using qortest::ReadValue;

// Registration happens during static initialisation, before any test runs. googletest takes
// ownership of the environment, so nothing here may delete it.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Indexed by type number, so it needs one entry for each type from 0 to 14, in that order. Entry 9
// is 10, the same size that UsrObjectGetAttrTypeSize must report for "T9" further down.
const int kEntrySize[] = {1, 2, 1, 1, 2, 4, 8, 4, 8, 10, 1, 1, 8, 1, 8};

// The tests reach the exports through the base fixture's model and its read, write and reopen
// helpers. This class adds only what the object tests share.
class UsrObjectExports : public qortest::UserDataExports {
 protected:
  // A class with one attribute "T<type>" of every type.
  TUsrClassHandle everyType() {
    // Each attribute's position equals its type number, so a test can build the name from the
    // number alone, such as "T9" for type 9.
    std::vector<TCADUsrAttrDesc> structure;
    for (int type = 0; type <= 14; ++type)
      structure.push_back(attrDesc(("T" + std::to_string(type)).c_str(), static_cast<TCADUsrAttrType>(type)));
    return UsrClassCreate(model, "Typen", structure.data(), static_cast<int>(structure.size()));
  }
  // Copies the raw memory, so handles and doubles can be compared with the byte vectors in
  // ReadValue. The result is in the byte order of the machine running the test.
  static std::vector<std::uint8_t> bytesOf(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return {bytes, bytes + size};
  }
};

// Only the first object is written. The other two exist so that the reference attributes have
// something to point at.
TEST_F(UsrObjectExports, ValuesOfEveryTypeReadBackWithTheirCount) {
  TUsrClassHandle usrClass = everyType();
  TObjectHandle object = UsrObjectCreate(model, usrClass);
  TObjectHandle other = UsrObjectCreate(model, usrClass);
  TObjectHandle third = UsrObjectCreate(model, usrClass);
  for (int type = 0; type <= 14; ++type) {
    const std::string name = "T" + std::to_string(type);
    // Types 0 to 10 and type 12 hold exactly one value, whatever count is passed. Types 11, 13 and
    // 14 hold as many entries as were written and start out with none.
    const bool single = type <= 10 || type == 12;
    // Never written: one zero entry of a single-value type, nothing else.
    const ReadValue empty = single ? ReadValue{1, std::vector<std::uint8_t>(kEntrySize[type], 0)} : ReadValue{};
    EXPECT_EQ(read(model, object, name.c_str()), empty) << type;
  }

  // The count is in entries, not bytes: the case for type 14 writes 16 bytes with count 2. For a
  // single-value type it may be larger than what is stored, and expected then has count 1.
  struct Case {
    int type;
    std::vector<std::uint8_t> written;
    int count;
    ReadValue expected;
  };
  const TObjectHandle references[] = {other, third};
  // Two handles of 8 bytes each make 16 bytes. The first 8 name `other` and serve as the value for
  // the single reference of type 12.
  const std::vector<std::uint8_t> refBytes = bytesOf(references, sizeof references);
  // Some single-value cases pass a count above 1 while the vector holds one entry only, such as
  // type 0 with one byte and count 3. The write must take one entry and ignore the rest of the
  // count, or it would read past the vector.
  const std::vector<Case> cases = {
      {0, {1}, 3, {1, {1}}},
      {1, {0xFE, 0xFF}, 2, {1, {0xFE, 0xFF}}},
      {2, {200}, 1, {1, {200}}},
      {3, {7}, 9, {1, {7}}},
      {4, {0x2C, 0x01}, 1, {1, {0x2C, 0x01}}},
      {5, {0, 0, 0xC0, 0x3F}, 1, {1, {0, 0, 0xC0, 0x3F}}},
      {6, {1, 2, 3, 4, 5, 6, 7, 8}, 1, {1, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {7, {0, 0, 0x20, 0x40}, 1, {1, {0, 0, 0x20, 0x40}}},
      {8, {0, 0, 0, 0, 0, 0, 2, 0x40}, 5, {1, {0, 0, 0, 0, 0, 0, 2, 0x40}}},
      {9, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1, {1, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}}},
      {10, {0xFB}, 1, {1, {0xFB}}},
      {11, {'a', 'b', 'c', 0}, 4, {4, {'a', 'b', 'c', 0}}},
      {12, std::vector<std::uint8_t>(refBytes.begin(), refBytes.begin() + 8), 3,
       {1, std::vector<std::uint8_t>(refBytes.begin(), refBytes.begin() + 8)}},
      {13, {1, 2, 3}, 3, {3, {1, 2, 3}}},
      {14, refBytes, 2, {2, refBytes}},
  };
  for (const Case& c : cases) {
    const std::string name = "T" + std::to_string(c.type);
    EXPECT_TRUE(write(model, object, name.c_str(), c.written.data(), c.count)) << c.type;
    EXPECT_EQ(read(model, object, name.c_str()), c.expected) << c.type;
  }
  // The same again after the drawing was saved and opened, as a drawing file
  // and as DXF.
  for (const char* file : {"Values.dwg", "Values.dxf"}) {
    SCOPED_TRACE(file);
    ModelHandle reopened = reopen(file);
    TUsrClassHandle again = UsrClassGet(reopened, "Typen");
    // A null start gives the first object of the class. The check relies on the order of creation
    // surviving the reopening, because only the first of the three objects was given values.
    TObjectHandle first = UsrObjectNext(reopened, again, nullptr);
    for (const Case& c : cases) {
      // The count is still compared, so a reference lost on the way through the file is noticed
      // even though its handle cannot be predicted.
      if (c.type == 12 || c.type == 14) {
        EXPECT_EQ(read(reopened, first, ("T" + std::to_string(c.type)).c_str()).count, c.expected.count);
        continue;  // the ids are the reopened drawing's
      }
      EXPECT_EQ(read(reopened, first, ("T" + std::to_string(c.type)).c_str()), c.expected) << c.type << " reopened";
    }
  }
}

// A class of many objects saved as DXF and opened again has every object with
// its values, found through the index of its indexed attribute.
TEST_F(UsrObjectExports, AClassOfManyObjectsComesBackFromDxf) {
  const TCADUsrAttrDesc structure[] = {attrDesc("Name", 11, true), attrDesc("Tiefe", 8, true)};
  TUsrClassHandle usrClass = UsrClassCreate(model, "Schacht", structure, 2);
  constexpr int kObjects = 1000;
  for (int i = 0; i < kObjects; ++i) {
    TObjectHandle object = UsrObjectCreate(model, usrClass);
    const std::string name = "S" + std::to_string(i);
    // Multiples of 0.5 are exact in binary, so the depth can be compared for equality after its
    // trip through DXF text. Object S417, for example, gets 208.5.
    const double depth = 0.5 * i;
    // The count of a string includes its terminating zero, so "S417" is written with count 5.
    ASSERT_TRUE(write(model, object, "Name", name.c_str(), static_cast<int>(name.size()) + 1));
    ASSERT_TRUE(write(model, object, "Tiefe", &depth, 1));
  }
  ModelHandle reopened = reopen("Schacht.dxf");
  TUsrClassHandle again = UsrClassGet(reopened, "Schacht");
  ASSERT_NE(again, nullptr);
  // No order is assumed here. Each depth is checked against the number in the object's own name,
  // which also shows that values did not move between objects.
  const std::vector<TObjectHandle> objects = objectsOf(reopened, again);
  ASSERT_EQ(objects.size(), static_cast<size_t>(kObjects));
  std::set<std::string> names;
  for (TObjectHandle object : objects) {
    const ReadValue name = read(reopened, object, "Name");
    // Cuts the text at the terminating zero, which the stored bytes include. Without that the zero
    // would become part of the string and of the names in the set.
    const std::string text(name.bytes.begin(), std::find(name.bytes.begin(), name.bytes.end(), 0));
    ReadValue depth = read(reopened, object, "Tiefe");
    ASSERT_EQ(depth.count, 1);
    double value = 0;
    std::memcpy(&value, depth.bytes.data(), sizeof value);
    EXPECT_EQ(value, 0.5 * std::stoi(text.substr(1))) << text;
    names.insert(text);
  }
  // A set drops duplicates, so reaching 1000 names proves that no object came back twice in place
  // of another.
  EXPECT_EQ(names.size(), static_cast<size_t>(kObjects));
  TObjectHandle found = nullptr;
  // The search uses the reopened model and class, since the handles from before belong to the
  // first drawing. The depth then shows that the index led to the right object: 0.5 * 417 is
  // 208.5.
  ASSERT_TRUE(UsrObjectIndexFindStrValue(reopened, again, "Name", "S417", &found));
  const ReadValue depth = read(reopened, found, "Tiefe");
  double value = 0;
  std::memcpy(&value, depth.bytes.data(), sizeof value);
  EXPECT_EQ(value, 0.5 * 417);
}

TEST_F(UsrObjectExports, MissingAttributesAndErasedReferences) {
  TUsrClassHandle usrClass = everyType();
  TObjectHandle object = UsrObjectCreate(model, usrClass);
  TObjectHandle target = UsrObjectCreate(model, usrClass);
  TUsrObjectHandle loaded = UsrObjectLoad(model, nullptr, object);
  // Filled with a recognisable value, so that a write by the failing read would show.
  std::uint8_t buffer[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  // A missing attribute gives -1, with or without a buffer. That is distinct from the 0 returned
  // for a handle that names no open object.
  EXPECT_EQ(UsrObjectGetData(model, loaded, "Fehlt", nullptr), -1);
  EXPECT_EQ(UsrObjectGetData(model, loaded, "Fehlt", buffer), -1);
  EXPECT_EQ(bytesOf(buffer, 8), std::vector<std::uint8_t>(8, 9)) << "untouched";
  EXPECT_FALSE(UsrObjectSetData(model, loaded, "Fehlt", buffer, 1));
  EXPECT_EQ(UsrObjectGetAttrTypeSize(model, loaded, "Fehlt"), 0);
  EXPECT_EQ(UsrObjectGetAttrTypeSize(model, loaded, "T9"), 10);
  // The reference has to be saved before its target is erased, so that the later read meets a
  // stored handle whose object is gone.
  EXPECT_TRUE(UsrObjectSetData(model, loaded, "T12", &target, 1));
  UsrObjectSave(model, &loaded);

  EXPECT_TRUE(ObjectDelete(model, &target, 0));
  // The entry itself stays: the count is still 1 and the eight bytes are those of a null handle.
  // Callers must therefore test the handle, not the count, to learn whether a reference is set.
  const TObjectHandle none = nullptr;
  EXPECT_EQ(read(model, object, "T12"), (ReadValue{1, bytesOf(&none, 8)})) << "an erased object reads as none";
}

// Two indexed string attributes are searched separately, so each lookup must use the index of the
// attribute it names. The indexed number "Tiefe" is there for the refusal below.
TEST_F(UsrObjectExports, TheIndexedNameNamesTheObject) {
  const TCADUsrAttrDesc structure[] = {attrDesc("Name", 11, true), attrDesc("Tiefe", 8, true),
                                       attrDesc("Kennung", 11, true)};
  TUsrClassHandle usrClass = UsrClassCreate(model, "Schacht", structure, 3);
  TObjectHandle object = UsrObjectCreate(model, usrClass);
  ASSERT_TRUE(write(model, object, "Name", "S 7", 4));
  ASSERT_TRUE(write(model, object, "Kennung", "K-1", 4));
  TObjectHandle found = nullptr;
  EXPECT_TRUE(UsrObjectIndexFindStrValue(model, usrClass, "Name", "S 7", &found));
  EXPECT_EQ(found, object);
  found = object;
  EXPECT_TRUE(UsrObjectIndexFindStrValue(model, usrClass, "Kennung", "K-1", &found));
  EXPECT_EQ(found, object);
  // A search that ran and found nothing clears the result variable. This differs from the calls
  // without class or attribute at the end, which leave it as it was.
  EXPECT_FALSE(UsrObjectIndexFindStrValue(model, usrClass, "Name", "S 8", &found));
  EXPECT_EQ(found, nullptr);

  found = object;
  // Earlier output is dropped so that the message found below can only come from this one call.
  clearPrinted();
  EXPECT_FALSE(UsrObjectIndexFindStrValue(model, usrClass, "Tiefe", "1", &found));
  EXPECT_EQ(found, nullptr);
  EXPECT_NE(printed().find(L"_UsrObjectIndexFindStrOtherValue: <Tiefe> is not a string!"), std::wstring::npos)
      << printed();
  // Without class or attribute nothing is looked up and nothing written.
  found = object;
  EXPECT_FALSE(UsrObjectIndexFindStrValue(model, nullptr, "Name", "S 7", &found));
  EXPECT_FALSE(UsrObjectIndexFindStrValue(model, usrClass, "", "S 7", &found));
  EXPECT_EQ(found, object);
}

// A read takes two steps: a call without a buffer returns the count, and a second call fills the
// buffer. The test changes the data between the two steps, where a copy kept from the first would
// be out of date.
TEST_F(UsrObjectExports, TheKeptCopyNeverServesAStaleValue) {
  const TCADUsrAttrDesc structure[] = {attrDesc("Text", 11), attrDesc("Wert", 8)};
  TUsrClassHandle usrClass = UsrClassCreate(model, "Geteilt", structure, 2);
  TObjectHandle object = UsrObjectCreate(model, usrClass);
  ASSERT_TRUE(write(model, object, "Text", "abc", 4));
  // The second model belongs to the same document and so sees the same objects. It has to differ
  // from the first, or the write below would not come from another model.
  ModelHandle second = _ModelFind(document, 3, true);
  ASSERT_NE(second, model);

  // Another model writes between the two calls of the first: the first reads
  // afresh, and the larger text does not go into the smaller buffer.
  TUsrObjectHandle mine = UsrObjectLoad(model, nullptr, object);
  ASSERT_EQ(UsrObjectGetData(model, mine, "Text", nullptr), 4);
  ASSERT_TRUE(write(second, object, "Text", "abcdefg", 8));
  // Sized from the first answer, 4 entries for "abc" and its zero. The text now needs 8, so the
  // call returns 8 and leaves the buffer alone, and the caller can tell from the larger number
  // that it must allocate again.
  char small[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(UsrObjectGetData(model, mine, "Text", small), 8);
  EXPECT_EQ(std::string(small, 4), "xxxx");
  // Starting over with the same handle gives the new text in full, so the handle need not be
  // loaded again after another model's write.
  EXPECT_EQ(read(model, mine, "Text"), (ReadValue{8, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}}));

  // The same for a single value, which fits: it is the current one.
  const double before = 1, after = 2;
  // The count is 1 before and after the change, so the size cannot reveal the newer value. Only a
  // fresh read gives 2 instead of the 1 that was there at the first step.
  ASSERT_TRUE(write(model, object, "Wert", &before, 1));
  ASSERT_EQ(UsrObjectGetData(model, mine, "Wert", nullptr), 1);
  ASSERT_TRUE(write(second, object, "Wert", &after, 1));
  double value = 0;
  EXPECT_EQ(UsrObjectGetData(model, mine, "Wert", &value), 1);
  EXPECT_EQ(value, after);
  UsrObjectFree(model, &mine);

  // A structure change of the class drops it too: the values moved.
  mine = UsrObjectLoad(model, nullptr, object);
  // This first step, without a second, leaves a copy of "Wert" behind just before the structure
  // changes.
  ASSERT_EQ(UsrObjectGetData(model, mine, "Wert", nullptr), 1);
  UsrObjectFree(model, &mine);
  // Swapping the two attributes gives "Wert" the position that "Text" had. Anything still kept
  // under the old layout would then yield the wrong bytes.
  const TCADUsrAttrDesc swapped[] = {structure[1], structure[0]};
  ASSERT_TRUE(UsrClassChangeStructur(model, "Geteilt", swapped, 2, nullptr, nullptr));
  // Class and object are looked up again after the change instead of using the handles obtained
  // before it.
  TObjectHandle copy = UsrObjectNext(model, UsrClassGet(model, "Geteilt"), nullptr);
  EXPECT_EQ(read(model, copy, "Wert"), (ReadValue{1, bytesOf(&after, 8)}));
}

class IndexFilters : public UsrObjectExports {
 protected:
  // V and W have the same type and differ only in the index. A difference in how a filter on them
  // behaves therefore comes from the index alone.
  TUsrClassHandle indexedClass() {
    const TCADUsrAttrDesc structure[] = {attrDesc("V", 8, true), attrDesc("W", 8)};
    return UsrClassCreate(model, "Werte", structure, 2);
  }
  // Collects objects until a step returns false. The variable is stored only after a successful
  // step, because a failing one may set it to null.
  std::vector<TObjectHandle> walk(TIndexFltHandle filter) {
    std::vector<TObjectHandle> found;
    TObjectHandle object = nullptr;
    for (bool more = UsrObjectIndexFirst(model, filter, &object); more; more = UsrObjectIndexNext(model, filter, &object))
      found.push_back(object);
    return found;
  }
};

// SQLite answers the same range over the same values: the filter's objects
// come in its order of values, and within one value as the same set.
TEST_F(IndexFilters, RangesMatchSQLite) {
  constexpr int kObjects = 10000;
  TUsrClassHandle usrClass = indexedClass();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE t(id INTEGER, v REAL); CREATE INDEX tv ON t(v);", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?, ?)", -1, &insert, nullptr);
  std::map<TObjectHandle, double> valueOf;

  // One transaction around all inserts spares SQLite a commit for each row.
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  // 7919 and 5000 share no factor, so i from 0 to 4999 meets each remainder once and the second
  // half repeats them all. The values run from -100.0 to 399.9 in tenths; i = 1 gives remainder
  // 2919 and so 191.9. The largest product, about 79 million, fits an int.
  for (int i = 0; i < kObjects; ++i) {
    // Every value twice, in no order.
    const double v = ((i * 7919) % (kObjects / 2)) / 10.0 - 100.0;
    TUsrObjectHandle loaded = UsrObjectCreateLoaded(model, usrClass);
    ASSERT_TRUE(UsrObjectSetData(model, loaded, "V", &v, 1));
    // The id has to be taken while the object is still loaded, since saving releases the handle
    // and sets the variable to null.
    TObjectHandle id = UsrObjectGetID(model, loaded);
    UsrObjectSave(model, &loaded);
    valueOf[id] = v;
    // The handle travels through SQLite as a 64-bit integer and is cast back when the query
    // returns it, so both sides can be compared by object.
    sqlite3_bind_int64(insert, 1, reinterpret_cast<std::intptr_t>(id));
    sqlite3_bind_double(insert, 2, v);
    sqlite3_step(insert);
    // A stepped statement must be reset before new values can be bound for the next row.
    sqlite3_reset(insert);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(insert);

  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, v FROM t WHERE v BETWEEN ? AND ? ORDER BY v", -1, &query, nullptr);
  // BETWEEN includes both ends, and the filter has to do the same. The range -50.5 to -49.5, for
  // example, covers 11 tenths and so 22 objects. Others lie between two stored values (0.05),
  // above the largest (401 to 402), or are reversed (10 to 5) and must come out empty.
  const std::pair<double, double> ranges[] = {{-100, 400},  {-1000, 1000}, {0, 0},       {12.3, 12.3},
                                              {0.05, 0.05}, {-50.5, -49.5}, {399.9, 500}, {10, 5},
                                              {401, 402},  {-100, -100},  {123.45, 200}};
  // The same filter serves all ranges, so each new range must fully replace the objects of the one
  // before, also when it finds none.
  TIndexFltHandle filter = UsrObjectIndexCreateFilter(model, usrClass, "V");
  ASSERT_NE(filter, nullptr);
  for (const auto& [low, high] : ranges) {
    SCOPED_TRACE(std::to_string(low) + " .. " + std::to_string(high));
    // Two objects share each value, and SQL leaves their order within the value open. The order is
    // therefore compared by value only, and the handles as a set for each value.
    std::map<double, std::set<TObjectHandle>> expected;
    std::vector<double> expectedOrder;
    sqlite3_bind_double(query, 1, low);
    sqlite3_bind_double(query, 2, high);
    while (sqlite3_step(query) == SQLITE_ROW) {
      const double v = sqlite3_column_double(query, 1);
      expected[v].insert(reinterpret_cast<TObjectHandle>(sqlite3_column_int64(query, 0)));
      expectedOrder.push_back(v);
    }
    sqlite3_reset(query);

    UsrObjectIndexSetNumFilter(model, filter, low, high);
    const std::vector<TObjectHandle> found = walk(filter);
    // The count is asked after the walk has run off the end, so it must not depend on the filter's
    // current position.
    EXPECT_EQ(UsrObjectIndexCount(model, filter), static_cast<int>(found.size()));
    std::vector<double> order;
    std::map<double, std::set<TObjectHandle>> grouped;
    for (TObjectHandle o : found) {
      // at() throws for a handle that was never created here, so a foreign object in the result
      // fails the test instead of passing as value 0.
      order.push_back(valueOf.at(o));
      grouped[valueOf.at(o)].insert(o);
    }
    // Names the missing objects one by one, which the comparison of whole maps below would not.
    // Looking up an absent value adds an empty set to grouped, but that cannot hide a fault, as no
    // set in expected is empty.
    for (const auto& [v, ids] : expected)
      for (TObjectHandle id : ids)
        if (!grouped[v].count(id)) ADD_FAILURE() << "missing " << id << " with " << v;
    // The sizes must agree before std::mismatch runs, because it reads as many elements from the
    // second list as the first one has.
    ASSERT_EQ(order.size(), expectedOrder.size());
    const auto differs = std::mismatch(order.begin(), order.end(), expectedOrder.begin());
    // The streamed part is evaluated only on failure. That matters because both iterators point
    // past the end when the lists agree and must not be dereferenced then.
    EXPECT_TRUE(differs.first == order.end()) << "at " << (differs.first - order.begin()) << ": " << *differs.first
                                              << " for " << *differs.second;
    EXPECT_TRUE(grouped == expected);
  }
  sqlite3_finalize(query);
  sqlite3_close(db);
  UsrObjectIndexDeleteFilter(model, &filter);
  EXPECT_EQ(filter, nullptr);
}

// Runs the same steps over a filter filled from an index and over one that tests the objects one
// by one. Both find the same three objects, but in different orders.
TEST_F(IndexFilters, NavigationOfAFilledAndAnUnfilledFilter) {
  TUsrClassHandle usrClass = indexedClass();
  std::vector<TObjectHandle> objects;
  // The creation order 3, 1, 2, 9 differs from the order of values, which makes the two ways of
  // stepping distinguishable. The 9 lies outside the range 1 to 3 and must not appear.
  for (double v : {3.0, 1.0, 2.0, 9.0}) {
    TObjectHandle o = UsrObjectCreate(model, usrClass);
    ASSERT_TRUE(write(model, o, "V", &v, 1));
    ASSERT_TRUE(write(model, o, "W", &v, 1));
    objects.push_back(o);
  }
  // Named by rising value: a has 1, b has 2 and c has 3. In the order of the class they come as c,
  // a, b.
  const TObjectHandle a = objects[1], b = objects[2], c = objects[0];
  enum Step { kFirst, kLast, kNext, kPrev };
  const auto step = [&](TIndexFltHandle filter, Step s, TObjectHandle& o) {
    switch (s) {
      case kFirst:
        return UsrObjectIndexFirst(model, filter, &o);
      case kLast:
        return UsrObjectIndexLast(model, filter, &o);
      case kNext:
        return UsrObjectIndexNext(model, filter, &o);
      default:
        return UsrObjectIndexPrev(model, filter, &o);
    }
  };
  // A step that runs off either end gives false and null, yet the filter stays just beyond that
  // end. A step back then returns the last object again, as in next, null, previous, c.
  struct Expect {
    Step step;
    TObjectHandle found;  // null: false
  };
  // Filled from the index of V: in value order.
  const std::vector<Expect> filled = {{kFirst, a}, {kNext, b},    {kNext, c}, {kNext, nullptr}, {kPrev, c},
                                      {kPrev, b},  {kPrev, a},    {kPrev, nullptr}, {kLast, c}};
  // W keeps no index: filled from it, the filter finds nothing. When its
  // definition cannot be read the filter stays unfilled and tests each object
  // in the class's order.
  const std::vector<Expect> unfilled = {{kFirst, c}, {kNext, a}, {kNext, b}, {kNext, nullptr},
                                        {kLast, b},  {kPrev, a}, {kPrev, c}, {kPrev, nullptr}};
  for (const auto& [attribute, expects] : {std::pair{"V", filled}, std::pair{"W", unfilled}}) {
    TIndexFltHandle filter = UsrObjectIndexCreateFilter(model, usrClass, attribute);
    TObjectHandle o = nullptr;
    EXPECT_FALSE(UsrObjectIndexFirst(model, filter, &o)) << "no range: nothing";
    EXPECT_EQ(UsrObjectIndexCount(model, filter), 0);
    acad::AcDbObject* held = nullptr;
    if (std::string(attribute) == "W") {
      UsrObjectIndexSetNumFilter(model, filter, 1.0, 3.0);
      EXPECT_EQ(UsrObjectIndexCount(model, filter), 0) << "no index, no objects";
      // The class handle is an object id in its old integer form, so it converts back to reach the
      // definition of W in the database.
      const TAcadOpenClassAttr* definition =
          _GetDbOpenClass(document->database(), acad::AcDbObjectId::fromOldId(reinterpret_cast<std::intptr_t>(usrClass)))
              ->FindAttr(L"W");
      // An object open for writing cannot be opened a second time. Holding W's definition this way
      // makes it unreadable for the filter while the range is set.
      ASSERT_EQ(acad::acdbOpenAcDbObject(held, definition->AttrDefId, acad::kForWrite), acad::eOk);
    }
    // The same range gave 0 objects above and now gives 3, because the definition is held this
    // time. It is closed straight afterwards, so the steps below run without the hold.
    UsrObjectIndexSetNumFilter(model, filter, 1.0, 3.0);
    if (held) held->close();
    int k = 0;
    for (const Expect& e : expects) {
      const bool found = step(filter, e.step, o);
      EXPECT_EQ(found, e.found != nullptr) << attribute << " step " << k;
      EXPECT_EQ(o, e.found) << attribute << " step " << k;
      ++k;
    }
    EXPECT_EQ(UsrObjectIndexCount(model, filter), 3) << attribute;
    UsrObjectIndexSetNumFilter(model, filter, 100.0, 200.0);
    // Set to a real object first, so the null expected below must have been written by the call.
    o = a;
    EXPECT_FALSE(UsrObjectIndexLast(model, filter, &o)) << attribute;
    EXPECT_EQ(o, nullptr);
    UsrObjectIndexDeleteFilter(model, &filter);
  }
  // A freed or made-up filter answers nothing.
  TIndexFltHandle freed = UsrObjectIndexCreateFilter(model, usrClass, "V");
  // Deleting sets the caller's variable to null, so the old value is kept here to try it
  // afterwards.
  TIndexFltHandle stale = freed;
  UsrObjectIndexDeleteFilter(model, &freed);
  int stranger = 0;
  // One value named a filter once, the other points at an int. Both are refused with the variable
  // left at a, whereas a live filter without a hit sets it to null.
  for (TIndexFltHandle none : {stale, reinterpret_cast<TIndexFltHandle>(&stranger)}) {
    TObjectHandle o = a;
    UsrObjectIndexSetNumFilter(model, none, 0, 10);
    EXPECT_FALSE(UsrObjectIndexFirst(model, none, &o));
    EXPECT_EQ(o, a);
    EXPECT_EQ(UsrObjectIndexCount(model, none), 0);
  }
  EXPECT_EQ(UsrObjectIndexCreateFilter(model, nullptr, "V"), nullptr);
  EXPECT_EQ(UsrObjectIndexCreateFilter(model, usrClass, ""), nullptr);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// A filter belongs to the drawing it was made in: a model of another drawing
// can neither read, set, step nor free it.
TEST_F(IndexFilters, AFilterOfAnotherDrawingIsRefusedThere) {
  TUsrClassHandle usrClass = indexedClass();
  for (double v : {1.0, 2.0}) {
    TObjectHandle o = UsrObjectCreate(model, usrClass);
    ASSERT_TRUE(write(model, o, "V", &v, 1));
  }
  TIndexFltHandle filter = UsrObjectIndexCreateFilter(model, usrClass, "V");
  ASSERT_NE(filter, nullptr);
  UsrObjectIndexSetNumFilter(model, filter, 0, 10);
  ASSERT_EQ(UsrObjectIndexCount(model, filter), 2);

  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  ModelHandle there = GetBaseModelHandle(other);
  ASSERT_NE(there, nullptr);
  ASSERT_NE(there, model);
  // Had this range been accepted, the filter would be empty, since its values are 1 and 2. The
  // count of 2 at the end shows that the call changed nothing.
  UsrObjectIndexSetNumFilter(there, filter, 100, 200);
  EXPECT_EQ(UsrObjectIndexCount(there, filter), 0);
  int marker = 0;
  // An address that no object has, used to recognise a variable that was left alone.
  const TObjectHandle unchanged = reinterpret_cast<TObjectHandle>(&marker);
  for (auto step : {UsrObjectIndexFirst, UsrObjectIndexLast, UsrObjectIndexNext, UsrObjectIndexPrev}) {
    TObjectHandle o = unchanged;
    EXPECT_FALSE(step(there, filter, &o));
    EXPECT_EQ(o, unchanged);
  }
  // The other drawing gets a copy of the handle, so the original stays usable for the counts and
  // the real deletion below.
  TIndexFltHandle copy = filter;
  UsrObjectIndexDeleteFilter(there, &copy);
  EXPECT_EQ(UsrObjectIndexCount(model, filter), 2) << "still live, with the range of its own drawing";
  UsrObjectIndexDeleteFilter(model, &filter);
  EXPECT_EQ(UsrObjectIndexCount(model, copy), 0) << "freed by its own drawing";
}

// Loading an object that is already loaded returns the same handle and adds a hold. Each load
// needs its own free or save, and the handle stays valid until the last hold is gone.
TEST_F(UsrObjectExports, HandlesAreSharedCountedAndCheckedBeforeUse) {
  TUsrClassHandle usrClass = everyType();
  TObjectHandle object = UsrObjectCreate(model, usrClass);
  TUsrObjectHandle first = UsrObjectLoad(model, nullptr, object);
  TUsrObjectHandle second = UsrObjectLoad(model, nullptr, object);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(UsrObjectGetID(model, first), object);
  // Freeing clears only the variable passed in. This copy serves later as a handle that has been
  // released.
  TUsrObjectHandle kept = first;
  EXPECT_TRUE(UsrObjectFree(model, &first));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(UsrObjectGetData(model, second, "T8", nullptr), 1) << "the second hold keeps it open";
  EXPECT_TRUE(UsrObjectSave(model, &second));
  EXPECT_FALSE(UsrObjectSave(model, &second)) << "the variable is null";
  // Released, made up, or of no user object: the failure value.
  int stranger = 0;
  // By now both holds are gone, one through the free and one through the save, so kept no longer
  // names an open object.
  for (TUsrObjectHandle none : {kept, reinterpret_cast<TUsrObjectHandle>(&stranger)}) {
    EXPECT_EQ(UsrObjectGetData(model, none, "T8", nullptr), 0);
    EXPECT_FALSE(UsrObjectSetData(model, none, "T8", &stranger, 1));
    EXPECT_EQ(UsrObjectGetID(model, none), nullptr);
    EXPECT_EQ(UsrObjectGetAttrTypeSize(model, none, "T8"), 0);
    TUsrObjectHandle variable = none;
    EXPECT_FALSE(UsrObjectFree(model, &variable));
  }
  // The address of this int was passed as a handle above, so an unchanged value shows that nothing
  // was written through it.
  EXPECT_EQ(stranger, 0);
  EXPECT_EQ(UsrObjectLoad(model, nullptr, nullptr), nullptr);
  EXPECT_EQ(UsrObjectGetClass(model, object), usrClass);
  // Positions count from 0, and one past the end gives null. With a single object in the class,
  // the last one that UsrObjectPrev gives for a null start is that same object.
  EXPECT_EQ(UsrObjectGet(model, usrClass, 0), object);
  EXPECT_EQ(UsrObjectGet(model, usrClass, 1), nullptr);
  EXPECT_EQ(UsrObjectGetIndex(model, usrClass, object), 0);
  EXPECT_EQ(UsrObjectPrev(model, usrClass, nullptr), object);
  EXPECT_FALSE(UsrObjectSetDataGIS(model, nullptr, "a", "b", "c"));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

// Many handles held at once and freed out of order: every live one still
// names its object, every freed one gives the failure value.
TEST_F(UsrObjectExports, ManyHandlesHeldAtOnceStayCheckedAsTheyAreFreed) {
  TUsrClassHandle usrClass = everyType();
  constexpr int kCount = 300;
  std::vector<TObjectHandle> objects;
  std::vector<TUsrObjectHandle> loaded;
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(UsrObjectCreate(model, usrClass));
    loaded.push_back(UsrObjectLoad(model, nullptr, objects.back()));
    ASSERT_NE(loaded.back(), nullptr);
  }
  std::vector<bool> freed(kCount);
  for (int step = 0; step < kCount; ++step) {
    // The order jumps through the list: 0, 7, 14 and so on up to 294, then step 43 gives 301 % 300
    // = 1. Handles are thus released from between others that are still held.
    const int i = step * 7 % kCount;  // 7 and 300 share no factor: each once
    TUsrObjectHandle stale = loaded[i];
    ASSERT_TRUE(UsrObjectFree(model, &loaded[i]));
    freed[i] = true;
    EXPECT_EQ(UsrObjectGetID(model, stale), nullptr) << i;
    // Checking all remaining handles costs a full pass, so it is done at steps 0, 50, 100, 150,
    // 200 and 250 only.
    if (step % 50 != 0) continue;
    for (int j = 0; j < kCount; ++j) {
      if (!freed[j]) {
        ASSERT_EQ(UsrObjectGetID(model, loaded[j]), objects[j]) << step << " " << j;
      }
    }
  }
  // After everything has been released, an object can be loaded again and its new handle is valid,
  // whatever became of the old ones.
  TUsrObjectHandle again = UsrObjectLoad(model, nullptr, objects[5]);
  EXPECT_EQ(UsrObjectGetID(model, again), objects[5]);
  EXPECT_TRUE(UsrObjectFree(model, &again));
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(UsrObjectExports, OwnersOfADrawingObjectByClass) {
  const TCADUsrAttrDesc structure[] = {attrDesc("Element", 12)};
  TUsrClassHandle usrClass = UsrClassCreate(model, "Halter", structure, 1);
  TUsrClassHandle other = UsrClassCreate(model, "Andere", structure, 1);
  acad::AcDbDatabase* database = document->database();
  acad::AcDbBlockTable* table = nullptr;
  acad::acdbOpenObject(table, database->blockTableId(), acad::kForRead);
  acad::AcDbSymbolTableRecord* record = nullptr;
  table->getAt(acad::ACDB_MODEL_SPACE, record, acad::kForWrite);
  table->close();
  // Once appended, the line belongs to the database and must not be deleted here. It is still
  // open, however, and has to be closed like the record that took it.
  auto* line = new acad::AcDbLine({0, 0, 0}, {1, 0, 0});
  acad::AcDbObjectId lineId;
  acad::AcDbBlockTableRecord::cast(record)->appendAcDbEntity(lineId, line);
  line->close();
  record->close();
  TObjectHandle lineHandle = reinterpret_cast<TObjectHandle>(static_cast<std::intptr_t>(lineId.asOldId()));

  // The first and third holder are of class "Halter" and the second of "Andere". All three refer
  // to the same line, so only the class can separate them.
  const TObjectHandle holders[] = {UsrObjectCreate(model, usrClass), UsrObjectCreate(model, other),
                                   UsrObjectCreate(model, usrClass)};
  for (TObjectHandle holder : holders) ASSERT_TRUE(write(model, holder, "Element", &lineHandle, 1));
  // The call without an array gives the number of owners. It has to be exactly 2 before the next
  // call, because the array below has room for no more.
  ASSERT_EQ(UsrObjectGetObjects(model, usrClass, lineHandle, nullptr), 2);
  TObjectHandle found[2] = {};
  EXPECT_EQ(UsrObjectGetObjects(model, usrClass, lineHandle, found), 2);
  // Compared as sets, since the order of the owners is not part of what is tested.
  EXPECT_EQ(std::set<TObjectHandle>(found, found + 2), (std::set<TObjectHandle>{holders[0], holders[2]}));
  EXPECT_EQ(UsrObjectGetObjects(model, other, lineHandle, nullptr), 1);
}

}  // namespace

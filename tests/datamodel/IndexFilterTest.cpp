// Finding user objects through attribute indexes, and index filters over
// numeric, text and reference attributes, built and walking.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dbopen/DataModelFixture.h"
#include "UserClassFixture.h"
#include "datamodel/AcadOpenClassList.h"
#include "datamodel/CustomObjectOpen.h"
#include "dbopen/Dictionaries.h"
#include "datamodel/IndexFilter.h"
#include "dbopen/ShellServices.h"
#include "datamodel/UsrClass.h"
#include "datamodel/UsrObject.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDictionary.h"

namespace {

using namespace acad;

using qortest::attrDesc;

// Each test starts with a new class of six attributes and three objects whose values are written
// through the attribute writer, which is what the text lookup and the filters then search. Text is
// looked up directly in an attribute's index. A filter is created for one attribute, given a
// numeric range and then stepped in either direction or counted. Where the attribute has a
// definition the range yields a built list; where it has none, stepping tests the objects one by
// one. The range must be set before stepping, since a filter without one matches nothing.
class IndexFilters : public qortest::DataModel {
 protected:
  void SetUp() override {
    DataModel::SetUp();
    // The last argument says whether the attribute gets an index. The type number has to fit the
    // data written below: 8 takes doubles, 5 32-bit integers, 11 characters and 12 object ids.
    const TCADUsrAttrDesc list[] = {attrDesc("Hoehe", 8, true), attrDesc("Nummer", 5, true),
                                    attrDesc("Text", 11, true), attrDesc("Ref", 12, true),
                                    attrDesc("Frei", 8, false), attrDesc("Name", 11, true)};
    classId = _UsrClassCreate(db, L"Punkt", list, 6);
    const double heights[] = {12.5, 3.0, 7.25};
    const std::int32_t numbers[] = {30, 4, 200};
    const char* texts[] = {"gelb", "rot", "blau"};
    const char* names[] = {"P1", "P2", "P3"};
    for (int i = 0; i < 3; ++i) {
      objects.push_back(_UsrObjectCreate(db, classId));
      write(objects[i], "Hoehe", &heights[i], 1);
      // Frei gets the same numbers as Hoehe but has no index, so a different result for the two
      // comes from the index alone.
      write(objects[i], "Frei", &heights[i], 1);
      write(objects[i], "Nummer", &numbers[i], 1);
      // The count includes the terminating null, so "gelb" is written with 5 characters.
      write(objects[i], "Text", texts[i], static_cast<int>(std::strlen(texts[i]) + 1));
      write(objects[i], "Name", names[i], static_cast<int>(std::strlen(names[i]) + 1));
    }
    // Only the first object gets a reference, so a range around the id of objects[1] can match
    // nothing but objects[0].
    write(objects[0], "Ref", &objects[1], 1);
  }
  void write(AcDbObjectId object, const char* name, const void* data, int count) {
    EXPECT_TRUE(qortest::writeValue(db, object, name, data, count));
  }
  // Collects the ids from First until a Next fails. The filter is therefore left one step past its
  // last entry, a position SteppingABuiltList relies on.
  std::vector<AcDbObjectId> stepForward(TIndexFilter* filter) {
    std::vector<AcDbObjectId> found;
    AcDbObjectId id;
    for (bool ok = _IndexFilterFirst(document, filter, id); ok; ok = _IndexFilterNext(document, filter, id))
      found.push_back(id);
    return found;
  }
  AcDbObjectId classId;
  std::vector<AcDbObjectId> objects;
};

TEST_F(IndexFilters, FindByText) {
  AcDbObjectId found;
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(db, classId, L"Text", L"", found));
  EXPECT_TRUE(_UsrObjectIndexFindStrValue(db, classId, L"Text", L"rot", found));
  EXPECT_EQ(found, objects[1]);
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(db, classId, L"Text", L"Rot", found)) << "exactly";
  EXPECT_TRUE(_UsrObjectIndexFindStrValue(db, classId, L"Name", L"P3", found)) << "by the object's key";
  EXPECT_EQ(found, objects[2]);
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(db, classId, L"Name", L"P9", found));
  // Emptied first, so that the message searched for below can only come from the lookup in the
  // numeric attribute.
  CommandLine::instance().clearTranscript();
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(db, classId, L"Hoehe", L"3", found));
  EXPECT_NE(CommandLine::instance().transcript().find(L"_UsrObjectIndexFindStrOtherValue: <Hoehe> is not a string!"),
            std::wstring::npos);
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(db, line, L"Text", L"rot", found)) << "not a class";

  // Removing the key is enough to make "rot" unfindable, although nothing here rewrites the
  // attribute's value: the lookup reads the index. An attribute name the class does not have makes
  // the removal fail.
  EXPECT_TRUE(_UsrObjectIndexDeleteKey(db, classId, objects[1], L"Text"));
  EXPECT_FALSE(_UsrObjectIndexFindStrValue(db, classId, L"Text", L"rot", found));
  EXPECT_FALSE(_UsrObjectIndexDeleteKey(db, classId, objects[1], L"nicht da"));
}

// Built filters over the number, text and reference indexes, and the walking
// filter of an attribute without definition.
TEST_F(IndexFilters, NumericRanges) {
  // A reference is filtered by the number of the id it points at, so equal lower and upper bounds
  // select the holders of exactly one target.
  const double reference = static_cast<double>(objects[1].asOldId());
  struct Case {
    const wchar_t* name;
    double lower, upper;
    // Positions in objects, not ids. For Hoehe from 5 to 13, 3.0 drops out and 7.25 comes before
    // 12.5, which gives {2, 0}. Both bounds belong to the range, as 3.0 to 3.0 still finds
    // objects[1], and a lower bound above the upper one finds nothing.
    std::vector<int> expected;  // in value order, equal values in index order
    bool built;
  } const cases[] = {
      {L"Hoehe", 5.0, 13.0, {2, 0}, true},       {L"Hoehe", 3.0, 3.0, {1}, true},
      {L"Hoehe", 13.0, 5.0, {}, true},           {L"Hoehe", 100.0, 200.0, {}, true},
      {L"Nummer", 4.0, 200.0, {0, 1, 2}, true},  // text order of the keys
      {L"Text", -1.0, 1.0, {2, 0, 1}, true},     // every text key reads 0; in text order
      {L"Ref", reference, reference, {0}, true}, {L"Frei", 5.0, 13.0, {}, true},  // not indexed: an empty index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(qorString(c.name).GetNarrow());
    TIndexFilter* filter = _IndexFilterCreate(document, classId, c.name);
    EXPECT_EQ(_IndexFilterCount(document, filter), 0) << "no filter set";
    EXPECT_TRUE(_IndexFilterSetNum(document, filter, c.lower, c.upper));
    EXPECT_EQ(filter->IsBuilt(), c.built);
    std::vector<AcDbObjectId> expected;
    for (int i : c.expected) expected.push_back(objects[i]);
    const std::vector<AcDbObjectId> found = stepForward(filter);
    // The keys of Nummer are ordered as text and not by value, so its row fixes only how many
    // entries are found, not their sequence.
    if (qorString(c.name) == L"Nummer") {
      EXPECT_EQ(found.size(), 3u);
    } else {
      EXPECT_EQ(found, expected);
    }
    // Counting after the filter has been stepped to its end must still give the full number: Count
    // does not depend on the current position.
    EXPECT_EQ(_IndexFilterCount(document, filter), static_cast<int>(found.size()));
    // Takes the address of the pointer because it also sets the caller's pointer to null.
    _IndexFilterDelete(document, &filter);
    EXPECT_EQ(filter, nullptr);
  }

  // Without a definition the filter walks the class and tests stored values.
  TIndexFilter* walking = _IndexFilterCreate(document, classId, L"fehlt");
  // No object holds a value for this name, so even a range as wide as 0 to 1e9 matches none.
  _IndexFilterSetNum(document, walking, 0, 1e9);
  EXPECT_FALSE(walking->IsBuilt());
  EXPECT_EQ(_IndexFilterCount(document, walking), 0);
  _IndexFilterDelete(document, &walking);
  // A null filter is accepted: it counts 0 and has no first object.
  EXPECT_EQ(_IndexFilterCount(document, nullptr), 0);
  AcDbObjectId none;
  EXPECT_FALSE(_IndexFilterFirst(document, nullptr, none));
}

// A definition that cannot be opened leaves the filter unbuilt: it walks the
// class and tests each object's stored value.
TEST_F(IndexFilters, WalkingFilterTestsStoredValues) {
  TIndexFilter filter(document, classId, L"Frei");
  EXPECT_FALSE(filter.Test(document, objects[0])) << "no filter set";
  // The definition has to be out of the class's attribute dictionary before the range is set. With
  // it in place a filter on Frei gets built, as the Frei row in NumericRanges shows, and the walk
  // would not be tested.
  TAcadOpenObj* record = _OpenClass(db, classId);
  TAcadOpenObj* attributes = _OpenAttrDictionary(db, record, kForWrite);
  AcDbObjectId definition;
  ASSERT_EQ(_getAtDictionary(AcDbDictionary::cast(attributes->Object), L"Frei", definition, true), eOk);
  ASSERT_TRUE(_removeFromDictionary(AcDbDictionary::cast(attributes->Object), definition));
  _CloseAcDbObject(&attributes, true, L"test");
  _CloseAcDbObject(&record, false, L"test");

  filter.SetNumFilter(document, 5.0, 13.0);
  ASSERT_FALSE(filter.IsBuilt());
  // The stored values decide: 12.5 lies within 5 to 13, 3.0 does not, and a null id fails without
  // an object to read.
  EXPECT_TRUE(filter.Test(document, objects[0]));
  EXPECT_FALSE(filter.Test(document, objects[1]));
  EXPECT_FALSE(filter.Test(document, AcDbObjectId::kNull));
  const std::vector<AcDbObjectId> forward = stepForward(&filter);
  // The matches are 12.5 and 7.25. Their sequence is not fixed here, so the backward steps are
  // compared with what the forward walk returned.
  EXPECT_EQ(forward.size(), 2u);
  EXPECT_EQ(filter.Count(document), 2);
  AcDbObjectId id;
  EXPECT_TRUE(filter.Last(document, id));
  EXPECT_EQ(id, forward.back());
  EXPECT_TRUE(filter.Prev(document, id));
  EXPECT_EQ(id, forward.front());
  EXPECT_FALSE(filter.Prev(document, id));
  // Every object opened during the walk must have been given back, or it would still be counted in
  // the cache.
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(IndexFilters, SteppingABuiltList) {
  TIndexFilter* filter = _IndexFilterCreate(document, classId, L"Hoehe");
  _IndexFilterSetNum(document, filter, 0, 100);
  AcDbObjectId id;
  std::vector<AcDbObjectId> backward;
  // The range 0 to 100 covers all three heights. The Prev that ends the loop also sets id to null,
  // which is checked below.
  for (bool ok = _IndexFilterLast(document, filter, id); ok; ok = _IndexFilterPrev(document, filter, id))
    backward.push_back(id);
  ASSERT_EQ(backward.size(), 3u);
  EXPECT_TRUE(id.isNull());
  const std::vector<AcDbObjectId> forward = stepForward(filter);
  EXPECT_EQ(std::vector<AcDbObjectId>(forward.rbegin(), forward.rend()), backward);
  // After one failed Next, Prev hands out the last entry; after two, null.
  EXPECT_TRUE(_IndexFilterPrev(document, filter, id));
  EXPECT_EQ(id, forward.back());
  // The Prev above moved back onto the last entry, so the first Next runs off the end and the
  // second fails from there. After that a single Prev no longer reaches an entry.
  _IndexFilterNext(document, filter, id);
  _IndexFilterNext(document, filter, id);
  EXPECT_FALSE(_IndexFilterPrev(document, filter, id));
  EXPECT_TRUE(id.isNull());
  _IndexFilterDelete(document, &filter);
}

}  // namespace

// The drawing's scale list: scales listed, named and measured through their
// entity-data lists, found by name and factor with the project scale list as
// the tie-break, and annotation scales made for a factor no scale has; ezdxf
// reads the SCALE objects back.
#include "elements/AnnotationScales.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dbopen/Dictionaries.h"
#include "elements/properties/PropertiesFixture.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbScale.h"

namespace {

using namespace acad;

// Each test fills the scale list of a fresh drawing and checks what the scale functions answer for
// it. Named scales go in through the context collection, while a nameless one is set straight into
// the scale dictionary. The functions then read the same list through the database, either by
// object id or as an annotation scale the caller owns. A scale's factor is its paper units divided
// by its drawing units, so 1 to 0.5 is factor 2. The project scale list lives in the document data
// and matters once several scales share a factor.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

struct Scale {
  const wchar_t* name;
  double paper, drawing;
};

class AnnotationScales : public qortest::Properties {
 protected:
  void SetUp() override {
    Properties::SetUp();
    collection = db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    ASSERT_NE(collection, nullptr);
    // The new drawing's 1:1 would share the factor 1 with the scales here.
    ASSERT_EQ(collection->removeContext(L"1:1"), eOk);
  }

  // The scale is filled in a local context and its id looked up by name afterwards. The checks are
  // EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
  AcDbObjectId add(const Scale& scale) {
    AcDbAnnotationScale context;
    context.setName(scale.name);
    context.setPaperUnits(scale.paper);
    context.setDrawingUnits(scale.drawing);
    EXPECT_EQ(collection->addContext(&context), eOk);
    return collection->scaleIdOf(scale.name);
  }

  // A scale object without a name, put into the list past the collection,
  // which refuses such.
  AcDbObjectId addNameless() {
    AcDbObjectId dictionaryId, id;
    EXPECT_TRUE(_GetScaleListDict(db, dictionaryId));
    AcDbDictionary* dictionary = nullptr;
    EXPECT_EQ(acdbOpenObject(dictionary, dictionaryId, kForWrite), eOk);
    auto* scale = new AcDbScale;
    scale->setPaperUnits(1);
    scale->setDrawingUnits(1);
    // NAMELESS is only the dictionary key; the scale's own name stays unset. Once in the
    // dictionary the scale belongs to the database, so it is closed here and not deleted.
    EXPECT_EQ(dictionary->setAt(L"NAMELESS", scale, id), eOk);
    scale->close();
    dictionary->close();
    return id;
  }

  std::vector<std::wstring> names(bool includeXref) {
    std::vector<std::wstring> listed;
    for (const AcDbObjectId& id : _ScaleGetList(db, includeXref)) listed.push_back(_ScaleGetName(db, id).GetWide());
    return listed;
  }

  std::wstring annotationScaleName(double factor) {
    // The caller owns the returned scale, hence the unique_ptr. A null result comes out as an
    // empty name.
    const std::unique_ptr<AcDbAnnotationScale> scale(_GetAnnotationScaleByCustomScale(db, factor));
    AcString name;
    if (scale) scale->getName(name);
    return name.kwszPtr();
  }

  // Belongs to the drawing and is fetched anew in SetUp, so it is never deleted here.
  AcDbObjectContextCollection* collection = nullptr;
};

TEST_F(AnnotationScales, ListedWithNamesAndUnits) {
  const AcDbObjectId half = add({L"1:500", 1, 0.5});
  add({L"1:1000", 1, 1});
  add({L"1:100_XREF", 1, 0.1});
  addNameless();
  // The nameless scale is missing from both lists, and the xref scale shows up only when asked
  // for.
  EXPECT_EQ(names(false), (std::vector<std::wstring>{L"1:500", L"1:1000"}));
  EXPECT_EQ(names(true), (std::vector<std::wstring>{L"1:500", L"1:1000", L"1:100_XREF"}));

  double drawing = 0, paper = 0;
  EXPECT_TRUE(_ScaleGetPara(db, half, drawing, paper));
  EXPECT_EQ(drawing, 0.5);
  EXPECT_EQ(paper, 1);
  // A value no scale here has, so units left alone can be told from units written as 0.
  drawing = paper = -7;
  EXPECT_FALSE(_ScaleGetPara(db, AcDbObjectId(), drawing, paper));
  EXPECT_EQ(drawing, -7) << "an unreadable scale leaves the units";
  EXPECT_EQ(_ScaleGetName(db, AcDbObjectId()), L"");
  EXPECT_EQ(_ScaleGetCustomScale(0, 5), 1);
  // Drawing units come first: 2 paper units over 4 drawing units give 0.5. With 0 drawing units
  // the answer is 1 instead of a division by zero.
  EXPECT_EQ(_ScaleGetCustomScale(4, 2), 0.5);

  EXPECT_EQ(_ScaleFindScaleByName(db, L"1:500"), half);
  EXPECT_TRUE(_ScaleFindScaleByName(db, L"1:100_XREF").isNull()) << "xref-dependent scales are not looked up";
  // One trailing space is enough to miss, as names are compared without trimming.
  EXPECT_TRUE(_ScaleFindScaleByName(db, L"1:500 ").isNull());
}

TEST_F(AnnotationScales, FoundByFactor) {
  add({L"1:500", 1, 0.5});
  add({L"1:1000", 1, 1});
  // 1:1000 has factor 1/1 = 1 and 1:500 has 1/0.5 = 2. The case 2 + 1e-9 needs a comparison with
  // tolerance. For 0.25 and 10 the lookup finds nothing, which reads as an empty name.
  const struct {
    double factor;
    const wchar_t* name;
  } cases[] = {{1, L"1:1000"}, {2, L"1:500"}, {2 + 1e-9, L"1:500"}, {0.25, L""}, {10, L""}};
  for (const auto& c : cases) {
    const AcDbObjectId found = _ScaleFindScaleByCustomScale(db, c.factor);
    EXPECT_EQ(std::wstring(_ScaleGetName(db, found).GetWide()), c.name) << c.factor;
    // Asked only for factors that have a scale: for any other the call would add a new scale to
    // the list, and later cases would find it.
    if (*c.name) {
      EXPECT_EQ(annotationScaleName(c.factor), c.name) << c.factor;
    }
  }
}

// Several scales of one factor: the first the project scale list names, as a
// whole name, else the first of the list.
TEST_F(AnnotationScales, TheProjectListBreaksTies) {
  const struct {
    std::vector<const wchar_t*> scales;
    const wchar_t* projectList;
    const wchar_t* chosen;
  } cases[] = {
      {{L"A", L"B"}, L"B", L"B"},
      {{L"A", L"B"}, L"", L"A"},
      {{L"A", L"B"}, L"C;B;A", L"A"},  // the scales' order, not the list's
      {{L"X", L"1:100"}, L"11:100", L"X"},  // "1:100" only ends a name of the list
      {{L"X", L"1:100"}, L"1:100;", L"1:100"},
      {{L"X", L"1:100"}, L"1:1000", L"X"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.projectList << " chooses " << c.chosen);
    // All scales of a case get 1 paper unit to 100 drawing units, so each matches the factor 0.01
    // and only the tie-break decides.
    for (const wchar_t* name : c.scales) add({name, 1, 100});
    ASSERT_TRUE(data()->SetScaleList(c.projectList));
    EXPECT_EQ(std::wstring(_ScaleGetName(db, _ScaleFindScaleByCustomScale(db, 0.01)).GetWide()), c.chosen);
    EXPECT_EQ(annotationScaleName(0.01), c.chosen);
    // A scale left over would take part in the next case's tie, so a failed removal ends the test.
    for (const wchar_t* name : c.scales) ASSERT_EQ(collection->removeContext(name), eOk);
  }
}

TEST_F(AnnotationScales, AFactorWithoutScaleMakesOne) {
  add({L"1:1000", 1, 1});
  {
    // Factor 0.25 is 1 paper unit to 4 drawing units, and the name carries 4 * 1000 = 4000. The
    // block frees the returned scale, yet the list read below still holds the new entry.
    const std::unique_ptr<AcDbAnnotationScale> made(_GetAnnotationScaleByCustomScale(db, 0.25));
    ASSERT_NE(made, nullptr);
    AcString name;
    double paper = 0, drawing = 0;
    made->getName(name);
    made->getPaperUnits(paper);
    made->getDrawingUnits(drawing);
    EXPECT_STREQ(name.kwszPtr(), L"1:4000 (m)");
    EXPECT_EQ(paper, 1);
    EXPECT_EQ(drawing, 4);
  }
  EXPECT_EQ(names(false), (std::vector<std::wstring>{L"1:1000", L"1:4000 (m)"}));
  EXPECT_EQ(annotationScaleName(0.25), L"1:4000 (m)") << "found the second time, not made again";
  EXPECT_EQ(annotationScaleName(0.5), L"1:2000 (m)");
  EXPECT_EQ(_GetAnnotationScaleByCustomScale(db, 0), nullptr);
  EXPECT_EQ(names(false).size(), 3u) << "the factor 0 makes nothing";
  EXPECT_EQ(printed(), L"");

  // Group 300 holds the name, 140 the paper units and 141 the drawing units, so 1:4000 (m) reads
  // as "1 4".
  const auto read = readByEzdxf(
      "for s in d.objects.query('SCALE'):\n"
      "    t = s.xtags.get_subclass('AcDbScale')\n"
      "    print(f'{t.get_first_value(300)}|{t.get_first_value(140):g} {t.get_first_value(141):g}')\n");
  EXPECT_EQ(read.size(), 3u);
  EXPECT_EQ(read.at("1:1000"), "1 1");
  EXPECT_EQ(read.at("1:4000 (m)"), "1 4");
  EXPECT_EQ(read.at("1:2000 (m)"), "1 2");
}

}  // namespace

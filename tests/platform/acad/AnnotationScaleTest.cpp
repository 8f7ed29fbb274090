// The drawing's annotation scales: the collection with its default scale, adding
// and looking up, the current scale and the variable CANNOSCALEVALUE; the
// scale objects of "ACAD_SCALELIST" behind them, their entity data, and
// CANNOSCALE filed with the drawing and written to DXF.
#include "platform/acad/AnnotationScale.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/acad/CommandLine.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbDictionary.h"
#include "platform/acad/DbScale.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"
#include "platform/acad/EntityData.h"
#include "platform/acad/HostText.h"
#include "platform/acad/SelectionSets.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace acad;

// The name is free text and is not derived from the units. "1:500" goes with 1 and 0.5 when paper
// is in millimetres and the drawing in metres: 500 mm are 0.5 m.
AcDbAnnotationScale scaleOf(const wchar_t* name, double paper, double drawing) {
  AcDbAnnotationScale scale;
  scale.setName(name);
  scale.setPaperUnits(paper);
  scale.setDrawingUnits(drawing);
  return scale;
}

std::wstring nameOf(const AcDbObjectContext& context) {
  AcString name;
  context.getName(name);
  return name.kwszPtr();
}

TEST(AnnotationScale, CollectionOfTheDrawing) {
  AcDbDatabase db;
  // A collection name the drawing does not have gives null, so callers must check before using the
  // result.
  EXPECT_EQ(db.objectContextManager()->contextCollection(L"ACDB_MLEADERSCALES"), nullptr);
  AcDbObjectContextCollection* scales = db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
  ASSERT_NE(scales, nullptr);

  // cannoscale() hands out an object the caller must delete, hence the unique_ptr.
  const std::unique_ptr<AcDbAnnotationScale> first(db.cannoscale());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(nameOf(*first), L"1:1");
  double factor = 0;
  EXPECT_EQ(first->getScale(factor), eOk);
  EXPECT_EQ(factor, 1);

  const AcDbAnnotationScale plan = scaleOf(L"1:500", 1, 0.5);
  EXPECT_EQ(scales->addContext(&plan), eOk);
  EXPECT_EQ(scales->addContext(&plan), eDuplicateKey);
  const AcDbAnnotationScale unnamed = scaleOf(L"", 1, 1);
  // The units 1 and 1 are valid, so the empty name alone causes the refusal.
  EXPECT_EQ(scales->addContext(&unnamed), eInvalidInput);
  EXPECT_TRUE(scales->hasContext(L"1:500"));
  EXPECT_FALSE(scales->hasContext(L"1:500 ")) << "names compare exactly";

  std::vector<std::wstring> names;
  std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
  for (it->start(); !it->done(); it->next()) {
    // getContext gives the caller an object to delete. Its name is copied out first, and the
    // collection keeps its scale after the delete.
    AcDbObjectContext* context = nullptr;
    ASSERT_EQ(it->getContext(context), eOk);
    names.push_back(nameOf(*context));
    delete context;
  }
  // The refused duplicate and the unnamed scale left no entry behind.
  EXPECT_EQ(names, (std::vector<std::wstring>{L"1:1", L"1:500"}));

  EXPECT_EQ(scales->removeContext(L"1:1"), eOk);
  EXPECT_EQ(scales->removeContext(L"1:1"), eKeyNotFound);
  // "1:500" is still in the collection, but it does not move up to become current: cannoscale()
  // gives null until another scale is set.
  EXPECT_EQ(db.cannoscale(), nullptr) << "the current scale is gone";
}

TEST(AnnotationScale, CurrentScaleAndItsVariable) {
  AcApDocument* document = acDocManagerPtr()->newDocument();
  AcDbDatabase* db = document->database();
  AcDbAnnotationScale plan = scaleOf(L"1:500", 1, 0.5);
  db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->addContext(&plan);

  AcDbAnnotationScale unknown = scaleOf(L"1:250", 1, 0.25);
  // A scale must be in the collection before it can be current; valid units alone are not enough.
  EXPECT_EQ(db->setCannoscale(&unknown), eKeyNotFound);
  EXPECT_EQ(db->setCannoscale(nullptr), eNullObjectPointer);
  // This check has to stand before the successful setCannoscale, which sets the bit. Adding a
  // scale and the two refused calls must leave it clear.
  EXPECT_EQ(db->dbmod() & AcDbDatabase::kDbmodVariables, 0) << "a new scale is an object, no setting";
  EXPECT_EQ(db->setCannoscale(&plan), eOk);
  EXPECT_EQ(db->dbmod() & AcDbDatabase::kDbmodVariables, AcDbDatabase::kDbmodVariables);
  const std::unique_ptr<AcDbAnnotationScale> current(db->cannoscale());
  EXPECT_EQ(nameOf(*current), L"1:500");

  resbuf value{};
  ASSERT_EQ(acedGetVar(L"CANNOSCALEVALUE", &value), RTNORM);
  EXPECT_EQ(value.restype, RTREAL);
  // The value is paper units divided by drawing units: 1 / 0.5 = 2.
  EXPECT_EQ(value.resval.rreal, 2);
  EXPECT_EQ(acedSetVar(L"CANNOSCALEVALUE", &value), RTERROR) << "read-only";

  // The start value -1 shows that a failed getScale leaves its output alone. With 0 drawing units
  // the quotient does not exist.
  double factor = -1;
  EXPECT_EQ(scaleOf(L"x", 1, 0).getScale(factor), eInvalidInput);
  EXPECT_EQ(factor, -1);
  acDocManagerPtr()->closeAll();
}

// The drawing's scale list: (key, name, paper, drawing) of each
// live scale object, in key order.
using ScaleRow = std::tuple<std::wstring, std::wstring, double, double>;
// Reads the dictionary itself and not the context collection, so tests can compare the stored
// objects with what the collection reports. An empty result means that a dictionary could not be
// opened.
std::vector<ScaleRow> scaleList(AcDbDatabase& db) {
  std::vector<ScaleRow> rows;
  AcDbDictionary* named = nullptr;
  if (acdbOpenObject(named, db.namedObjectsDictionaryId(), kForRead) != eOk) return rows;
  AcDbObjectId listId;
  // The status is not needed: without the entry listId stays null, and the open below fails and
  // returns the empty list.
  named->getAt(ACAD_SCALELIST_DICTIONARY, listId);
  named->close();
  AcDbDictionary* list = nullptr;
  if (acdbOpenObject(list, listId, kForRead) != eOk) return rows;
  for (auto it = list->newIterator(); !it->done(); it->next()) {
    AcDbScale* scale = nullptr;
    // An entry whose object does not open, such as an erased one, is skipped, so the rows hold
    // live scales only.
    if (acdbOpenObject(scale, it->objectId(), kForRead) != eOk) continue;
    AcString name;
    double paper = 0, drawing = 0;
    scale->getScaleName(name);
    scale->getPaperUnits(paper);
    scale->getDrawingUnits(drawing);
    scale->close();
    rows.emplace_back(it->name(), name.kwszPtr(), paper, drawing);
  }
  list->close();
  return rows;
}

AcDbObjectId scaleIdOf(AcDbDatabase& db, const wchar_t* name) {
  return db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->scaleIdOf(name);
}

// An ASSERT in a helper returns from the helper only; the calling test records the failure and
// carries on.
void addScale(AcDbDatabase& db, const wchar_t* name, double paper, double drawing) {
  const AcDbAnnotationScale scale = scaleOf(name, paper, drawing);
  ASSERT_EQ(db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->addContext(&scale), eOk);
}

std::wstring cannoscaleOf(const AcDbDatabase& db) {
  const std::unique_ptr<AcDbAnnotationScale> scale(db.cannoscale());
  // A missing current scale becomes the text "(none)", so tests can compare strings without a null
  // check of their own.
  return scale ? nameOf(*scale) : L"(none)";
}

TEST(ScaleList, HoldsAScaleObjectPerAnnotationScale) {
  AcDbDatabase db;
  EXPECT_EQ(scaleList(db), (std::vector<ScaleRow>{{L"A0", L"1:1", 1, 1}}));
  AcDbScale* unit = nullptr;
  ASSERT_EQ(acdbOpenObject(unit, scaleIdOf(db, L"1:1"), kForRead), eOk);
  // Both flags start as the opposite of what is expected, so a call that leaves its output
  // untouched fails the test.
  bool isUnit = false, temporary = true;
  unit->isUnitScale(isUnit);
  unit->isTemporaryScale(temporary);
  unit->close();
  EXPECT_TRUE(isUnit);
  EXPECT_FALSE(temporary);

  addScale(db, L"1:500", 1, 0.5);
  // The units equal those of "1:1", yet a separate object with its own key A2 is made: scales are
  // told apart by name, not by ratio.
  addScale(db, L"1:1000", 1, 1);
  EXPECT_EQ(scaleList(db), (std::vector<ScaleRow>{{L"A0", L"1:1", 1, 1}, {L"A1", L"1:500", 1, 0.5},
                                                  {L"A2", L"1:1000", 1, 1}}));
  AcDbObjectContextCollection* scales = db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
  const std::unique_ptr<AcDbObjectContext> plan(scales->getContext(L"1:500"));
  ASSERT_NE(plan, nullptr);
  // matchScaleId ties the context from the collection to the object in the dictionary behind it.
  EXPECT_TRUE(AcDbAnnotationScale::cast(plan.get())->matchScaleId(scaleIdOf(db, L"1:500")));
  EXPECT_NE(plan->uniqueIdentifier(), 0);

  // A scale erased through the dictionary's entry is gone from the collection.
  EXPECT_EQ(scales->removeContext(L"1:500"), eOk);
  EXPECT_FALSE(scales->hasContext(L"1:500"));
  EXPECT_EQ(scaleList(db), (std::vector<ScaleRow>{{L"A0", L"1:1", 1, 1}, {L"A2", L"1:1000", 1, 1}}));
  addScale(db, L"1:250", 1, 0.25);
  // A1 is free after the removal, but the new scale gets the next number after A2. It also sorts
  // last, which is why back() finds it.
  EXPECT_EQ(std::get<0>(scaleList(db).back()), L"A3") << "keys are not used twice";

  // Scale objects refuse units that give no scale.
  AcDbScale loose;
  EXPECT_EQ(loose.setPaperUnits(-1), eInvalidInput);
  // NaN compares false with every number, so a plain test for "zero or less" would let it through;
  // it needs a check of its own.
  EXPECT_EQ(loose.setDrawingUnits(std::numeric_limits<double>::quiet_NaN()), eInvalidInput);
}

// The entity-data list of a scale object, as the scale functions read it.
TEST(ScaleList, EntityDataCarriesNameAndUnits) {
  AcDbDatabase db;
  addScale(db, L"1:500 (m)", 1, 0.5);
  ads_name name = {0, 0};
  ASSERT_EQ(acdbGetAdsName(name, scaleIdOf(db, L"1:500 (m)")), eOk);
  // The filter asks for the extended data of all applications. It is a list of its own, released
  // separately from the result of acdbEntGetX.
  resbuf* all = acutBuildList(RTSTR, L"*", 0);
  resbuf* data = acdbEntGetX(name, all);
  acutRelRb(all);
  ASSERT_NE(data, nullptr);
  // The strings are copied into these variables because the list owns its text, which is gone
  // after acutRelRb.
  std::wstring type, scaleName;
  double paper = 0, drawing = 0;
  bool owner = false;
  for (const resbuf* item = data; item; item = item->rbnext) {
    if (item->restype == 0) type = item->resval.rstring;
    if (item->restype == 300) scaleName = item->resval.rstring;
    if (item->restype == 140) paper = item->resval.rreal;
    if (item->restype == 141) drawing = item->resval.rreal;
    // An owner arrives as an entity name and counts only if it converts back to an id that is not
    // null.
    if (item->restype == 330) {
      AcDbObjectId ownerId;
      owner = acdbGetObjectId(ownerId, item->resval.rlname) == eOk && !ownerId.isNull();
    }
  }
  // The list opens with the entity name under code -1, and it must be the name that was asked for.
  EXPECT_EQ(data->restype, -1);
  EXPECT_EQ(data->resval.rlname[0], name[0]);
  acutRelRb(data);
  EXPECT_EQ(type, L"SCALE");
  EXPECT_EQ(scaleName, L"1:500 (m)");
  EXPECT_EQ(paper, 1);
  EXPECT_EQ(drawing, 0.5);
  EXPECT_TRUE(owner) << "the owner as an entity name";

  const ads_name nothing = {0, 0};
  EXPECT_EQ(acdbEntGet(nothing), nullptr);
}

// CANNOSCALE is the drawing's: it is filed with it and comes back with its
// scale objects; the file keeps the scale by its object, not its position.
TEST(ScaleList, CannoscaleIsFiledWithTheDrawing) {
  AcDbDatabase db;
  addScale(db, L"1:500", 1, 0.5);
  // This scale has the units of "1:1", so a reader that looked for the current scale by ratio
  // could not tell the two apart.
  addScale(db, L"1:1000", 1, 1);
  const std::unique_ptr<AcDbObjectContext> plan(
      db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->getContext(L"1:1000"));
  ASSERT_EQ(db.setCannoscale(AcDbAnnotationScale::cast(plan.get())), eOk);

  // Passing false builds no default drawing, so the scales found afterwards come from the file
  // data.
  AcDbDatabase read(false);
  ASSERT_EQ(read.readDrawing(db.writeDrawing()), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(scaleList(read), scaleList(db));
  EXPECT_EQ(cannoscaleOf(read), L"1:1000");

  // A drawing whose current scale was erased opens with its first scale current.
  db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->removeContext(L"1:1000");
  EXPECT_EQ(cannoscaleOf(db), L"(none)");
  AcDbDatabase reopened(false);
  ASSERT_EQ(reopened.readDrawing(db.writeDrawing()), eOk) << toUtf8(reopened.lastError());
  // "1:1" has key A0 and so comes before "1:500" in the list. The fallback happens on reading; the
  // open drawing above still has no current scale.
  EXPECT_EQ(cannoscaleOf(reopened), L"1:1");
}

// DXF: ezdxf audits the scale objects clean and reads name and units as we
// wrote them; our reader gives them back with the current scale, which the
// header carries ($CANNOSCALE, which ezdxf does not keep).
TEST(ScaleList, DxfCarriesTheScalesAndCannoscale) {
  qortest::TempFolder folder;
  const std::string path = folder.file("scales.dxf");
  AcDbDatabase db;
  addScale(db, L"1:500", 1, 0.5);
  addScale(db, L"1:2000 (m)", 1, 2);
  const std::unique_ptr<AcDbObjectContext> plan(
      db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->getContext(L"1:500"));
  ASSERT_EQ(db.setCannoscale(AcDbAnnotationScale::cast(plan.get())), eOk);
  ASSERT_EQ(db.dxfOut(fromUtf8(path).c_str()), eOk) << toUtf8(db.lastError());

  // The script prints the number of audit errors, then one line per dictionary entry: its key and
  // the values of codes 300, 140 and 141 in the order they stand in the file. The path reaches it
  // as sys.argv[1].
  const auto result = qortest::runProgram(
      "/usr/bin/python3 -c \"import sys, ezdxf; d = ezdxf.readfile(sys.argv[1]); print(len(d.audit().errors)); "
      "scales = d.rootdict['ACAD_SCALELIST']; "
      "[print(k, *[v for c, v in d.entitydb[h].xtags.get_subclass('AcDbScale') if c in (300, 140, 141)]) "
      "for k, h in ((k, e.dxf.handle) for k, e in scales.items())]\" '" +
      path + "'");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // The leading 0 is the audit's error count. Python prints the units as floats, so scale A1 reads
  // "1.0 0.5".
  EXPECT_EQ(result.output, "0\nA0 1:1 1.0 1.0\nA1 1:500 1.0 0.5\nA2 1:2000 (m) 1.0 2.0\n");

  AcDbDatabase read(false);
  ASSERT_EQ(read.dxfIn(fromUtf8(path).c_str()), eOk) << toUtf8(read.lastError());
  EXPECT_EQ(scaleList(read), scaleList(db));
  EXPECT_EQ(cannoscaleOf(read), L"1:500");
}

}  // namespace

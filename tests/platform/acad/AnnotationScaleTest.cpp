// The drawing's annotation scales: the collection with its default scale, adding
// and looking up, the current scale and the variable CANNOSCALEVALUE.
#include "platform/acad/AnnotationScale.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/Documents.h"
#include "platform/acad/Editor.h"

namespace {

using namespace acad;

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
  EXPECT_EQ(db.objectContextManager()->contextCollection(L"ACDB_MLEADERSCALES"), nullptr);
  AcDbObjectContextCollection* scales = db.objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
  ASSERT_NE(scales, nullptr);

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
  EXPECT_EQ(scales->addContext(&unnamed), eInvalidInput);
  EXPECT_TRUE(scales->hasContext(L"1:500"));
  EXPECT_FALSE(scales->hasContext(L"1:500 ")) << "names compare exactly";

  std::vector<std::wstring> names;
  std::unique_ptr<AcDbObjectContextCollectionIterator> it(scales->newIterator());
  for (it->start(); !it->done(); it->next()) {
    AcDbObjectContext* context = nullptr;
    ASSERT_EQ(it->getContext(context), eOk);
    names.push_back(nameOf(*context));
    delete context;
  }
  EXPECT_EQ(names, (std::vector<std::wstring>{L"1:1", L"1:500"}));

  EXPECT_EQ(scales->removeContext(L"1:1"), eOk);
  EXPECT_EQ(scales->removeContext(L"1:1"), eKeyNotFound);
  EXPECT_EQ(db.cannoscale(), nullptr) << "the current scale is gone";
}

TEST(AnnotationScale, CurrentScaleAndItsVariable) {
  AcApDocument* document = acDocManagerPtr()->newDocument();
  AcDbDatabase* db = document->database();
  AcDbAnnotationScale plan = scaleOf(L"1:500", 1, 0.5);
  db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION)->addContext(&plan);

  AcDbAnnotationScale unknown = scaleOf(L"1:250", 1, 0.25);
  EXPECT_EQ(db->setCannoscale(&unknown), eKeyNotFound);
  EXPECT_EQ(db->setCannoscale(nullptr), eNullObjectPointer);
  EXPECT_EQ(db->dbmod(), 0);
  EXPECT_EQ(db->setCannoscale(&plan), eOk);
  EXPECT_EQ(db->dbmod() & AcDbDatabase::kDbmodVariables, AcDbDatabase::kDbmodVariables);
  const std::unique_ptr<AcDbAnnotationScale> current(db->cannoscale());
  EXPECT_EQ(nameOf(*current), L"1:500");

  resbuf value{};
  ASSERT_EQ(acedGetVar(L"CANNOSCALEVALUE", &value), RTNORM);
  EXPECT_EQ(value.restype, RTREAL);
  EXPECT_EQ(value.resval.rreal, 2);
  EXPECT_EQ(acedSetVar(L"CANNOSCALEVALUE", &value), RTERROR) << "read-only";

  double factor = -1;
  EXPECT_EQ(scaleOf(L"x", 1, 0).getScale(factor), eInvalidInput);
  EXPECT_EQ(factor, -1);
  acDocManagerPtr()->closeAll();
}

}  // namespace

// The model walk after the drawing's scale list changed: the kernel's texts
// and their banner leaders move from the previous scales to the new ones.
#include <gtest/gtest.h>

#include <memory>

#include "datamodel/ObjectOwner.h"
#include "elements/ObjectAnnotative.h"
#include "elements/TextParams.h"
#include "elements/ModelFunctions.h"
#include "modulehost/ModulHostFixture.h"
#include "platform/acad/AnnotationScale.h"
#include "platform/acad/AnnotativeObjects.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/DbMText.h"
#include "platform/acad/DbSymbolTables.h"
#include "support/ScaleContexts.h"

namespace {

using namespace acad;

class ScaleSet : public qortest::ModulHostShell {
 protected:
  void SetUp() override {
    ModulHostShell::SetUp();
    db = document->database();
    scales = db->objectContextManager()->contextCollection(ACDB_ANNOTATIONSCALES_COLLECTION);
    ASSERT_NE(scales, nullptr);
    qortest::addAnnotationScales(scales, {{L"1:10", 10.0}, {L"1:100", 100.0}});
  }

  // Appended past the kernel; annotative in 1:10 when asked.
  AcDbObjectId add(AcDbEntity* entity, bool annotative) {
    AcDbBlockTable* blocks = nullptr;
    EXPECT_EQ(acdbOpenObject(blocks, db->blockTableId(), kForRead), eOk);
    AcDbObjectId modelId;
    EXPECT_EQ(blocks->getAt(ACDB_MODEL_SPACE, modelId), eOk);
    blocks->close();
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(acdbOpenObject(model, modelId, kForWrite), eOk);
    AcDbObjectId id;
    EXPECT_EQ(model->appendAcDbEntity(id, entity), eOk);
    entity->close();
    model->close();
    if (annotative) {
      EXPECT_TRUE(_ObjectSetScaleableById(document, id, true));
      EXPECT_TRUE(_ObjectSetScalesById(document, id, L"1:10", L""));
    }
    return id;
  }
  AcDbObjectId addText(bool kernels) {
    auto* text = new AcDbMText;
    text->setContents(L"Text");
    if (kernels) EXPECT_TRUE(SetXDataOwner(text, kModulTool));
    return add(text, true);
  }
  AcDbObjectId addLeader(bool annotative) {
    auto* leader = new AcDbLeader;
    leader->appendVertex({0, 0, 0});
    leader->appendVertex({10, 10, 0});
    return add(leader, annotative);
  }

  template <class Change>
  void change(AcDbObjectId id, Change what) {
    AcDbObject* object = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(object, id, kForWrite), eOk);
    what(object);
    object->close();
  }

  bool carries(AcDbObjectId id, const wchar_t* name) { return qortest::carriesScale(scales, id, name); }

  AcDbObjectId leaderOf(AcDbObjectId text) {
    AcDbObject* object = nullptr;
    EXPECT_EQ(acdbOpenAcDbObject(object, text, kForRead), eOk);
    const AcDbObjectId leader = _TextGetLeader(object);
    object->close();
    return leader;
  }

  AcDbDatabase* db = nullptr;
  AcDbObjectContextCollection* scales = nullptr;
};

TEST_F(ScaleSet, TheBannerLeaderIsTheFirstLiveLeaderAmongTheReactors) {
  const AcDbObjectId text = addText(true);
  EXPECT_TRUE(leaderOf(text).isNull()) << "no reactors";
  const AcDbObjectId line = add(new AcDbLine({0, 0, 0}, {1, 1, 0}), false);
  const AcDbObjectId erased = addLeader(false), leader = addLeader(false), second = addLeader(false);
  change(erased, [](AcDbObject* object) { object->erase(); });
  for (const AcDbObjectId reactor : {line, erased, leader, second})
    change(text, [&](AcDbObject* object) { object->addPersistentReactor(reactor); });
  EXPECT_EQ(leaderOf(text), leader);
  EXPECT_TRUE(_TextGetLeader(nullptr).isNull());
  AcDbMText outside;
  outside.addPersistentReactor(leader);
  EXPECT_TRUE(_TextGetLeader(&outside).isNull()) << "a text in no database";
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

TEST_F(ScaleSet, TheKernelsTextsAndTheirLeadersMoveToTheNewScales) {
  const AcDbObjectId text = addText(true), leader = addLeader(true);
  change(text, [&](AcDbObject* object) { object->addPersistentReactor(leader); });
  const AcDbObjectId foreign = addText(false);
  const AcDbObjectId lone = addLeader(true);

  TScaleSetContext lists{L"1:10", L"1:100"};
  ASSERT_TRUE(_ModelIterate(document, ScaleSetIter, &lists)) << "every element is visited";
  EXPECT_TRUE(carries(text, L"1:100"));
  EXPECT_FALSE(carries(text, L"1:10"));
  EXPECT_TRUE(carries(leader, L"1:100"));
  EXPECT_FALSE(carries(leader, L"1:10"));
  EXPECT_TRUE(carries(foreign, L"1:10")) << "a text without the kernel's data stays";
  EXPECT_FALSE(carries(foreign, L"1:100"));
  EXPECT_TRUE(carries(lone, L"1:10")) << "only texts are handled";
  EXPECT_FALSE(carries(lone, L"1:100"));

  // Nothing to change on the text: its leader is left alone, the walk goes on.
  ASSERT_TRUE(_ObjectSetScalesById(document, leader, L"1:10", L"1:100"));
  EXPECT_TRUE(ScaleSetIter(document, text, 11, &lists));
  EXPECT_TRUE(carries(leader, L"1:10"));
  EXPECT_FALSE(carries(leader, L"1:100"));
  EXPECT_TRUE(ScaleSetIter(document, text, 11, nullptr));
  EXPECT_TRUE(ScaleSetIter(nullptr, text, 11, &lists));
  EXPECT_EQ(printed(), L"");
  EXPECT_EQ(_GetObjectCache()->GetCount(), 0);
}

}  // namespace

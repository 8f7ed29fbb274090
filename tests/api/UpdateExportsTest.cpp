// Display updates, the walk of model space and the maintenance passes through
// the interface: a walk a callback ends, elements the kernel does not
// classify, a callback that erases its element, the draw order applied inside
// an open kernel transaction, the regeneration an update bracket holds back
// and a preview with a vector of no length.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "api/UserDataHandles.h"
#include "api/qorInterface.h"
#include "datamodel/XDataFormat.h"
#include "elements/XData.h"
#include "modulehost/MaintenanceFixture.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbLeader.h"
#include "platform/acad/HostServices.h"
#include "platform/acad/Transactions.h"
#include "support/TempFolder.h"

namespace {

using acad::AcDbObjectId;

// GoogleTest takes ownership of the registered environment and deletes it itself. Registering
// while namespace-scope objects are initialised puts its set-up ahead of the first test.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Adds to the maintenance fixture the two kinds of element the tests need, one the walk reports
// and one it passes over, and a callback steered by a Walk record.
class UpdateExports : public qortest::MaintenanceTest {
 protected:
  // The base set-up runs first, because the model handle is asked for with the inherited document.
  void SetUp() override {
    MaintenanceTest::SetUp();
    model = GetBaseModelHandle(document);
  }
  // The start point follows x, so line(3) runs from (3,1,0) to (4,2,0) and differs from the other
  // lines of a test.
  AcDbObjectId line(double x) { return add(new acad::AcDbLine({x, 1, 0}, {x + 1, 2, 0})); }
  AcDbObjectId leader() {
    auto* made = new acad::AcDbLeader;
    made->appendVertex({1, 1, 0});
    made->appendVertex({5, 5, 0});
    return add(made);
  }
  // State of one walk, handed through the untyped user pointer. stopAt counts calls from 1; the
  // default 0 never matches, because the first element is already recorded when it is compared.
  struct Walk {
    std::vector<TObjectHandle> seen;
    int stopAt = 0;
    bool erase = false;
    ModelHandle model = nullptr;
  };
  // Static, so that it can be passed as a plain function pointer; what it needs of the test
  // therefore travels in the Walk.
  static bool visit(ModelHandle model, TObjectHandle object, TCADObjectKind kind, void* user) {
    auto* walk = static_cast<Walk*>(user);
    EXPECT_NE(kind, 0);
    EXPECT_EQ(model, walk->model);
    walk->seen.push_back(object);
    if (walk->erase) {
      // ObjectDelete takes the address of a handle, so it gets a copy.
      TObjectHandle gone = object;
      EXPECT_TRUE(ObjectDelete(model, &gone, 0));
    }
    // The element is recorded before the comparison: with stopAt 3 the sizes 1 and 2 continue,
    // size 3 returns false, and the third element is still in seen.
    return static_cast<int>(walk->seen.size()) != walk->stopAt;
  }
  ModelHandle model = nullptr;
};

TEST_F(UpdateExports, TheWalkEndsWhereTheCallbackSaysAndSkipsWhatTheKernelDoesNotClassify) {
  const AcDbObjectId a = line(1);
  // Placed between the first and second line, so the walk has to go on past an element it does not
  // report.
  leader();
  const AcDbObjectId b = line(2), c = line(3), d = line(4);
  Walk all;
  all.model = model;
  EXPECT_TRUE(ModelIterate(model, visit, &all));
  EXPECT_EQ(all.seen, (std::vector<TObjectHandle>{_ObjectIdHandle(a), _ObjectIdHandle(b), _ObjectIdHandle(c),
                                                 _ObjectIdHandle(d)}))
      << "the leader is no kind of the kernel";
  // Four lines seen plus the one leader make the five elements the model counts.
  EXPECT_EQ(static_cast<int>(all.seen.size()) + 1, ModelObjCount(model)) << "visited and skipped are all";

  Walk third;
  third.model = model;
  third.stopAt = 3;
  // The result tells a walk the callback ended from one that reached the end, which returns true.
  EXPECT_FALSE(ModelIterate(model, visit, &third));
  EXPECT_EQ(third.seen.size(), 3u);

  EXPECT_FALSE(ModelIterate(model, nullptr, nullptr));
  // Neither the full walk, the stopped one nor the refused one may leave a document lock or a
  // kernel lock behind.
  EXPECT_EQ(document->lockDepth(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
  // The address of a plain int stands for a handle that belongs to no model; the call has to
  // answer false.
  int unknown = 0;
  EXPECT_FALSE(ModelIterate(&unknown, visit, &all));
}

TEST_F(UpdateExports, OnlyUnclassifiedElementsCallNothingAndAnEmptyModelSpaceIsWalked) {
  Walk none;
  none.model = model;
  EXPECT_TRUE(ModelIterate(model, visit, &none));
  leader();
  // One Walk serves both passes, so the final check covers the empty model space and the one
  // holding just a leader.
  EXPECT_TRUE(ModelIterate(model, visit, &none));
  EXPECT_TRUE(none.seen.empty());
}

TEST_F(UpdateExports, ACallbackThatErasesItsElementDoesNotBreakTheWalk) {
  for (int i = 0; i < 5; ++i) line(i);
  Walk erasing;
  erasing.model = model;
  erasing.erase = true;
  EXPECT_TRUE(ModelIterate(model, visit, &erasing));
  // Five calls for five lines show that the step to the next element does not depend on the one
  // just erased.
  EXPECT_EQ(erasing.seen.size(), 5u);
  EXPECT_EQ(ModelObjCount(model), 0);
}

// With the draw-order cache off the order is applied at once; the kernel's
// transaction was ended around the pass and a new one is open afterwards.
TEST_F(UpdateExports, TheDrawOrderInsideAnOpenTransactionLeavesOneOpen) {
  // Created first but given the higher order 5, so the expected sequence low, high is the reverse
  // of creation and cannot come about without the pass.
  const AcDbObjectId high = add(new acad::AcDbLine({0, 0, 0}, {1, 0, 0}));
  SetXDataOrder(db, high, 5);
  const AcDbObjectId low = add(new acad::AcDbLine({0, 0, 0}, {1, 0, 0}));
  SetXDataOrder(db, low, 1);
  data()->SetDrawOrderCache(0);
  StartTransaction(model, "Sortieren", false);
  ASSERT_NE(data()->GetTransaction(), nullptr);
  ModelSetDrawOrder(model);
  EXPECT_EQ(drawOrder(), (std::vector<AcDbObjectId>{low, high}));
  EXPECT_NE(notices().find(L"Rangigkeit: 2 Elemente im Model angepasst"), std::wstring::npos) << notices();
  ASSERT_NE(data()->GetTransaction(), nullptr);
  // A pointer to a transaction already ended would also be non-null, so it is compared with the
  // one the document has on top.
  EXPECT_EQ(data()->GetTransaction(), document->transactionManager()->topTransaction());
  EndTransaction(model);
  // A single end brings the count to zero, so the pass has not left a second transaction nested
  // inside.
  EXPECT_EQ(document->transactionManager()->numActiveTransactions(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(UpdateExports, ARegenerationInsideAnUpdateBracketWaitsForItsEnd) {
  // The record is shared static state; clearing it makes the absolute counts below independent of
  // the set-up.
  acad::DisplayRecord::clear();
  ModelUpdateDisplay(model, true);
  EXPECT_EQ(acad::DisplayRecord::regens(), 1);
  ObjectBeginUpdate(model);
  ModelUpdateDisplay(model, true);
  ModelWaitEndOfDrawing(model);
  ModelUpdateDrawing(model);
  // Still the one regeneration from before the bracket, although three display calls were made
  // inside it.
  EXPECT_EQ(acad::DisplayRecord::regens(), 1);
  ObjectEndUpdate(model);
  // The request held back is carried out once when the bracket closes, taking the count from 1 to
  // 2.
  EXPECT_EQ(acad::DisplayRecord::regens(), 2);
  EXPECT_GE(acad::DisplayRecord::updates(), 4);
}

TEST_F(UpdateExports, APreviewWithAVectorOfNoLengthWritesNothing) {
  qortest::TempFolder folder;
  line(1);
  const std::string file = folder.file("preview.bmp");
  const TCADVec3 base{0, 0, 0}, none{0, 0, 0}, x{10, 0, 0}, y{0, 10, 0};
  // The zero vector is passed first as one side and then as the other, since either alone leaves
  // no area to draw.
  ModelGetPreviewBmp(model, file.c_str(), &base, &none, &y, 0, false, false);
  ModelGetPreviewBmp(model, file.c_str(), &base, &x, &none, 0, false, false);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(printed(), L"");
  // The control: same file, base and flags, so the missing file above can only be due to the zero
  // vector.
  ModelGetPreviewBmp(model, file.c_str(), &base, &x, &y, 0, false, false);
  EXPECT_TRUE(std::filesystem::exists(file)) << "the same with both vectors draws";
}

}  // namespace

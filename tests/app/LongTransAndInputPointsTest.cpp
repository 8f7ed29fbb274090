// The long-transaction reactor: the checked-out list of a reference edit, the
// protection lifted during its check-in only, an aborted edit's list kept; and
// the input-point filter, which hands on only points that changed.
#include "interaction/InputPointFilter.h"
#include "app/LongTransReactor.h"

#include "app/ObjOverrule.h"
#include "dbopen/ShellServices.h"
#include "elements/ElementFixture.h"

namespace {

using namespace acad;

class LongTrans : public qortest::ElementTest {
 protected:
  // Sees the protection while the edit is checked in, after the kernel's reactor.
  struct Watch : AcApLongTransactionReactor {
    void beginCheckIn(AcDbLongTransaction&) override { protectionDuringCheckIn = _SchutzIsActive(); }
    bool protectionDuringCheckIn = true;
  };
  // Erases an element as the host's check-in does: after the edit stopped
  // being the current one, before the kernel hears that the check-in ended.
  struct CheckInEraser : AcApLongTransactionReactor {
    void endCheckIn(AcDbLongTransaction&) override {
      if (!element.isNull()) status = erase(element);
    }
    AcDbObjectId element;
    ErrorStatus status = eNotApplicable;
  };
  void SetUp() override {
    ElementTest::SetUp();
    qorObjOverrule::rxInit();
    acrxBuildClassHierarchy();
    qorObjOverrule::AddOverrule();
    acapLongTransactionManagerPtr()->addReactor(&eraser);
    acapLongTransactionManagerPtr()->addReactor(&reactor);
    acapLongTransactionManagerPtr()->addReactor(&watch);
    _SetLongTransCheckedOutQuery(_LongTransIsCheckedOutOfModelSpace);
  }
  void TearDown() override {
    _SetLongTransCheckedOutQuery(nullptr);
    acapLongTransactionManagerPtr()->removeReactor(&watch);
    acapLongTransactionManagerPtr()->removeReactor(&reactor);
    acapLongTransactionManagerPtr()->removeReactor(&eraser);
    _LongTransCheckedOut(modelSpaceId()).setLogicalLength(0);
    qorObjOverrule::RemoveOverrule();
    qorObjOverrule::rxUninit();
    ElementTest::TearDown();
  }
  AcDbObjectId checkOut(const std::vector<AcDbObjectId>& objects) {
    AcDbObjectId transaction;
    EXPECT_EQ(acapLongTransactionManagerPtr()->checkOut(transaction, objects, modelSpaceId()), eOk);
    return transaction;
  }

  CheckInEraser eraser;
  qorLongTransReactor reactor;
  Watch watch;
};

TEST_F(LongTrans, CheckOutListsTheWorkSetUntilCheckIn) {
  const AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId b = add(new AcDbLine({0, 0, 0}, {0, 1, 0}));
  const AcDbObjectId outside = add(new AcDbLine({0, 0, 0}, {1, 1, 0}));
  const AcDbObjectId transaction = checkOut({a, b});
  EXPECT_EQ(_LongTransCheckedOut(modelSpaceId()), AcDbObjectIdArray({a, b}));
  EXPECT_TRUE(_LongTransIsCheckedOut(db, a));
  EXPECT_FALSE(_LongTransIsCheckedOut(db, outside));

  for (bool protection : {true, false}) {
    SCOPED_TRACE(protection ? "protection on" : "protection off");
    _SchutzSetActive(protection);
    const AcDbObjectId edit = protection ? transaction : checkOut({a});
    ASSERT_EQ(acapLongTransactionManagerPtr()->checkIn(edit), eOk);
    EXPECT_FALSE(watch.protectionDuringCheckIn);
    EXPECT_EQ(_SchutzIsActive(), protection) << "as it was before the edit";
    EXPECT_FALSE(_LongTransIsCheckedOut(db, a));
  }
}

TEST_F(LongTrans, ProtectedElementIsErasedDuringTheCheckInOnly) {
  const AcDbObjectId inEdit = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  const AcDbObjectId element = add(new AcDbLine({0, 0, 0}, {0, 1, 0}));
  const AcDbObjectId afterwards = add(new AcDbLine({0, 0, 0}, {1, 1, 0}));
  for (AcDbObjectId id : {element, afterwards}) ASSERT_TRUE(_ObjectOccupyOwner(db, 5, id, false));
  _SchutzSetActive(true);
  eraser.element = element;
  ASSERT_EQ(acapLongTransactionManagerPtr()->checkIn(checkOut({inEdit})), eOk);
  EXPECT_EQ(eraser.status, eOk);
  EXPECT_TRUE(element.isErased());
  EXPECT_EQ(erase(afterwards), eNotApplicable) << "protected again after the check-in";
}

TEST_F(LongTrans, AbortedEditKeepsItsListUntilTheNextCheckIn) {
  const AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  ASSERT_EQ(acapLongTransactionManagerPtr()->abortLongTransaction(checkOut({a})), eOk);
  EXPECT_TRUE(_LongTransIsCheckedOut(db, a));
  ASSERT_EQ(acapLongTransactionManagerPtr()->checkIn(checkOut({})), eOk);
  EXPECT_FALSE(_LongTransIsCheckedOut(db, a));
}

TEST_F(LongTrans, DrawingWithoutEditHasNothingCheckedOut) {
  const AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {1, 0, 0}));
  EXPECT_FALSE(_LongTransIsCheckedOut(db, a));
  EXPECT_FALSE(_LongTransIsCheckedOutOfModelSpace(nullptr, a));
  EXPECT_EQ(_ModelGetModelSpaceOldId(nullptr), AcDbObjectId());
}

TEST_F(LongTrans, InputPointFilterKeepsOnlyChangedPointsWithoutAnInstance) {
  const AcDbObjectId a = add(new AcDbLine({0, 0, 0}, {10, 0, 0}));
  qorInputPointFilter filter(kModulTool);
  AcEdInputPointManager* points = document->inputPointManager();
  ASSERT_EQ(points->registerPointFilter(&filter), eOk);
  points->turnOnForcedPick();
  points->moveCursor({5, 0, 0});
  EXPECT_TRUE(filter.GetLastPoint().isEqualTo({5, 0, 0}));
  EXPECT_EQ(filter.GetPickedEntities(), AcDbObjectIdArray({a}));
  points->turnOffForcedPick();
  points->moveCursor({5, 0, 0});
  EXPECT_EQ(filter.GetPickedEntities(), AcDbObjectIdArray({a})) << "an unchanged point is not taken";
  points->moveCursor({50, 50, 0});
  EXPECT_TRUE(filter.GetLastPoint().isEqualTo({50, 50, 0}));
  EXPECT_TRUE(filter.GetPickedEntities().isEmpty());
  points->revokePointFilter();
}

}  // namespace

// The transaction bracket of the modules: one lock and one host transaction
// for nested brackets, the QORTRANSACT modes, undo recording, the busy phase
// each start opened; and the view exports over view handles.
#include <gtest/gtest.h>

#include <cmath>

#include "api/qorInterface.h"
#include "foundation/qorSound.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/DbDatabase.h"
#include "platform/acad/DbEntities.h"
#include "platform/acad/DbSymbolTables.h"
#include "platform/acad/HostViewWindow.h"
#include "platform/acad/StatusBar.h"
#include "platform/acad/Transactions.h"
#include "support/KernelShell.h"
#include "support/RecordedSounds.h"

namespace {

using qortest::soundsPlayed;

// gtest owns the environment after this call, which runs before the tests do.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class TransactionExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    model = GetBaseModelHandle(document);
  }
  // Appending makes the database the owner of the line, so it is closed and not deleted. The
  // record and the table are closed as well, since an object left open could block the exports
  // that are called next.
  acad::AcDbObjectId addLine() {
    acad::AcDbBlockTable* table = nullptr;
    acad::acdbOpenObject(table, document->database()->blockTableId(), acad::kForRead);
    acad::AcDbSymbolTableRecord* record = nullptr;
    table->getAt(acad::ACDB_MODEL_SPACE, record, acad::kForWrite);
    table->close();
    auto* line = new acad::AcDbLine({0, 0, 0}, {1, 0, 0});
    acad::AcDbObjectId id;
    acad::AcDbBlockTableRecord::cast(record)->appendAcDbEntity(id, line);
    line->close();
    record->close();
    return id;
  }
  // Counts the host's transactions, not the brackets: two nested brackets are one transaction here
  // and two in data()->GetTransactionCount().
  int hostTransactions() const { return document->transactionManager()->numActiveTransactions(); }
  ModelHandle model = nullptr;
};

TEST_F(TransactionExports, NestedBracketsLockAndTransactOnceAndEndAtTheOutermostEnd) {
  // Lock depths are compared with the depth on entry, so the test does not depend on what the
  // set-up may hold.
  const int hostLocks = document->lockDepth();
  StartTransaction(model, "Import", false);
  StartTransaction(model, nullptr, false);
  EXPECT_EQ(document->lockDepth(), hostLocks + 1);
  EXPECT_EQ(hostTransactions(), 1);
  EXPECT_EQ(data()->GetTransactionCount(), 2);
  EndTransaction(model);
  EXPECT_EQ(hostTransactions(), 1) << "the inner end only counts";
  EXPECT_EQ(document->lockDepth(), hostLocks + 1);
  EndTransaction(model);
  EXPECT_EQ(hostTransactions(), 0);
  EXPECT_EQ(document->lockDepth(), hostLocks);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(TransactionExports, DrawOrderRequestsInsideWaitForTheOutermostEnd) {
  const acad::AcDbObjectId below = addLine(), above = addLine();
  // The progress meter serves as the trace of the work: applying the requests leaves events in it.
  // It is emptied first so that earlier events cannot count.
  acad::ProgressMeter::clear();
  StartTransaction(model, "Order", false);
  StartTransaction(model, "Order", false);
  acad::AcDbObjectIdArray ids;
  ids.append(below);
  ASSERT_TRUE(data()->CacheDrawOrderAbove(ids, above));
  EndTransaction(model);
  // The request is still in the queue after the inner end, so it was neither applied nor lost.
  EXPECT_EQ(data()->GetDrawOrderRequests().GetCount(), 1);
  EXPECT_TRUE(acad::ProgressMeter::events().empty()) << "nothing applied at the inner end";
  EndTransaction(model);
  EXPECT_FALSE(acad::ProgressMeter::events().empty()) << "the requests are applied at the outermost end";
}

TEST_F(TransactionExports, TheTransactModeDecidesTransactionAndNotices) {
  // Mode 0 drops the host transaction but not the lock, so start and end still have to be paired.
  data()->SetTransactMode(0);
  StartTransaction(model, "Import", false);
  EXPECT_EQ(hostTransactions(), 0);
  EXPECT_EQ(data()->GetLockCount(), 1) << "locked without a transaction";
  EndTransaction(model);
  EXPECT_EQ(data()->GetLockCount(), 0);

  // The mode is changed between two brackets, not inside one, so start and end work under the same
  // mode. Clearing the output leaves only the notices of this bracket.
  data()->SetTransactMode(2);
  clearPrinted();
  StartTransaction(model, "Import", false);
  EXPECT_EQ(hostTransactions(), 1);
  EndTransaction(model);
  EXPECT_NE(printed().find(L"TA begin:  "), std::wstring::npos) << printed();
  EXPECT_NE(printed().find(L"TA end:  "), std::wstring::npos) << printed();
}

TEST_F(TransactionExports, UndoRecordingStopsOnlyWithTheFlagAndOnlyWhereItWasOn) {
  acad::AcDbDatabase* database = document->database();
  struct Case {
    const char* name;
    bool recording;
    bool flag;
    bool inside;
  };
  // Recording is on inside only if it was on before and the flag is not set. The end restores the
  // earlier state, which the second row tests: switching recording on without looking would turn
  // it on in a drawing that had it off.
  const Case cases[] = {
      {"flag, recording", true, true, false},
      {"flag, not recording", false, true, false},
      {"no flag", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The call takes the opposite sense, true to switch recording off, hence the negation.
    database->disableUndoRecording(!c.recording);
    StartTransaction(model, "Undo", c.flag);
    EXPECT_EQ(database->undoRecording(), c.inside);
    EndTransaction(model);
    EXPECT_EQ(database->undoRecording(), c.recording);
  }
}

TEST_F(TransactionExports, EachEndClosesExactlyTheBusyLevelItsStartOpened) {
  assignSound(L"QOR_DONE");
  // With a limit of 0 seconds even a phase that ends at once is long enough for its sound.
  ASSERT_TRUE(_SetSoundTimeDone(0));
  StartTransaction(model, "Busy", false);
  // The switch changes between start and end. The end must go by what its start did and not by the
  // current setting, or the level would stay open and later sounds would be missing.
  _SetSoundsEnabled(0);
  EndTransaction(model);
  EXPECT_EQ(soundsPlayed(), 1) << "the phase the start opened is closed although sounds went off";
  _SetSoundsEnabled(1);

  // Two starts open two levels, but the sound comes only when the last one closes, so the pair
  // adds one sound and not two.
  StartTransaction(model, "Busy", false);
  StartTransaction(model, "Quiet", false);
  EndTransaction(model);
  EXPECT_EQ(soundsPlayed(), 1) << "the outer level is still open";
  EndTransaction(model);
  EXPECT_EQ(soundsPlayed(), 2);

  _SetSoundsEnabled(0);
  StartTransaction(model, "Quiet", false);
  _SetSoundsEnabled(1);
  // This opens a level that belongs to no bracket. The start above ran with sounds off and opened
  // none, so its end must leave this one alone; the third sound comes from ProcessBusyDone.
  ProcessBusyInit();
  EndTransaction(model);
  EXPECT_EQ(soundsPlayed(), 2) << "a start without a level lowers none";
  ProcessBusyDone();
  EXPECT_EQ(soundsPlayed(), 3);
}

TEST_F(TransactionExports, AnUnknownHandleTouchesOnlyTheBusyPhase) {
  assignSound(L"QOR_DONE");
  ASSERT_TRUE(_SetSoundTimeDone(0));
  int unknown = 0;
  // Without a drawing there is nothing to lock and no transaction to open, even with the flag set.
  // The busy level is still opened and closed, which gives the one sound.
  StartTransaction(&unknown, "Nowhere", true);
  EXPECT_EQ(hostTransactions(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
  EndTransaction(&unknown);
  EXPECT_EQ(soundsPlayed(), 1);
}

TEST_F(TransactionExports, APlanViewsWindowIsShownAgainFromItsValues) {
  const TViewHandle view = ViewCurrent(model);
  ASSERT_NE(view, nullptr);
  // The angles start at -1, so the tilt of 0 is known to have been written.
  double x, y, z, dx, dy, dz, tilt = -1, direction = -1, twist = -1;
  ViewWind(view, &x, &y, &z, &dx, &dy, &dz, &tilt, &direction, &twist);
  EXPECT_DOUBLE_EQ(dz, 0);
  EXPECT_DOUBLE_EQ(tilt, 0);
  // Moves the corner by 100 and 50 and doubles the box. Its centre is then x + 100 + (2 * dx) / 2
  // = x + 100 + dx; for x = 0 and dx = 10 the box runs from 100 to 120, with its centre at 110.
  ViewSetWind(view, x + 100, y + 50, z, dx * 2, dy * 2, dz, tilt, direction, twist);
  double x2, y2, z2, dx2, dy2, dz2, tilt2, direction2, twist2;
  ViewWind(view, &x2, &y2, &z2, &dx2, &dy2, &dz2, &tilt2, &direction2, &twist2);
  // The viewport keeps its aspect: the box fits in one direction and grows in
  // the other about the same centre.
  EXPECT_NEAR(x2 + dx2 / 2, x + 100 + dx, 1e-6);
  EXPECT_NEAR(y2 + dy2 / 2, y + 50 + dy, 1e-6);
  EXPECT_TRUE(std::fabs(dx2 - 2 * dx) < 1e-6 || std::fabs(dy2 - 2 * dy) < 1e-6);
  // Neither side may come out smaller than requested, so the whole box stays in sight.
  EXPECT_GE(dx2, 2 * dx - 1e-6);
  EXPECT_GE(dy2, 2 * dy - 1e-6);
  EXPECT_DOUBLE_EQ(tilt2, 0);

  // The box read back already has the viewport's aspect, so setting it again must change nothing.
  // Repeated saving and restoring of a view therefore does not make it grow.
  ViewSetWind(view, x2, y2, z2, dx2, dy2, dz2, tilt2, direction2, twist2);
  double x3, y3, z3, dx3, dy3, dz3, tilt3, direction3, twist3;
  ViewWind(view, &x3, &y3, &z3, &dx3, &dy3, &dz3, &tilt3, &direction3, &twist3);
  EXPECT_NEAR(x3, x2, 1e-6);
  EXPECT_NEAR(y3, y2, 1e-6);
  EXPECT_NEAR(dx3, dx2, 1e-6);
  EXPECT_NEAR(dy3, dy2, 1e-6);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(TransactionExports, CaptionAndOptionsGoThroughTheViewsDocument) {
  EXPECT_FALSE(ViewSetCaption(nullptr, "Lageplan"));
  const TViewHandle view = ViewCurrent(model);
  EXPECT_TRUE(ViewSetCaption(view, "Lageplan"));
  EXPECT_EQ(acad::acadWindowCaption(document), L"Lageplan");

  ViewSetOptions(view, false, true, true, 0x123456);
  // Each flag starts as the opposite of what is expected, so a flag that was not written would
  // fail its check.
  bool fill = true, second = true, weights = false;
  uint32_t color = 7;
  ViewGetOptions(view, &fill, &second, &weights, &color);
  EXPECT_FALSE(fill);
  EXPECT_FALSE(second) << "the second flag is always false";
  EXPECT_TRUE(weights);
  EXPECT_EQ(ViewCurrent(nullptr), nullptr);

  // A handle of another object: zeros for the box, the angles as they were.
  const TViewHandle line = reinterpret_cast<TViewHandle>(static_cast<std::intptr_t>(addLine().asOldId()));
  double x = 1, y = 1, z = 1, dx = 1, dy = 1, dz = 1, tilt = 5, direction = 6, twist = 7;
  ViewWind(line, &x, &y, &z, &dx, &dy, &dz, &tilt, &direction, &twist);
  EXPECT_EQ(x + y + z + dx + dy + dz, 0);
  // The sum 5 + 6 + 7 = 18 shows the angles unchanged, while the six box values went from 1 to 0.
  EXPECT_EQ(tilt + direction + twist, 18);
  EXPECT_FALSE(ViewSetCaption(line, "Linie"));
  ViewTileHorizontal();
  ViewTileVertical();
  EXPECT_EQ(data()->GetLockCount(), 0);
}

}  // namespace

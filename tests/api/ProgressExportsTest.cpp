// Progress and waiting meters on the current drawing, the busy phases behind
// them that decide the done sound, and the sounds modules play themselves.
#include <gtest/gtest.h>

#include "api/qorInterface.h"
#include "foundation/qorSound.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/StatusBar.h"
#include "support/KernelShell.h"
#include "support/RecordedSounds.h"

namespace {

using qortest::soundsPlayed;

// Registering from a namespace-scope initializer puts the environment in place before main runs
// the tests; GoogleTest takes ownership of the pointer, so nothing here deletes it.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class ProgressExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    // The meter's events are static and outlive a test; without clearing them, the checks by index
    // from 0 would read an earlier test's events.
    acad::ProgressMeter::clear();
  }
};

TEST_F(ProgressExports, TheMeterTakesTheStatusTextAndAShortPhasePlaysNoSound) {
  assignSound(L"QOR_DONE");
  StatusMessage(GetBaseModelHandle(document), "Haltungen");
  ProgressInit(100);
  EXPECT_TRUE(acad::ProgressMeter::running());
  ProgressShow(50);
  ProgressDisp(60);
  ProgressDone();
  const auto& events = acad::ProgressMeter::events();
  // One event per call: start, 50, 60, restore. The assertion stops the test before the indexes
  // below could run past the end.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, acad::ProgressEvent::kStart);
  EXPECT_EQ(events[0].label, L"Haltungen");
  EXPECT_EQ(events[0].second, 100);
  EXPECT_EQ(events[1].first, 50);
  EXPECT_EQ(events[2].first, 60);
  EXPECT_EQ(events[3].kind, acad::ProgressEvent::kRestore);
  EXPECT_EQ(soundsPlayed(), 0) << "shorter than the 180 s of soundsTimeDone";
  // No lock on the document data may remain once the meter has ended.
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(ProgressExports, OnlyTheOutermostEndOfNestedPhasesPlaysTheDoneSound) {
  assignSound(L"QOR_DONE");
  // With a limit of 0 s even an immediate phase is long enough to sound, so the counts below
  // depend on nesting alone.
  ASSERT_TRUE(_SetSoundTimeDone(0));
  ProcessBusyInit();
  ProcessBusyInit();
  ProcessBusyDone();
  EXPECT_EQ(soundsPlayed(), 0) << "the phase is still open";
  ASSERT_FALSE(acad::ProgressMeter::events().empty());
  EXPECT_EQ(acad::ProgressMeter::events()[0].label, L"Bitte warten ..");
  ProcessBusyDone();
  EXPECT_EQ(soundsPlayed(), 1);
  ProcessBusyDone();
  EXPECT_EQ(soundsPlayed(), 1) << "an end without a start plays nothing";

  ProgressInit(10);
  ProgressDone();
  EXPECT_EQ(soundsPlayed(), 2) << "a progress meter is a busy phase too";
  _SetSoundsEnabled(0);
  ProgressInit(10);
  ProgressDone();
  EXPECT_EQ(soundsPlayed(), 2) << "sounds off: no phase";
}

TEST_F(ProgressExports, SoundsPlayOnlyWhenOnAndNotTooSoon) {
  // Must come before the intervals are set to 0 below, since the refusal rests on the interval
  // still in force.
  EXPECT_FALSE(SoundPlayWarn()) << "a fresh player counts its interval from now";
  EXPECT_FALSE(SoundPlayWarn()) << "twice in quick succession";
  EXPECT_EQ(soundsPlayed(), 0);

  assignSound(L"QOR_WARN");
  assignSound(L"QOR_ERROR");
  assignSound(L"QOR_DONE");
  ASSERT_TRUE(_SetSoundTimeWarn(0) && _SetSoundTimeError(0) && _SetSoundTimeDone(0));
  EXPECT_TRUE(SoundPlayWarn());
  EXPECT_TRUE(SoundPlayError());
  EXPECT_TRUE(SoundPlayDone());
  EXPECT_EQ(soundsPlayed(), 3);
  // Intervals are still 0 and the sound assigned, so only the switch can cause this refusal.
  _SetSoundsEnabled(0);
  EXPECT_FALSE(SoundPlayWarn());
  EXPECT_EQ(soundsPlayed(), 3);
}

}  // namespace

// Status-block fields of a running input as modules reach them: ids after
// the last field, the lock state that never changes, the reserved ids, no
// block without a running input; and the menu exports that keep nothing.
#include <gtest/gtest.h>

#include "api/qorInterface.h"
#include "shell/Models.h"
#include "interaction/EventList.h"
#include "objects/ObjectModuleFixture.h"
#include "support/KernelShell.h"

namespace {

// The initialiser hands the environment to gtest ahead of the test run; gtest owns it from then
// on.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

class StatusBlockExports : public qortest::KernelShell {
 protected:
  void SetUp() override {
    KernelShell::SetUp();
    data();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use model and
    // event without checking them again.
    model = _ModelFind(document, 3, true);
    ASSERT_NE(model, nullptr);
    event = CommandRegEventHandler(model, 17);
    ASSERT_NE(event, nullptr);
  }
  // The input machinery runs the registration's input.
  void run(bool running) { event->ended = running ? 0 : 1; }

  ModelHandle model = nullptr;
  TEventProcHandle event = nullptr;
};

TEST_F(StatusBlockExports, NothingWithoutARunningInput) {
  // 0 is the failure value, which cannot be mistaken for a field because the ids start at 1.
  EXPECT_EQ(StatusBlockAddField(model, "Tiefe", 0, 10, 1, 1, 0), 0);
  double value = 5;
  EXPECT_FALSE(StatusBlockGetValue(model, 1, &value));
  EXPECT_EQ(value, 5) << "untouched";
  int stale = 0;
  // With the input running, the 0 on the next line can only come from the unknown handle and no
  // longer from the missing input.
  run(true);
  EXPECT_EQ(StatusBlockAddField(&stale, "Tiefe", 0, 10, 1, 1, 0), 0);
}

TEST_F(StatusBlockExports, IdsFollowTheLastField) {
  run(true);
  EXPECT_EQ(StatusBlockAddField(model, "Tiefe", 0, 10, 1, 1, 0), 1);
  EXPECT_EQ(StatusBlockAddField(model, "Breite", 0, 10, 1, 1, 0), 2);
  // A new id is the id of the last field plus one, not the number of fields plus one. After 1 and
  // 2, deleting 2 leaves 1 as the last, so 2 is given again. Deleting 1 leaves 2 as the last, so
  // the next is 3; counting fields would give 2 a second time, while that field still exists.
  EXPECT_TRUE(StatusBlockDelField(model, 2));
  EXPECT_FALSE(StatusBlockDelField(model, 2));
  EXPECT_EQ(StatusBlockAddField(model, "Breite", 0, 10, 1, 1, 0), 2) << "the last id once more";
  EXPECT_TRUE(StatusBlockDelField(model, 1));
  EXPECT_EQ(StatusBlockAddField(model, "Tiefe", 0, 10, 1, 1, 0), 3) << "an earlier one leaves a gap";

  EXPECT_TRUE(StatusBlockSetValue(model, 3, 2.5));
  double value = 0;
  EXPECT_TRUE(StatusBlockGetValue(model, 3, &value));
  EXPECT_EQ(value, 2.5);
  // Field 2 still reads 0 although field 3 was set to 2.5, so the value went to the field with
  // that id alone. The read also replaces the 2.5 left in value.
  EXPECT_TRUE(StatusBlockGetValue(model, 2, &value));
  EXPECT_EQ(value, 0) << "a new field holds 0";
  EXPECT_FALSE(StatusBlockGetValue(model, 9, &value));
  StatusBlockSetMinMaxValue(model, 3, 1, 4);
  // The field added last stands at the back of the options, here the one with id 3.
  EXPECT_EQ(event->options.back()->maximum, 4);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(StatusBlockExports, LockVisibleAndEnabledStates) {
  run(true);
  // The order of adding matters below: free is the front of the options and forGood the back.
  const int free = StatusBlockAddField(model, "Tiefe", 0, 0, 1, 1, 1);
  const int forGood = StatusBlockAddField(model, "Fang", 0, 0, 0, 2, 2);
  EXPECT_FALSE(StatusBlockFieldLocked(model, free));
  EXPECT_TRUE(StatusBlockLockField(model, free));
  EXPECT_TRUE(StatusBlockFieldLocked(model, free));
  EXPECT_TRUE(StatusBlockUnLockField(model, free));
  EXPECT_FALSE(StatusBlockFieldLocked(model, free));

  // Lock state 2 refuses both directions and stays 2, yet the field does not report itself as
  // locked. Callers therefore learn of it from the refused calls, not from StatusBlockFieldLocked.
  EXPECT_FALSE(StatusBlockLockField(model, forGood));
  EXPECT_FALSE(StatusBlockUnLockField(model, forGood));
  EXPECT_FALSE(StatusBlockFieldLocked(model, forGood));
  EXPECT_EQ(event->options.back()->lockState, 2);

  // The fixed lock state does not hold back visibility: the same field starts hidden and can be
  // shown and hidden again.
  EXPECT_FALSE(StatusBlockFieldVisible(model, forGood));
  EXPECT_TRUE(StatusBlockShowField(model, forGood));
  EXPECT_TRUE(StatusBlockFieldVisible(model, forGood));
  EXPECT_TRUE(StatusBlockHideField(model, forGood));
  EXPECT_FALSE(StatusBlockFieldVisible(model, forGood));
  EXPECT_TRUE(StatusBlockDisableField(model, free));
  EXPECT_EQ(event->options.front()->enabled, 0);
  EXPECT_TRUE(StatusBlockEnableField(model, free));
  EXPECT_EQ(event->options.front()->enabled, 1);
}

TEST_F(StatusBlockExports, ReservedIdsAreRefused) {
  run(true);
  // The input runs, so the refusal is due to the ids. The read clears the caller's value from 7 to
  // 0 here, whereas without a running input it leaves the value alone.
  for (int id : {-1, -2}) {
    double value = 7;
    EXPECT_FALSE(StatusBlockGetValue(model, id, &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(StatusBlockSetValue(model, id, 1));
    EXPECT_FALSE(StatusBlockLockField(model, id));
    EXPECT_FALSE(StatusBlockUnLockField(model, id));
  }
}

TEST_F(StatusBlockExports, MenusKeepNothing) {
  // This local hides the fixture's data() within the test. Its address goes in as the item's
  // pointer, and the last check shows that no call wrote through it.
  int data = 0;
  EXPECT_EQ(MenuItemAdd(model, nullptr, "Haltung", "qorHaltung", 0, 0, &data), nullptr);
  EXPECT_EQ(MenuItemAdd(nullptr, nullptr, nullptr, nullptr, 1, 2, nullptr), nullptr);
  MenuItemDelete(nullptr);
  TMenuHandle none = nullptr;
  // Both forms of nothing are passed: no pointer at all, and a pointer to a handle that is null.
  MenuItemDelete(&none);
  MenuRefresh(model);
  MenuSetMainCaption(model, "Kanal");
  EXPECT_EQ(data, 0);
}

}  // namespace

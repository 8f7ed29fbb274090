// A command list's slots: appended only, emptied in place, cleared to 0.
#include "commands/CommandList.h"

#include <gtest/gtest.h>

#include "commands/ModulCommandLists.h"
#include "platform/acad/CommandStack.h"

namespace {

TCommand* record(const wchar_t* caption) {
  auto* command = new TCommand;
  command->displayCaption = caption;
  return command;
}

// The slot commands the list registers outlive it; the next test starts
// without them.
class CommandList : public ::testing::Test {
 protected:
  void TearDown() override { acad::acedRegCmds()->removeGroup(L"qorMod16Cmd"); }
};

TEST_F(CommandList, RemovedSlotsStayEmptyUntilTheListIsCleared) {
  TCommandListMod16 list;
  EXPECT_EQ(list.GetKind(), 16);
  EXPECT_EQ(list.MaxSlot(), 250);
  TCommand* first = record(L"Erster");
  TCommand* second = record(L"Zweiter");
  EXPECT_EQ(list.Add(first), 0);
  EXPECT_EQ(list.Add(second), 1);
  EXPECT_EQ(list.Add(record(L"Dritter")), 2);

  TCommand* removed = second;
  EXPECT_EQ(list.Remove(removed), 1);
  EXPECT_EQ(removed, nullptr) << "the caller's pointer is cleared";
  EXPECT_EQ(list.Count(), 3) << "the slot stays, empty";
  TCommand* slot = first;
  list.GetAt(1, slot);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(list.IndexOf(L"Zweiter"), -1) << "an empty slot is skipped";
  EXPECT_EQ(list.IndexOf(L"Dritter"), 2);
  EXPECT_EQ(list.IndexOf(L"dritter"), -1) << "keys compare case-sensitively";

  // The removed record is the caller's again; removing it once more finds no slot.
  TCommand* again = second;
  EXPECT_EQ(list.Remove(again), -1);
  EXPECT_EQ(again, second) << "the caller's pointer stays as it was";
  delete second;

  EXPECT_EQ(list.Add(record(L"Vierter")), 3) << "slot numbers only grow";
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Add(record(L"Neu")), 0) << "a cleared list numbers from 0 again";
}

TEST_F(CommandList, TheBaseHasNoSlotCommands) {
  TCommandList list;
  EXPECT_EQ(list.MaxSlot(), 0);
  EXPECT_EQ(list.GetKind(), 0);
  TCommand* none = nullptr;
  EXPECT_EQ(list.Remove(none), -1) << "an empty list holds nothing";
}

}  // namespace

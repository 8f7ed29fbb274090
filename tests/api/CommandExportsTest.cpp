// The command exports with a test module started in the document: records
// made, found and bound to slot commands, the slot command sending event 1003,
// the texts and state, deletion, handles that are no live record, and input
// registrations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "api/qorInterface.h"
#include "commands/Command.h"
#include "interaction/EventList.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/Documents.h"

namespace {

const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

constexpr TqorModul kKind = 3;  // the good test module, "qorMod03"

class CommandExports : public qortest::ModulHostShell {
 protected:
  void SetUp() override {
    ModulHostShell::SetUp();
    // The module has to run before its model can be looked up: the lookup is told not to create
    // one.
    ASSERT_TRUE(_StartApp(document, kKind, qorString()));
    model = _ModelFind(document, kKind, false);
    ASSERT_NE(model, nullptr);
    // Drops the calls journalled during the start, so that the tests count just what they cause
    // themselves.
    modjournal::reset();
  }
  void TearDown() override {
    _StopApp(document, kKind, false);
    // The host's command stack is shared between documents, and the tests look up the same slot
    // names, so the group must not outlive the test.
    acad::acedRegCmds()->removeGroup(L"qorMod03Cmd");
    ModulHostShell::TearDown();
  }
  // The data pointers of the events 1003 the module received.
  static std::vector<void*> commandEvents() {
    std::vector<void*> data;
    for (const modjournal::Call& call : modjournal::calls()) {
      // The code is read at offset 0 and the data pointer at offset 16; with 8 bytes for the
      // pointer a message needs 24, and shorter ones are skipped before anything is read.
      if (call.entry != "ModulEvent" || call.message.size() < 24) continue;
      std::int32_t code = 0;
      // Copied with memcpy because the journal holds plain bytes, whose address need not suit an
      // integer or a pointer.
      std::memcpy(&code, call.message.data(), sizeof code);
      void* pointer = nullptr;
      std::memcpy(&pointer, call.message.data() + 16, sizeof pointer);
      if (code == 1003) data.push_back(pointer);
    }
    return data;
  }
  static std::string text(const shortstring& record) { return std::string(record.text, record.length); }

  ModelHandle model = nullptr;
};

TEST_F(CommandExports, CaptionAndHintMakeTheTextsAndTheLocalName) {
  // The display caption is "caption: hint", or the caption alone when both are equal; the
  // comparison is case-sensitive, as "suchen" shows. The action caption is the caption without
  // "&", blanks and "...". The name is the hint without blanks and with "Datenbank" shortened to
  // "DB". The local name is "Mod03" and the name, or the action caption if the name is empty.
  struct Case {
    const char *caption, *hint;
    std::wstring display, action, name, local;
  } const cases[] = {
      {"&Haltung...", "Haltung Datenbank", L"&Haltung...: Haltung Datenbank", L"Haltung", L"HaltungDB",
       L"Mod03HaltungDB"},
      {"Suchen", "Suchen", L"Suchen", L"Suchen", L"Suchen", L"Mod03Suchen"},
      {"suchen", "Suchen", L"suchen: Suchen", L"suchen", L"Suchen", L"Mod03Suchen"},
      {"&Netz laden...", "Netz laden", L"&Netz laden...: Netz laden", L"Netzladen", L"Netzladen", L"Mod03Netzladen"},
      {"a....b", "Daten bank", L"a....b: Daten bank", L"a.b", L"DB", L"Mod03DB"},
      {"Export", "Datenbank Export", L"Export: Datenbank Export", L"Export", L"DBExport", L"Mod03DBExport"},
      {"Netz . laden", "", L"Netz . laden: ", L"Netz.laden", L"", L"Mod03Netz.laden"},
      {"", "", L"", L"", L"", L"Mod03"},
  };
  // Blanks go before the shortening, so "Daten bank" also ends as "DB". Three dots are taken out
  // as a group and a single one stays: "a....b" becomes "a.b" and "Netz . laden" becomes
  // "Netz.laden". With both texts empty, just the prefix "Mod03" is left.
  for (const Case& c : cases) {
    TCommandHandle handle = CommandAdd(model, c.caption, c.hint, 0, 0, nullptr);
    const TCommand* command = TCommand::FindLive(handle);
    ASSERT_NE(command, nullptr) << c.caption;
    EXPECT_EQ(command->GetDisplayCaption(), c.display.c_str()) << c.caption;
    EXPECT_EQ(command->GetActionCaption(), c.action.c_str()) << c.caption;
    EXPECT_EQ(command->GetName(), c.name.c_str()) << c.caption;
    EXPECT_EQ(command->GetLocalName(), c.local.c_str()) << c.caption;
  }
}

// A changed action caption leaves the key: the old caption finds the record,
// the new one makes a second.
TEST_F(CommandExports, TheKeyStaysWhenTheActionCaptionChanges) {
  TCommandHandle first = CommandAdd(model, "Suchen", "Suchen", 1, 2, nullptr);
  // Disabled on purpose: an enabled state after the second CommandAdd would betray a fresh or
  // overwritten record.
  CommandSetEnable(first, 0);
  CommandSetCaption(first, "Finden");
  // The key is the display caption made at creation, here "Suchen". It matches although the action
  // caption is now "Finden", and the 5 and 6 of this call are dropped.
  EXPECT_EQ(CommandAdd(model, "Suchen", "Suchen", 5, 6, nullptr), first);
  const TCommand* command = TCommand::FindLive(first);
  EXPECT_FALSE(command->IsEnabled()) << "the first record, unchanged";
  EXPECT_EQ(command->intParam, 1);
  EXPECT_EQ(command->wordParam, 2);
  // Its key is "Finden: Suchen", which no record has yet, so a second one is made.
  TCommandHandle second = CommandAdd(model, "Finden", "Suchen", 0, 0, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(instanceOf(document, kKind)->CommandCount(), 2);
}

TEST_F(CommandExports, SlotCommandUnderTheLocalNameSendsTheEventWithTheData) {
  int payload = 0;
  TCommandHandle handle = CommandAdd(model, "&Haltung...", "Haltung Datenbank", 7, 3, &payload);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(CommandAdd(model, "&Haltung...", "Haltung Datenbank", 9, 9, nullptr), handle) << "found by its key";
  // The null data of the repeated call does not replace the pointer; the event sent below depends
  // on that.
  EXPECT_EQ(TCommand::FindLive(handle)->data, &payload) << "the first call's data stays";

  // The global name is made of the group name and the slot's index, while the local name comes
  // from the hint.
  const acad::AcEdCommand* slot = acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03Cmd0");
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->localName, L"Mod03HaltungDB");
  EXPECT_EQ(slot->groupName, L"qorMod03Cmd");
  EXPECT_EQ(slot->flags, 0x2000046);
  EXPECT_NE(acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03Start"), nullptr);
  EXPECT_NE(acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03EventStop"), nullptr);

  // Run by the local name, as a user would type it; the event must carry the very pointer given to
  // CommandAdd.
  ASSERT_EQ(acad::acedRegCmds()->runCommand(L"Mod03HaltungDB"), acad::eOk);
  EXPECT_EQ(commandEvents(), std::vector<void*>{&payload});
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

TEST_F(CommandExports, DisabledCommandShowsItsAlertInsteadOfTheEvent) {
  TCommandHandle handle = CommandAdd(model, "Export", "DB", 0, 0, nullptr);
  // 0x100 is not zero, but its low byte is, so the command ends up disabled.
  CommandSetEnable(handle, 0x100);  // the low byte counts
  // The host still reports eOk for a disabled command; the refusal shows just in the alert, which
  // is built around the display caption "Export: DB".
  ASSERT_EQ(acad::acedRegCmds()->runCommand(L"qorMod03Cmd0"), acad::eOk);
  EXPECT_TRUE(commandEvents().empty());
  ASSERT_EQ(acad::AlertBox::shown().size(), 1u);
  EXPECT_EQ(acad::AlertBox::shown()[0], L"qor: Export: DB: command is not active!");
  CommandSetEnable(handle, 1);
  acad::AlertBox::clear();
  ASSERT_EQ(acad::acedRegCmds()->runCommand(L"qorMod03Cmd0"), acad::eOk);
  EXPECT_EQ(commandEvents().size(), 1u);
}

TEST_F(CommandExports, DeletedSlotIsNotReusedAndItsHostCommandGoes) {
  TCommandHandle first = CommandAdd(model, "Eins", "Eins", 0, 0, nullptr);
  TCommandHandle second = CommandAdd(model, "Zwei", "Zwei", 0, 0, nullptr);
  ASSERT_NE(acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03Cmd1"), nullptr);
  // CommandDelete sets the handle it is given to null, so a copy is passed and "second" keeps the
  // old value for the lookup below.
  TCommandHandle deleted = second;
  CommandDelete(&deleted);
  EXPECT_EQ(deleted, nullptr);
  EXPECT_EQ(TCommand::FindLive(second), nullptr) << "freed";
  EXPECT_EQ(acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03Cmd1"), nullptr);
  CommandDelete(&deleted);  // a nulled handle does nothing
  CommandDelete(nullptr);

  // Slot 1 stays empty after the deletion and the new command takes slot 2. A slot's number is
  // part of its host command's name.
  TCommandHandle third = CommandAdd(model, "Drei", "Drei", 0, 0, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_NE(acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03Cmd2"), nullptr) << "the next slot, not the emptied one";
  EXPECT_EQ(acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03Cmd1"), nullptr);
  // The count includes the emptied slot: three slots, two live records.
  EXPECT_EQ(instanceOf(document, kKind)->CommandCount(), 3);
  EXPECT_NE(TCommand::FindLive(first), nullptr);
}

TEST_F(CommandExports, TextsAndStateThroughTheHandle) {
  TCommandHandle handle = CommandAdd(model, "&Haltung...", "Haltung Datenbank", 0, 0, nullptr);
  // The caption comes back without "&" and "...": seven characters of "Haltung" and the terminator
  // give 8, which is exactly the buffer below.
  EXPECT_EQ(CommandGetCaption(handle, nullptr), 8);
  char caption[8];
  EXPECT_EQ(CommandGetCaption(handle, caption), 8);
  EXPECT_STREQ(caption, "Haltung");
  EXPECT_EQ(text(CommandGetActionName(handle)), "Haltung");
  EXPECT_EQ(CommandGetModel(handle), model);

  // Caption and hint feed the action caption and the name afresh, whereas the key and the host
  // command's local name were fixed by CommandAdd.
  CommandSetCaption(handle, "&Neue Haltung...");
  CommandSetHint(handle, "Netz Datenbank");
  CommandSetChecked(handle, 1);
  const TCommand* command = TCommand::FindLive(handle);
  EXPECT_EQ(command->GetActionCaption(), L"NeueHaltung");
  EXPECT_EQ(command->GetName(), L"NetzDB");
  EXPECT_EQ(command->GetDisplayCaption(), L"&Haltung...: Haltung Datenbank") << "the key stays";
  EXPECT_TRUE(command->checkMark);
  EXPECT_EQ(acad::acedRegCmds()->lookupGlobalCmd(L"qorMod03Cmd0")->localName, L"Mod03HaltungDB")
      << "the host command keeps its name";
  // The calls made through the handle have to give back each lock they took.
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(CommandExports, HandlesThatAreNoLiveRecordChangeNothing) {
  TCommandHandle handle = CommandAdd(model, "Eins", "Eins", 0, 0, nullptr);
  TCommandHandle stale = handle;
  CommandDelete(&handle);
  int foreign = 0;
  // Three kinds of bad handle: a freed record, the address of something that is no command, and
  // null.
  for (TCommandHandle bad : {stale, reinterpret_cast<TCommandHandle>(&foreign), TCommandHandle{nullptr}}) {
    EXPECT_EQ(CommandGetModel(bad), nullptr);
    EXPECT_EQ(CommandGetCaption(bad, nullptr), 0);
    EXPECT_EQ(CommandGetActionName(bad).length, 0);
    CommandSetCaption(bad, "x");
    CommandSetHint(bad, "x");
    CommandSetEnable(bad, 0);
    CommandSetChecked(bad, 1);
    // A refused delete leaves the caller's handle as it was; it is set to null just when a record
    // was really deleted.
    TCommandHandle copy = bad;
    CommandDelete(&copy);
    EXPECT_EQ(copy, bad);
  }
  // Still 0, so none of the setters wrote through the foreign address.
  EXPECT_EQ(foreign, 0);
  int stalemodel = 0;
  EXPECT_EQ(CommandAdd(&stalemodel, "a", "b", 0, 0, nullptr), nullptr);
  EXPECT_EQ(CommandAdd(nullptr, "a", "b", 0, 0, nullptr), nullptr);
  EXPECT_EQ(CommandAdd(GetBaseModelHandle(document), "a", "b", 0, 0, nullptr), nullptr) << "the kernel has no list";
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

TEST_F(CommandExports, ANewRegistrationEndsTheCurrentOne) {
  TEventProcHandle first = CommandRegEventHandler(model, 11);
  TEventProcHandle second = CommandRegEventHandler(model, 22);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  TEventList* events = instanceOf(document, kKind)->GetEventList();
  EXPECT_EQ(events->GetCurrent(), second);
  // Ended but not removed: the list still contains it until it is unregistered itself.
  EXPECT_TRUE(first->IsEnded()) << "never started, so it ends at once";
  EXPECT_EQ(second->userValue, 22);
  EXPECT_GE(acad::acDocManagerPtr()->queuedStrings(), 1u) << "the module's EventStart command";

  int foreign = 0;
  // A handle that is not in the list is ignored, and so is a genuine one passed with another
  // model.
  CommandUnregEventHandler(model, reinterpret_cast<TEventProcHandle>(&foreign));
  CommandUnregEventHandler(GetBaseModelHandle(document), second);
  EXPECT_EQ(events->GetCurrent(), second) << "not the kernel's registration";
  // Removing the current event leaves none current; the list does not fall back to the earlier
  // one, which has ended.
  CommandUnregEventHandler(model, second);
  EXPECT_EQ(events->GetCurrent(), nullptr) << "the older event is not current again";
  EXPECT_FALSE(events->Contains(second));
  EXPECT_TRUE(events->Contains(first));
  CommandUnregEventHandler(model, first);
  EXPECT_FALSE(events->Contains(first));
  EXPECT_EQ(CommandRegEventHandler(nullptr, 1), nullptr);
  // Runs the queued command strings while the module is still started; TearDown stops it.
  acad::acDocManagerPtr()->executeQueuedStrings();
}

}  // namespace

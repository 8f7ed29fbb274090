// The command lists of the 22 module kinds with journal modules started from a
// test installation tree: their host commands, what their Start command needs,
// what their Stop command stops first, and how a slot command finds the record
// of the current document.
#include "commands/ModulCommandLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/qorInterface.h"
#include "shell/Models.h"
#include "app/LayerRegistration.h"
#include "commands/Command.h"
#include "commands/ModulQueries.h"
#include "foundation/qorModulCodes.h"
#include "interaction/ModulEvents.h"
#include "modulehost/ModulHostFixture.h"
#include "modulehost/ModulStart.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/Alert.h"
#include "platform/acad/CommandStack.h"
#include "platform/acad/Documents.h"
#include "platform/acad/ErrorStatus.h"
#include "platform/civil/Civil.h"

namespace {

// Google Test takes ownership of the environment, so nothing here deletes it. The initializer runs
// before main and so registers it in time for its set-up to precede the first test.
const testing::Environment* const environment = testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// The numbers have gaps: 19, 22, 24 and 25 are absent. TearDown walks this list, so a kind that a
// test starts must be in it to be stopped and to lose its command group.
constexpr TqorModul kKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 23, 26};

// The std::wstring lets the tests compare and join names by content.
std::wstring wide(const qorString& text) { return text.GetWide(); }

// Tests start modules through start(), run host commands by name and then read two traces: the
// module journal, through exits() and commandEvents(), and the alert texts. Both accumulate until
// they are reset, so a test resets them just before the step it measures.
class ModulCommandLists : public qortest::ModulHostShell {
 protected:
  // The install tree is set before data() is called, because that call builds the lists. If the
  // assertion fails, the test body is skipped, but TearDown still runs.
  void SetUp() override {
    ModulHostShell::SetUp();
    qortest::useTestInstallTree(QOR_COMMAND_INSTALL_TREE);
    // The document's data makes the lists, and they the fixed commands.
    ASSERT_NE(data(), nullptr);
  }
  void TearDown() override {
    // Some tests open a second document, so the modules are stopped in every open one. The results
    // are ignored, since most kinds are not running or have already stopped with a module they
    // depend on.
    for (acad::AcApDocument* open : acad::acDocManagerPtr()->documents())
      for (TqorModul kind : kKinds) _StopApp(open, kind, false);
    ModulHostShell::TearDown();
    // The host commands outlive the lists; every test starts without them.
    for (TqorModul kind : kKinds) acad::acedRegCmds()->removeGroup(_GetModulCmdGroup(kind).GetWide());
  }

  // Null means that no command has this global name. Tests use that to show that a slot has no
  // host command.
  static const acad::AcEdCommand* command(const qorString& globalName) {
    return acad::acedRegCmds()->lookupGlobalCmd(globalName.GetWide());
  }
  // Joins the group name and the slot number: kind 16 and slot 7 give qorMod16Cmd7.
  static qorString slotName(TqorModul kind, int slot) {
    qorString name;
    name.Format(L"%s%d", _GetModulCmdGroup(kind).GetWide(), slot);
    return name;
  }
  // Takes a global or a local name. The result eOk only says that the command was found and run: a
  // refused start, a disabled record and an empty slot return it too, so tests must also look at
  // events and alerts.
  static acad::ErrorStatus run(const qorString& name) { return acad::acedRegCmds()->runCommand(name.GetWide()); }

  // Starts the module directly instead of through its Start command, which skips the check for
  // prerequisites: kind 5 starts this way with nothing else running. Without a document it uses
  // the fixture's own. The returned model is what CommandAdd needs.
  ModelHandle start(TqorModul kind, acad::AcApDocument* in = nullptr) {
    in = in ? in : document;
    // Module 1 starts only beside Civil 3D.
    civil::setRunning(kind == 1);
    EXPECT_TRUE(_StartApp(in, kind, qorString())) << static_cast<int>(kind);
    // Switched off again at once, so that Civil 3D counts as running only during the start of
    // module 1.
    civil::setRunning(false);
    return _ModelFind(in, kind, false);
  }
  // A kind without an instance in the document counts as inactive, so callers need no null check.
  static bool active(acad::AcApDocument* in, TqorModul kind) {
    const TModulInstance* instance = instanceOf(in, kind);
    return instance && instance->IsActive(qorString());
  }
  // The modules in the order they exited.
  static std::vector<std::string> exits() {
    std::vector<std::string> modules;
    for (const modjournal::Call& call : modjournal::calls())
      if (call.entry == "ModulExit") modules.push_back(call.module);
    return modules;
  }
  // The data of the events 1003 and the models they went to.
  struct CommandEvent {
    void* model;
    void* data;
    bool operator==(const CommandEvent&) const = default;
  };
  static std::vector<CommandEvent> commandEvents() {
    std::vector<CommandEvent> events;
    for (const modjournal::Call& call : modjournal::calls()) {
      // The message must hold the code at offset 0 and a pointer at offset 16. With 8-byte
      // pointers that takes 16 + 8 = 24 bytes, so shorter messages are skipped before anything is
      // read from them.
      if (call.entry != "ModulEvent" || call.message.size() < 24) continue;
      std::int32_t code = 0;
      void* pointer = nullptr;
      // Copying with memcpy avoids reading the raw message bytes through pointers of another type
      // or alignment.
      std::memcpy(&code, call.message.data(), sizeof code);
      std::memcpy(&pointer, call.message.data() + 16, sizeof pointer);
      if (code == 1003) events.push_back({call.model, pointer});
    }
    return events;
  }
  // This form of the code carries the prefix, such as qorMod16, and matches the module names in
  // the journal. With false the code is the bare Mod16 used in command names.
  static std::string moduleName(TqorModul kind) { return qorString(_GetModulCode(kind, true)).GetNarrowText(); }
};

TEST_F(ModulCommandLists, EveryKindHasItsFixedCommandsAndAllSlots) {
  for (TqorModul kind : kKinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    const qorString group = _GetModulCmdGroup(kind);
    // For kind 16 the code Mod16 gives the group qorMod16Cmd.
    EXPECT_EQ(wide(group), L"qor" + wide(_GetModulCode(kind, false)) + L"Cmd");
    // The order matters: the Start and Stop names must stay the first two entries, because the
    // loop below recognises them by position. The two event commands differ from them in flags by
    // 0x1800000.
    struct Fixed {
      qorString name;
      int flags;
    } const fixed[] = {{_GetModulStartName(kind), 0x2000046},
                       {_GetModulStopName(kind), 0x2000046},
                       {_GetModulEventStartName(kind), 0x3800046},
                       {_GetModulEventStopName(kind), 0x3800046}};
    for (const Fixed& f : fixed) {
      const acad::AcEdCommand* found = command(f.name);
      // Compares addresses within the array, which works only because f is a reference to the
      // element. A copy would have an unrelated address.
      const bool startOrStop = &f < fixed + 2;
      if (kind == 17 && startOrStop) {
        EXPECT_EQ(found, nullptr) << "module 17 has no " << qorString(f.name).GetNarrowText();
        continue;
      }
      // An assertion, because the following lines dereference the result. A failure ends the test
      // for the remaining kinds as well.
      ASSERT_NE(found, nullptr) << qorString(f.name).GetNarrowText();
      EXPECT_EQ(found->localName, wide(f.name));
      EXPECT_EQ(found->groupName, wide(group));
      EXPECT_EQ(found->flags, f.flags);
    }

    // A module that runs fills every slot; kind 17 cannot start itself.
    const ModelHandle model = start(kind);
    ASSERT_NE(model, nullptr);
    // Slots 0 to 250 make 251 records. They are numbered in the order they are added to the empty
    // list, so record "Befehl 7" lands in slot 7.
    for (int slot = 0; slot <= 250; ++slot) {
      const std::string name = "Befehl " + std::to_string(slot);
      ASSERT_NE(CommandAdd(model, name.c_str(), name.c_str(), 0, 0, nullptr), nullptr) << slot;
    }
    for (int slot = 0; slot <= 250; ++slot) {
      const acad::AcEdCommand* found = command(slotName(kind, slot));
      ASSERT_NE(found, nullptr) << slot;
      // The blank in the record's name is dropped: "Befehl 7" of kind 16 becomes the local name
      // Mod16Befehl7.
      EXPECT_EQ(found->localName, wide(_GetModulCode(kind, false)) + L"Befehl" + std::to_wstring(slot));
      EXPECT_EQ(found->flags, 0x2000046);
    }
    EXPECT_EQ(command(slotName(kind, 251)), nullptr);
    EXPECT_TRUE(acad::AlertBox::shown().empty());
    _StopApp(document, kind, false);
  }
}

TEST_F(ModulCommandLists, QuickAccessCommandsRunTheirSlot) {
  // The global names lack the qor prefix of the slot commands, and the number at their end equals
  // the slot column. Kind 16 has ten entries and kind 15 has seven.
  struct Case {
    TqorModul kind;
    const wchar_t* globalName;
    const wchar_t* localName;
    int slot;
  } const cases[] = {
      {16, L"Mod16Cmd197", L"MOD16Schnellzugriff-Layoutausgeben", 197},
      {16, L"Mod16Cmd192", L"MOD16Schnellzugriff-Themenwahl", 192},
      {16, L"Mod16Cmd191", L"MOD16Schnellzugriff-Suchen", 191},
      {16, L"Mod16Cmd28", L"MOD16Schnellzugriff-InfoElementbeliebig", 28},
      {16, L"Mod16Cmd201", L"MOD16Schnellzugriff-Markierungsetzen/entfernen", 201},
      {16, L"Mod16Cmd24", L"MOD16Schnellzugriff-Filtersetzen/entfernen", 24},
      {16, L"Mod16Cmd194", L"MOD16Schnellzugriff-ZeigeSchachtskizze", 194},
      {16, L"Mod16Cmd193", L"MOD16Schnellzugriff-ZeigeSchadensprotokoll", 193},
      {16, L"Mod16Cmd195", L"MOD16Schnellzugriff-ZeigeBefahrungs-Video", 195},
      {16, L"Mod16Cmd196", L"MOD16Schnellzugriff-ZeigeSanierungsprotokoll", 196},
      {15, L"Mod15Cmd131", L"MOD15Schnellzugriff-AusgabeLayout", 131},
      {15, L"Mod15Cmd129", L"MOD15Schnellzugriff-Themenwahl", 129},
      {15, L"Mod15Cmd128", L"MOD15Schnellzugriff-Suchen", 128},
      {15, L"Mod15Cmd11", L"MOD15Schnellzugriff-InfoElementbeliebig", 11},
      {15, L"Mod15Cmd10", L"MOD15Schnellzugriff-Markierungsetzen/entfernen", 10},
      {15, L"Mod15Cmd137", L"MOD15Schnellzugriff-Filtersetzen/entfernen", 137},
      {15, L"Mod15Cmd130", L"MOD15Schnellzugriff-ZeigeKnotenpunkt", 130},
  };
  // One address per slot: an event carrying &data[197] can only come from the record in slot 197.
  // Static storage keeps the addresses valid until TearDown has stopped the modules.
  static int data[251];
  // Both modules run side by side in one document with all slots filled, so every slot named in
  // the table has a record and a slot command to compare with.
  for (TqorModul kind : {15, 16}) {
    const ModelHandle model = start(kind);
    for (int slot = 0; slot <= 250; ++slot) {
      const std::string name = "Befehl" + std::to_string(slot);
      CommandAdd(model, name.c_str(), name.c_str(), 0, 0, &data[slot]);
    }
  }
  int quickAccess = 0;
  for (const acad::AcEdCommand* found : acad::acedRegCmds()->commands(L"qorMod16Cmd"))
    if (found->globalName.find(L"qor") != 0) ++quickAccess;
  EXPECT_EQ(quickAccess, 10) << "kind 16's quick access, and only those, in its group";
  for (const Case& c : cases) {
    SCOPED_TRACE(qorString(c.localName).GetNarrowText());
    const acad::AcEdCommand* found = command(c.globalName);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->localName, c.localName);
    EXPECT_EQ(found->groupName, wide(_GetModulCmdGroup(c.kind)));
    EXPECT_EQ(found->flags, 0x2000046);
    EXPECT_EQ(found->function, command(slotName(c.kind, c.slot))->function) << "the slot's own function";
    modjournal::reset();
    ASSERT_EQ(run(c.localName), acad::eOk);
    // Exactly one event is expected, sent to the model of the command's own kind.
    // MOD15Schnellzugriff-Suchen, for example, must deliver &data[128] to the model of kind 15.
    EXPECT_EQ(commandEvents(), (std::vector<CommandEvent>{{_ModelFind(document, c.kind, false), &data[c.slot]}}));
  }
}

TEST_F(ModulCommandLists, StartNeedsOneOfItsPrerequisites) {
  // Any one of the listed prerequisites is enough. The message names them all and appears when
  // none runs.
  struct Case {
    TqorModul kind;
    std::vector<TqorModul> prerequisites;
    const wchar_t* message;
  } const cases[] = {
      {5, {4, 16}, L"qor: Es muss zuerst das Modul Kanalkataster/-View gestartet sein."},
      {6, {3, 4, 20}, L"qor: Es muss zuerst ein Kanal-Modul gestartet sein."},
      {7, {3}, L"qor: Es muss zuerst das Modul Kanalplanung gestartet sein."},
      {11, {3, 4}, L"qor: Es muss zuerst das Modul Kanalplanung oder Kanalkataster gestartet sein."},
      {14, {4}, L"qor: Es muss zuerst das Modul Kanalkataster gestartet sein."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    acad::AlertBox::clear();
    // The refusal shows in the alert and in the inactive module, while the command itself still
    // returns eOk.
    ASSERT_EQ(run(_GetModulStartName(c.kind)), acad::eOk);
    EXPECT_FALSE(active(document, c.kind));
    EXPECT_EQ(acad::AlertBox::shown(), std::vector<std::wstring>{c.message});
    // Each prerequisite is tried alone. Both modules are stopped before the next round, or a
    // leftover one would satisfy the check in place of the one being tried.
    for (TqorModul needed : c.prerequisites) {
      start(needed);
      ASSERT_EQ(run(_GetModulStartName(c.kind)), acad::eOk);
      EXPECT_TRUE(active(document, c.kind)) << "with " << static_cast<int>(needed);
      _StopApp(document, c.kind, false);
      _StopApp(document, needed, false);
    }
  }
  // Without prerequisites a Start command starts at once.
  for (TqorModul kind : {3, 4, 16, 23, 26}) {
    ASSERT_EQ(run(_GetModulStartName(kind)), acad::eOk);
    EXPECT_TRUE(active(document, kind)) << static_cast<int>(kind);
  }
}

TEST_F(ModulCommandLists, StopStopsTheDependentsFirstUnlessTheirOtherModuleRuns) {
  // The dependents stand in the order in which they must exit. An unlessKind of 0 means that no
  // other module can keep them running.
  struct Case {
    TqorModul kind;
    std::vector<TqorModul> dependents;
    TqorModul unlessKind;
  } const cases[] = {
      {2, {12}, 0},   {3, {8, 11, 6, 7}, 0}, {4, {5, 14, 17}, 20}, {9, {6, 7}, 0},     {10, {12, 17}, 21},
      {15, {17}, 10}, {16, {5, 17}, 4},      {20, {5, 14, 17}, 4}, {21, {12, 17}, 10}, {26, {6, 7}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    start(c.kind);
    for (TqorModul dependent : c.dependents) start(dependent);
    modjournal::reset();
    ASSERT_EQ(run(_GetModulStopName(c.kind)), acad::eOk);
    // For kind 3 the expected exits are modules 8, 11, 6, 7 and finally 3 itself.
    std::vector<std::string> expected;
    for (TqorModul dependent : c.dependents) expected.push_back(moduleName(dependent));
    expected.push_back(moduleName(c.kind));
    EXPECT_EQ(exits(), expected) << "the dependents in table order, then the module";
    // The first stop has ended the module and all its dependents, so the second half again begins
    // with none of them running.
    if (c.unlessKind == 0) continue;

    // The other module the dependents work with keeps them running.
    start(c.unlessKind);
    start(c.kind);
    for (TqorModul dependent : c.dependents) start(dependent);
    modjournal::reset();
    ASSERT_EQ(run(_GetModulStopName(c.kind)), acad::eOk);
    EXPECT_EQ(exits(), std::vector<std::string>{moduleName(c.kind)});
    for (TqorModul dependent : c.dependents) {
      EXPECT_TRUE(active(document, dependent)) << static_cast<int>(dependent);
      // The survivors are stopped by hand, so that they cannot add exits to the next case.
      _StopApp(document, dependent, false);
    }
    _StopApp(document, c.unlessKind, false);
  }
}

// Calls _StopApp directly instead of the Stop command. The dependent still exits first, so the
// order does not rest on the command.
TEST_F(ModulCommandLists, StoppingTheModuleAnyWayStopsItsDependents) {
  start(16);
  start(5);
  modjournal::reset();
  EXPECT_TRUE(_StopApp(document, 16, false));
  EXPECT_EQ(exits(), (std::vector<std::string>{"qorMod05", "qorMod16"}));
}

TEST_F(ModulCommandLists, SlotCommandRunsTheRecordOfTheCurrentDocument) {
  // The records keep these addresses after the test body ends, until TearDown stops the modules.
  // Static variables outlast that.
  static int first, second, disabled;
  const ModelHandle here = start(16);
  CommandAdd(here, "Eins", "Eins", 0, 0, &first);
  TCommandHandle off = CommandAdd(here, "Export", "DB", 0, 0, &disabled);
  CommandSetEnable(off, 0);

  // The new document becomes the current one, so the commands below act on its records until the
  // first document is activated again.
  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  const ModelHandle there = start(16, other);
  CommandAdd(there, "Zwei", "Zwei", 0, 0, &second);
  modjournal::reset();
  // The command was registered for "Eins" in the first document. Run under that name in the second
  // document, it executes the record in slot 0 there, which is "Zwei".
  ASSERT_EQ(run(L"Mod16Eins"), acad::eOk) << "slot 0 keeps the local name of the record it was made for";
  EXPECT_EQ(commandEvents(), (std::vector<CommandEvent>{{there, &second}}));
  // The command for slot 1 exists because the first document has two records. An empty slot in the
  // current document is passed over with neither event nor alert.
  EXPECT_EQ(run(L"qorMod16Cmd1"), acad::eOk) << "no record in the other document's slot 1";
  EXPECT_EQ(run(L"qorMod16Cmd7"), acad::eKeyNotFound) << "no slot command past the records";
  // Still the single event of the first run: neither the empty slot nor the unknown command added
  // one.
  EXPECT_EQ(commandEvents().size(), 1u);
  EXPECT_TRUE(acad::AlertBox::shown().empty());

  acad::acDocManagerPtr()->activateDocument(document);
  modjournal::reset();
  ASSERT_EQ(run(L"qorMod16Cmd0"), acad::eOk);
  EXPECT_EQ(commandEvents(), (std::vector<CommandEvent>{{here, &first}}));
  modjournal::reset();
  ASSERT_EQ(run(L"qorMod16Cmd1"), acad::eOk);
  EXPECT_TRUE(commandEvents().empty());
  // The alert joins both names given to CommandAdd, "Export" and "DB". A disabled record reports
  // itself, unlike an empty slot.
  EXPECT_EQ(acad::AlertBox::shown(), std::vector<std::wstring>{L"qor: Export: DB: command is not active!"});
}

// The command lists and records reach the module host only through what it
// registered at start-up: without it no module runs for them, a slot command
// starts none and its record's event goes nowhere; registering again brings
// the module back, with one event per command.
TEST_F(ModulCommandLists, WithoutTheModulHostsRegistrationNoModuleRunsForTheCommands) {
  static int payload;
  const ModelHandle model = start(16);
  CommandAdd(model, "Eins", "Eins", 0, 0, &payload);
  // The record is fetched while the registration is still in place, so that it can be executed
  // directly below, without its slot command.
  TCommand* record = GetDelphiCommand(document, 16, 0);
  ASSERT_NE(record, nullptr);
  _SetModulQueries(nullptr);
  _SetModulEvents(nullptr);
  modjournal::reset();
  acad::AlertBox::clear();
  // Three ways to the module host are tried in turn: the slot command, the record itself and the
  // stop by the list. Together they may cause one alert, but no event and no exit.
  ASSERT_EQ(run(L"qorMod16Cmd0"), acad::eOk);
  record->Execute();
  TCommandList::StopIfRunning(document, 16, 0);
  EXPECT_TRUE(commandEvents().empty());
  EXPECT_EQ(acad::AlertBox::shown(), std::vector<std::wstring>{L"qor: qorKanal muss zuerst gestartet werden!"});
  EXPECT_TRUE(active(document, 16)) << "the module host still runs it";
  EXPECT_TRUE(exits().empty());

  // Registering twice on purpose: the single event expected below shows that a repeated
  // registration does not deliver events twice.
  _RegisterKernelLayers();
  _RegisterKernelLayers();
  acad::AlertBox::clear();
  ASSERT_EQ(run(L"qorMod16Cmd0"), acad::eOk);
  EXPECT_EQ(commandEvents(), (std::vector<CommandEvent>{{model, &payload}}));
  EXPECT_TRUE(acad::AlertBox::shown().empty());
}

// Slot commands serve every document: deleting a record in one document
// leaves the slot command while another document's list holds that slot.
TEST_F(ModulCommandLists, DeletedSlotStaysForAnotherDocumentsRecord) {
  // Each document fills slots 0 and 1, and only the records in slot 1 carry an address. The event
  // can therefore tell whose record ran.
  static int mine, theirs;
  const ModelHandle here = start(16);
  TCommandHandle a = CommandAdd(here, "Eins", "Eins", 0, 0, nullptr);
  CommandAdd(here, "Zwei", "Zwei", 0, 0, &mine);
  acad::AcApDocument* other = acad::acDocManagerPtr()->newDocument();
  const ModelHandle there = start(16, other);
  CommandAdd(there, "Drei", "Drei", 0, 0, nullptr);
  TCommandHandle b = CommandAdd(there, "Vier", "Vier", 0, 0, &theirs);

  acad::acDocManagerPtr()->activateDocument(document);
  CommandDelete(&a);
  EXPECT_NE(command(L"qorMod16Cmd0"), nullptr) << "the other document's slot 0";
  TCommandHandle mineAgain = CommandAdd(here, "Zwei", "Zwei", 0, 0, nullptr);
  CommandDelete(&mineAgain);
  // The first document has deleted its records, yet "Vier" in the other one still needs this
  // command.
  ASSERT_NE(command(L"qorMod16Cmd1"), nullptr);

  acad::acDocManagerPtr()->activateDocument(other);
  modjournal::reset();
  ASSERT_EQ(run(L"qorMod16Cmd1"), acad::eOk);
  EXPECT_EQ(commandEvents(), (std::vector<CommandEvent>{{there, &theirs}}));
  // Deletes the last record in slot 1 of any document, which takes the host command with it. Slot
  // 0 keeps its command, because "Drei" is still there.
  CommandDelete(&b);
  EXPECT_EQ(command(L"qorMod16Cmd1"), nullptr) << "no document holds slot 1 any more";
  EXPECT_NE(command(L"qorMod16Cmd0"), nullptr);
}

TEST_F(ModulCommandLists, RecordsPastTheLastSlotAndRefusedRegistrationsStayWithoutCommand) {
  const ModelHandle model = start(16);
  for (int slot = 0; slot <= 250; ++slot) {
    const std::string name = "B" + std::to_string(slot);
    CommandAdd(model, name.c_str(), name.c_str(), 0, 0, nullptr);
  }
  ASSERT_TRUE(acad::AlertBox::shown().empty());
  // The 252nd record gets number 251, one past the last slot. The caller still receives a handle;
  // only the host command is left out, with an alert.
  EXPECT_NE(CommandAdd(model, "Zuviel", "Zuviel", 0, 0, nullptr), nullptr);
  EXPECT_EQ(acad::AlertBox::shown(), std::vector<std::wstring>{L"qor: RegCommand: iFuncNr 251 false (max 250)"});
  EXPECT_EQ(instanceOf(document, 16)->CommandCount(), 252) << "the record stays in the list";
  EXPECT_EQ(command(L"qorMod16Cmd251"), nullptr);

  const ModelHandle other = start(3);
  clearPrinted();
  // Set directly before the add, because the refusal hits whichever command is registered next.
  acad::acedRegCmds()->refuseNextAdd(acad::eOutOfMemory);
  EXPECT_NE(CommandAdd(other, "Eins", "Eins", 0, 0, nullptr), nullptr);
  // A refusal by the host is printed instead of shown as an alert, and here too the record stays
  // in the list.
  EXPECT_NE(printed().find(L"unable to register qorMod03Cmd0 (eOutOfMemory)"), std::wstring::npos) << printed();
  EXPECT_EQ(command(L"qorMod03Cmd0"), nullptr);
  EXPECT_EQ(instanceOf(document, 3)->CommandCount(), 1);
}

TEST_F(ModulCommandLists, SlotCommandOfAModuleThatDoesNotRun) {
  // Module 16 starts through its Start command and runs no record it lacks.
  modjournal::reset();
  ASSERT_EQ(run(L"qorMod16Start"), acad::eOk);
  const ModelHandle model = _ModelFind(document, 16, false);
  static int payload;
  CommandAdd(model, "Eins", "Eins", 0, 0, &payload);
  // Stopping clears the module's records but leaves the host command, so qorMod16Cmd0 can still be
  // run afterwards.
  _StopApp(document, 16, false);
  modjournal::reset();
  // The slot command first starts the missing module and then looks for the record. The new list
  // is empty, so the run ends without an event.
  ASSERT_EQ(run(L"qorMod16Cmd0"), acad::eOk);
  EXPECT_TRUE(active(document, 16)) << "started by the slot command";
  EXPECT_TRUE(commandEvents().empty()) << "the cleared list has no record in slot 0";
  EXPECT_TRUE(acad::AlertBox::shown().empty());

  // A missing prerequisite: its message instead of the start, then the
  // dispatcher's own.
  start(16);
  start(5);
  CommandAdd(_ModelFind(document, 5, false), "Sanierung", "Sanierung", 0, 0, nullptr);
  // Module 5 stops along with 16, which leaves its slot command behind with no prerequisite
  // running.
  _StopApp(document, 16, false);
  ASSERT_FALSE(active(document, 5)) << "stopped with module 16";
  acad::AlertBox::clear();
  ASSERT_EQ(run(L"qorMod05Cmd0"), acad::eOk);
  EXPECT_FALSE(active(document, 5));
  // Two alerts in this order: the failed start names the missing prerequisite, then the dispatcher
  // finds no running module.
  EXPECT_EQ(acad::AlertBox::shown(),
            (std::vector<std::wstring>{L"qor: Es muss zuerst das Modul Kanalkataster/-View gestartet sein.",
                                       L"qor: qorKanal muss zuerst gestartet werden!"}));

  // Module 17 never starts from its own commands.
  start(17);
  CommandAdd(_ModelFind(document, 17, false), "Auftrag", "Auftrag", 0, 0, nullptr);
  _StopApp(document, 17, false);
  acad::AlertBox::clear();
  ASSERT_EQ(run(L"qorMod17Cmd0"), acad::eOk);
  EXPECT_FALSE(active(document, 17));
  // Only the dispatcher's alert appears, because no start is attempted for kind 17. That is why
  // start() has to launch it directly above.
  EXPECT_EQ(acad::AlertBox::shown(),
            std::vector<std::wstring>{L"qor: qorLeitung oder qorKanal muss zuerst gestartet werden!"});
}

TEST_F(ModulCommandLists, DocumentWithAnAttachedModel) {
  static int payload;
  acad::AcApDocument* opener = document;
  // The new document is the current one from here on, so all commands below run in it.
  acad::AcApDocument* opened = acad::acDocManagerPtr()->newDocument();
  // A record made while the document has an attached model never runs.
  const ModelHandle model = start(16, opened);
  CommandAdd(model, "Eins", "Eins", 0, 0, nullptr);
  // Set between the two adds, so that "Eins" in slot 0 is made before the attachment and "Zwei" in
  // slot 1 after it.
  _ModelSetAttachedDocument(opened, opener);
  CommandAdd(model, "Zwei", "Zwei", 0, 0, &payload);
  modjournal::reset();
  // The record is skipped silently: the command succeeds, but there is neither an event nor an
  // alert.
  ASSERT_EQ(run(L"qorMod16Cmd1"), acad::eOk);
  EXPECT_TRUE(commandEvents().empty());
  EXPECT_TRUE(acad::AlertBox::shown().empty());
  ASSERT_EQ(run(L"qorMod16Cmd0"), acad::eOk);
  EXPECT_EQ(commandEvents().size(), 1u) << "made before the document had one";

  // Such a document starts no module, except module 18.
  _StopApp(opened, 16, false);
  acad::AlertBox::clear();
  ASSERT_EQ(run(L"qorMod16Cmd0"), acad::eOk);
  EXPECT_FALSE(active(opened, 16));
  // The first alert comes from the refused start, the second from the dispatcher, which then finds
  // no running module.
  EXPECT_EQ(acad::AlertBox::shown(), (std::vector<std::wstring>{L"qor: Modul in diesem Dokument nicht startbar!",
                                                                L"qor: qorKanal muss zuerst gestartet werden!"}));
  ASSERT_EQ(run(L"qorMod18Start"), acad::eOk);
  EXPECT_TRUE(active(opened, 18));
}

}  // namespace

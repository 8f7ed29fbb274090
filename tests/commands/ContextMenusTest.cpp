// The modules' context menus with the host's stand-in: object menus from
// selections of drawn elements, the menus' ids and commands, and the
// registry's lifecycle over two documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ElementSelection.h"
#include "shell/Models.h"
#include "commands/ContextMenus.h"
#include "commands/ObjectMenuKeys.h"
#include "interaction/ProgramSelection.h"
#include "modulehost/ModulInstance.h"
#include "objects/ObjectModuleFixture.h"
#include "platform/acad/ContextMenus.h"
#include "support/KernelShell.h"

namespace {

using namespace acad;
using qortest::Drawn;

// The call runs during static initialisation, before RUN_ALL_TESTS; the constant exists only to
// hold its result. googletest takes ownership of the environment and deletes it itself, so nothing
// here may do so.
const testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new qortest::ObjectModuleEnvironment);

// Joins the keys in their order with a bar, so that one string comparison checks keys, separators
// and order together: the keys A, -, B give "A|-|B". The bar depends on the text so far, so an
// empty leading key would leave no trace.
std::wstring keysOf(const TContextMenuDef& definition) {
  std::wstring text;
  for (const qorString& key : definition.keys) text += (text.empty() ? L"" : L"|") + key.GetWideText();
  return text;
}

// The default menus as the host would draw them, one string per line: a title ends in " >" and its
// items are indented by two spaces, as the expected lists below spell out.
std::vector<std::wstring> shown() { return acadDescribeContextMenus(); }

// Each test starts with the setting on, the registry initialised and two documents, of which
// "document" is the current one. The tests drive the registry through start, stop, activation and
// selection, then compare what it holds with what the host has registered.
class ContextMenus : public qortest::KernelShell {
 protected:
  // The setting is written before _InitContextMenus because the registry takes it over there; a
  // later change does not reach a registry that is already initialised.
  void SetUp() override {
    KernelShell::SetUp();
    ASSERT_TRUE(_SetContextMenuSetting(true));
    _InitContextMenus();
    ASSERT_TRUE(_ContextMenusEnabled());
    other = acDocManagerPtr()->newDocument();
    // The result is not used. The call is there for its effect, so that the second document has
    // its data before a module is started in it.
    qorDataManager::GetDocData(other);
    // Makes the starting point certain, whichever document newDocument left current.
    acDocManagerPtr()->activateDocument(document);
    data();
  }
  // The registry is emptied before the base class takes down the shell, the reverse of SetUp. Some
  // tests have called _ExitContextMenus themselves, so a second call has to be harmless.
  void TearDown() override {
    _ExitContextMenus();
    KernelShell::TearDown();
  }

  // Replaces the selection in the drawing of the given document; an empty list leaves it cleared.
  // The document stays current afterwards, so a test that needs another one current has to
  // activate it after this call.
  void select(AcApDocument* in, const std::vector<AcDbObjectId>& ids) {
    acDocManagerPtr()->activateDocument(in);
    _SelectionClearAll(in->database());
    for (const AcDbObjectId& id : ids) _SelectionAddObj(in->database(), id);
  }
  // Keeps the order and any duplicates of the list.
  static AcDbObjectIdArray idsOf(const std::vector<AcDbObjectId>& ids) {
    AcDbObjectIdArray array;
    for (const AcDbObjectId& id : ids) array.append(id);
    return array;
  }
  // The filtered object definition of the kind, or "(none)".
  std::wstring objectKeys(TqorModul kind, const std::vector<AcDbObjectId>& ids) {
    // The collection leaves its result in a shared store, which _GetObjectMenuDef then reads, so
    // the two calls belong together and need the same kind. When the collection returns false the
    // store is not read, and a result of an earlier case cannot show up.
    if (!_CollectObjectMenuKeys(kind, document, idsOf(ids))) return L"(none)";
    return keysOf(_GetObjectMenuDef(kind));
  }
  // Counts the object menus of the kind when objects is true, its default menus when it is false.
  static size_t count(TqorModul kind, bool objects) {
    size_t n = 0;
    // The comparison adds 0 or 1. With objects true, a default menu gives true != true, which is
    // 0, and an object menu gives false != true, which is 1.
    for (const qorGlobalMenu* menu : _GetContextMenus(kind)) n += menu->IsDefault() != objects;
    return n;
  }
  // The first default menu of the kind, or nullptr. The registry owns it, so the pointer may be
  // kept across activations but not past the stop in the last document or _ExitContextMenus.
  static const qorGlobalMenu* defaultMenu(TqorModul kind) {
    for (const qorGlobalMenu* menu : _GetContextMenus(kind))
      if (menu->IsDefault()) return menu;
    return nullptr;
  }

  // A test that closes this document sets the pointer to nullptr, so that nothing reaches the
  // closed document through it.
  AcApDocument* other = nullptr;
};

// Collects keys from ids handed over directly, so neither the drawing's selection nor a built menu
// takes part. The kind asked and the kind of the element may differ: kind 20 takes elements of
// kind 3 and kind 10 those of kind 2, while kind 3 refuses those of kinds 4 and 2.
TEST_F(ContextMenus, ObjectMenuKeysFromSelections) {
  qortest::ElementSelection drawing(document->database());
  // element returns the id of the drawn entity, not of the element that refers to it, so these ids
  // are what a selection in the drawing would contain.
  const AcDbObjectId pipe = drawing.element(3, L"Haltung");
  const AcDbObjectId pipe2 = drawing.element(3, L"Haltung");
  // The class dictionary ignores case: no other class of kind 4 is a manhole.
  const AcDbObjectId manhole = drawing.element(4, L"schacht");
  const AcDbObjectId pump = drawing.element(3, L"Pumpenbauwerk");
  const AcDbObjectId cadastre = drawing.element(4, L"Winkelpunkt");
  const AcDbObjectId survey = drawing.element(20, L"Anschluss-Leitung");
  const AcDbObjectId hydrant = drawing.element(2, L"Hydrant");
  // The label and the symbol have elements of the same class and differ only in the drawn entity,
  // so any difference between their keys comes from the entity's type.
  const AcDbObjectId label = drawing.element(3, L"Schacht", Drawn::Text);
  const AcDbObjectId symbol = drawing.element(3, L"Schacht", Drawn::Symbol);
  // Carries kind 3 as its owner, but no representation or element refers to it. The line after it
  // has no owner either.
  const AcDbObjectId looseText = drawing.entity(Drawn::Text, 3);
  const AcDbObjectId plain = drawing.entity(Drawn::Line);

  // Ends in a bar so that a case can append its own keys directly.
  const std::wstring mark = L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN|-|";
  // These keys sit among three separators of the definition. A manhole drawn as text gives
  // Schacht|-|VERSCHIEBEN-TEXT|-|DREHEN-TEXT|SICHTBARKEIT-TEXTFAHNE|-|DB-NETZELEMENTBELIEBIG; with
  // the text keys filtered out, Schacht|-|-|-|DB-NETZELEMENTBELIEBIG is left.
  const std::wstring textKeys = L"VERSCHIEBEN-TEXT|-|DREHEN-TEXT|SICHTBARKEIT-TEXTFAHNE|-|";
  // The filtered definition keeps every separator; the menu built from it
  // collapses them.
  struct Case {
    const char* what;
    TqorModul kind;
    std::vector<AcDbObjectId> ids;
    // The text expected from objectKeys, "(none)" where the kind offers no menu for the ids.
    std::wstring keys;
  };
  const Case cases[] = {
      {"pipe in kind 20", 20, {pipe}, mark + L"Haltung|-|Rohranschlusspunkt|VERSCHIEBEN-UMBINDEN|-|-|DB-NETZELEMENTBELIEBIG"},
      {"pipe in kind 3: no umbinden", 3, {pipe}, mark + L"Haltung|-|Rohranschlusspunkt|-|-|DB-NETZELEMENTBELIEBIG"},
      {"two pipes add the key once", 3, {pipe, pipe2}, mark + L"Haltung|-|Rohranschlusspunkt|-|-|DB-NETZELEMENTBELIEBIG"},
      {"keys match without case", 4, {manhole}, mark + L"Schacht|-|-|-|DB-NETZELEMENTBELIEBIG"},
      {"special structure, module 7 not running", 3, {pump}, L"(none)"},
      {"special structure in kind 20", 20, {pump}, mark + L"LÖSCHEN-BAUWERK|-|-|-|DB-NETZELEMENTBELIEBIG"},
      {"kind 4 element not offered by kind 3", 3, {cadastre}, L"(none)"},
      {"kind 4 element in kind 4", 4, {cadastre}, mark + L"Winkelpunkt|-|-|-|DB-NETZELEMENTBELIEBIG"},
      {"kind 20 element only in kind 20", 4, {survey}, L"(none)"},
      {"connection line in kind 20", 20, {survey},
       mark + L"Anschluss-Leitung|-|Rohranschlusspunkt|VERSCHIEBEN-UMBINDEN|-|-|DB-NETZELEMENTBELIEBIG"},
      {"fitting in kind 10", 10, {hydrant},
       L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN|-|LÖSCHEN-EINBAUELEMENT|-|VERSCHIEBEN-EINBAUELEMENT|-|-|"
       L"DB-NETZELEMENTBELIEBIG"},
      {"fitting not offered by kind 3", 3, {hydrant}, L"(none)"},
      {"an element's text switches the text keys on", 3, {label}, mark + L"Schacht|-|" + textKeys + L"DB-NETZELEMENTBELIEBIG"},
      {"a text of no element does not", 3, {looseText, pipe}, mark + L"Haltung|-|Rohranschlusspunkt|-|-|DB-NETZELEMENTBELIEBIG"},
      {"an element's symbol", 3, {symbol}, mark + L"Schacht|-|-|DREHEN-SYMBOL/LINIE|-|DB-NETZELEMENTBELIEBIG"},
      {"no element at all", 3, {plain, looseText}, L"(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(objectKeys(c.kind, c.ids), c.keys) << c.what;

  // With module 7 running in the document, special structures count in kind 3.
  data()->GetModulInstance(7)->SetStarted(true, qorString());
  // The same pump and kind gave "(none)" above, so the started flag of module 7 alone makes the
  // difference. The element now counts for the kind, yet no key matches its class, and only the
  // general keys and the separators stay.
  EXPECT_EQ(objectKeys(3, {pump}), mark + L"-|-|-|DB-NETZELEMENTBELIEBIG") << "no key of the definition is left";
  // The last collection was for kind 3. Asking for kind 20 therefore gives an empty definition,
  // not the kind 20 keys that an earlier case collected.
  EXPECT_EQ(_GetObjectMenuDef(20).keys.size(), 0u) << "the store holds one kind at a time";
}

// The expected ids are absolute, so this test has to run before any other test of the process that
// builds a menu. ObjectMenuKeysFromSelections, which comes earlier, only collects keys and takes
// no ids.
TEST_F(ContextMenus, MenuIdsCommandsAndPopups) {
  // The whole object definition of kind 20 has 15 keys in its entries: the
  // first menu of the process takes the block 10000 to 10099.
  const TContextMenuDef whole = _GetStoredObjectMenuDef(20);
  ASSERT_EQ(whole.entries.size(), 15u);
  EXPECT_EQ(_GetNextMenuId(), 10000u) << "the first menu of the process";
  // Puts the unfiltered definition in place of a collected one, so that Build works on all entries
  // without a selection.
  _SetFilteredObjectMenuDef(whole);
  qorObjectMenu objects(20, document);
  objects.Build();
  EXPECT_EQ(objects.GetCommands().begin()->first, 10000u);
  // Ids run on without gaps over the entries: 15 with keys and 6 separators take 10000 to 10020.
  EXPECT_EQ(objects.GetCommands().rbegin()->first, 10000u + 20) << "21 entries, separators included";
  // Only 21 ids are in use, but the counter moves on by a whole block of 100, so the next menu
  // starts at 10100.
  EXPECT_EQ(_GetNextMenuId(), 10100u);

  // Made by hand and not through _StartContextMenus, so the registry does not know this menu and
  // the test has to register and remove it itself.
  qorGlobalMenu menu(4, document);
  menu.Build();
  EXPECT_EQ(_GetNextMenuId(), 10200u);
  const auto& commands = menu.GetCommands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.begin()->first, 10100u);
  // A command is MOD, the kind in two digits, the key of the entry and a newline.
  EXPECT_EQ(commands.at(10100), L"MOD04DB-NETZELEMENTBELIEBIG\n");
  EXPECT_EQ(commands.at(10102), L"MOD04ERZEUGEN-SCHACHT\n") << "the separator took 10101";

  // Registered, the host shows it under its title; the two separators in a
  // row of kind 4 are one.
  ASSERT_TRUE(menu.Add());
  EXPECT_TRUE(menu.Add()) << "registered once";
  EXPECT_EQ(acadDefaultContextMenuCount(), 1u);
  const std::vector<std::wstring> expected = {
      L"qor-Kanalkataster >",          L"  Info Element beliebig",    L"  ----",
      L"  Schacht erzeugen",           L"  Haltung erzeugen",         L"  Anschluss-Schacht erzeugen",
      L"  Anschluss-Leitung erzeugen", L"  Winkelpunkt erzeugen",     L"  ----",
      L"  Programminfo",               L"  Kanal in 3D",
  };
  EXPECT_EQ(shown(), expected);

  // A pick sends the command; a separator's item carries no id (0), and an
  // id the menu did not hand out sends nothing.
  ASSERT_TRUE(acadPickContextMenu({L"qor-Kanalkataster", L"Schacht erzeugen"}));
  // The one string comes from the pick. It stays at one after 0 and 99, since both lie outside
  // this menu's ids, which begin at 10100.
  EXPECT_EQ(acDocManagerPtr()->queuedStrings(), 1u);
  menu.onCommand(0);
  menu.onCommand(99);
  EXPECT_EQ(acDocManagerPtr()->queuedStrings(), 1u);

  // Remove with no document unregisters and keeps the documents.
  EXPECT_TRUE(menu.Remove(nullptr));
  EXPECT_FALSE(menu.IsRegistered());
  EXPECT_TRUE(menu.AppliesTo(document));
  // Remove reports success and leaves the document in the menu when nothing is registered.
  // Stopping a module therefore cannot rely on this alone to get a document out, which
  // StopLeavesNoDocumentBehindInEitherOrder checks.
  EXPECT_TRUE(menu.Remove(document)) << "an unregistered menu stays as it is";
  EXPECT_TRUE(menu.AppliesTo(document));
}

// Kind 16 has no entries, so Build must neither take a block of ids nor make a popup.
TEST_F(ContextMenus, MenuWithoutEntriesHandsOutNoPopup) {
  const std::uint64_t before = _GetNextMenuId();
  qorGlobalMenu menu(16, document);
  menu.Build();
  EXPECT_EQ(_GetNextMenuId(), before) << "no ids taken";
  // The host interface returns an untyped pointer to a menu handle, not the handle itself. The
  // pointer has to be valid even without a popup; it is the handle behind it that is null.
  auto* context = static_cast<win::HMENU*>(menu.getMenuContext(nullptr, AcDbObjectIdArray()));
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(*context, nullptr);
}

// Follows an object menu the whole way: start in the document, selection, update, display in the
// host, and a pick that queues its command.
TEST_F(ContextMenus, ObjectMenuShowsTheModulePopupForSelectedEntities) {
  qortest::ElementSelection drawing(document->database());
  const AcDbObjectId pipe = drawing.element(3, L"Haltung");
  _StartContextMenus(20, document);
  select(document, {pipe});
  _UpdateObjectContextMenus(document);
  ASSERT_EQ(count(20, true), 1u);
  // The keys collected for this pipe end in VERSCHIEBEN-UMBINDEN|-|-|DB-NETZELEMENTBELIEBIG; the
  // popup shows the two separators as one line.
  const std::vector<std::wstring> expected = {
      L"qor-Kanalbestandserfassung >", L"  Markierung setzen/entfernen", L"  ----", L"  Haltung löschen", L"  ----",
      L"  Rohranschlusspunkt verschieben", L"  Umbinden", L"  ----", L"  Info Element beliebig",
  };
  EXPECT_EQ(shown(), expected);
  ASSERT_TRUE(acadPickContextMenu({L"qor-Kanalbestandserfassung", L"Umbinden"}));
  EXPECT_EQ(acDocManagerPtr()->queuedStrings(), 1u);
}

// One registry is carried through all the steps, and each step counts on the menus that the one
// before left, so their order matters.
TEST_F(ContextMenus, Lifecycle) {
  qortest::ElementSelection drawing(document->database());
  const AcDbObjectId pipe = drawing.element(3, L"Haltung");
  const AcDbObjectId plain = drawing.entity(Drawn::Line);

  // A kind without context menus makes none.
  _StartContextMenus(16, document);
  EXPECT_TRUE(_GetContextMenus(16).empty());

  // Two documents share one default menu, registered while one of them is
  // current.
  _StartContextMenus(3, document);
  _StartContextMenus(3, other);
  ASSERT_EQ(_GetContextMenus(3).size(), 1u);
  const qorGlobalMenu* menu = defaultMenu(3);
  EXPECT_TRUE(menu->AppliesTo(document) && menu->AppliesTo(other));
  AcApDocument* third = acDocManagerPtr()->newDocument();
  qorDataManager::GetDocData(third);
  // Going back to the first document makes the next line a real change of document, even if
  // newDocument had already made the third one current.
  acDocManagerPtr()->activateDocument(document);
  acDocManagerPtr()->activateDocument(third);
  // The menu has only left the host. It stays in the registry, so the pointer taken above remains
  // valid and the next activation can register it again.
  EXPECT_FALSE(menu->IsRegistered()) << "the module does not run in the third document";
  acDocManagerPtr()->activateDocument(other);
  EXPECT_TRUE(menu->IsRegistered());

  // An empty selection leaves the object menus; a selection with elements
  // makes one, one without elements for the kind drops it.
  acDocManagerPtr()->activateDocument(document);
  select(document, {pipe});
  _UpdateObjectContextMenus(document);
  EXPECT_EQ(count(3, true), 1u);
  select(document, {});
  _UpdateObjectContextMenus(document);
  EXPECT_EQ(count(3, true), 1u) << "an empty selection changes nothing";
  select(document, {plain});
  _UpdateObjectContextMenus(document);
  EXPECT_EQ(count(3, true), 0u);
  EXPECT_EQ(acadObjectContextMenuCount(), 0u) << "released and unregistered";

  // A document whose model of the kind is attached makes no object menu.
  select(document, {pipe});
  _UpdateObjectContextMenus(document);
  ASSERT_EQ(count(3, true), 1u);
  _ModelFind(document, 3, true);
  _ModelSetAttachedDocument(document, other);
  ASSERT_TRUE(_ModelIsAttached(document, 3));
  // The same selection dropped the object menu a few lines above; now the count stays at 1, so the
  // attachment alone makes the difference.
  select(document, {plain});
  _UpdateObjectContextMenus(document);
  EXPECT_EQ(count(3, true), 1u) << "the attached kind is not touched";
  // Undone so that teardown does not meet a document still attached to another.
  _ModelSetAttachedDocument(document, nullptr);
}

// Here the attachment comes before the start, so _StartContextMenus itself has to pass over the
// kind, its default menu included.
TEST_F(ContextMenus, AttachedDocumentMakesNoMenuAtStart) {
  _ModelFind(other, 4, true);
  _ModelSetAttachedDocument(other, document);
  _StartContextMenus(4, other);
  EXPECT_TRUE(_GetContextMenus(4).empty());
}

TEST_F(ContextMenus, SettingOffRegistersNothing) {
  // The fixture has already initialised the registry with the setting on. Only leaving and
  // initialising again makes it take over the new value.
  _ExitContextMenus();
  ASSERT_TRUE(_SetContextMenuSetting(false));
  _InitContextMenus();
  EXPECT_FALSE(_ContextMenusEnabled());
  _StartContextMenus(3, document);
  _UpdateContextMenus(document);
  EXPECT_TRUE(_GetContextMenus(3).empty());
  EXPECT_EQ(acadDefaultContextMenuCount(), 0u);
  // Switched on, it takes effect at the next start only.
  ASSERT_TRUE(_SetContextMenuSetting(true));
  _StartContextMenus(3, document);
  EXPECT_TRUE(_GetContextMenus(3).empty());
}

// Stopping the module in one document never leaves that document in a menu,
// whichever document is current, so the menu does not come back there.
TEST_F(ContextMenus, StopLeavesNoDocumentBehindInEitherOrder) {
  // The second pass starts the same kind again, so it also depends on the first having left
  // nothing behind.
  for (const bool stopInCurrent : {true, false}) {
    SCOPED_TRACE(stopInCurrent ? "stopped in the current document" : "stopped in the other document");
    _StartContextMenus(4, document);
    _StartContextMenus(4, other);
    acDocManagerPtr()->activateDocument(document);
    // Fetched anew in each pass, because the menu of the previous pass went with its last
    // document.
    const qorGlobalMenu* menu = defaultMenu(4);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->IsRegistered());

    AcApDocument* stopped = stopInCurrent ? document : other;
    AcApDocument* staying = stopInCurrent ? other : document;
    _StopContextMenus(4, stopped);
    ASSERT_EQ(_GetContextMenus(4).size(), 1u);
    EXPECT_FALSE(menu->AppliesTo(stopped));
    EXPECT_TRUE(menu->AppliesTo(staying));
    // "document" is current in both passes. Stopping there has to unregister the menu at once,
    // while stopping in the other document must not disturb it.
    EXPECT_EQ(menu->IsRegistered(), !stopInCurrent) << "registered exactly while it serves the current document";
    acDocManagerPtr()->activateDocument(stopped);
    EXPECT_FALSE(menu->IsRegistered()) << "it does not come back where the module stopped";
    acDocManagerPtr()->activateDocument(staying);
    EXPECT_TRUE(menu->IsRegistered());

    _StopContextMenus(4, staying);
    EXPECT_TRUE(_GetContextMenus(4).empty()) << "the last document takes the menu with it";
    EXPECT_EQ(acadDefaultContextMenuCount(), 0u);
  }
}

TEST_F(ContextMenus, DeletedDocumentDataLeavesEveryMenu) {
  qortest::ElementSelection drawing(other->database());
  const AcDbObjectId pipe = drawing.element(3, L"Haltung");
  _StartContextMenus(3, document);
  _StartContextMenus(3, other);
  select(other, {pipe});
  _UpdateObjectContextMenus(other);
  ASSERT_EQ(count(3, true), 1u);
  // select left the second document current. Activating the first one before the close means that
  // a document which is not current goes away, and that the default menu is registered for the one
  // that stays.
  acDocManagerPtr()->activateDocument(document);
  ASSERT_EQ(acDocManagerPtr()->closeDocument(other), eOk);
  other = nullptr;
  EXPECT_EQ(count(3, true), 0u) << "the object menu served only the closed document";
  ASSERT_EQ(count(3, false), 1u);
  EXPECT_TRUE(defaultMenu(3)->IsRegistered());
  EXPECT_EQ(acadObjectContextMenuCount(), 0u);
}

// The module is never stopped here, so _ExitContextMenus has to clear menus that are still in use
// by a document.
TEST_F(ContextMenus, UnloadUnregistersAndReleasesEveryMenu) {
  _StartContextMenus(3, document);
  ASSERT_EQ(acadDefaultContextMenuCount(), 1u);
  _ExitContextMenus();
  EXPECT_EQ(acadDefaultContextMenuCount(), 0u) << "unload unregisters every menu";
  EXPECT_TRUE(_GetContextMenus(3).empty());
}

// The pipe is offered by kind 3 and by kind 20, so each keeps one object menu of its own. If every
// update left another menu registered, the host would hold 2000 after the loop and not 2.
TEST_F(ContextMenus, ManySelectionNotificationsKeepOneObjectMenu) {
  qortest::ElementSelection drawing(document->database());
  const AcDbObjectId pipe = drawing.element(3, L"Haltung");
  _StartContextMenus(3, document);
  _StartContextMenus(20, document);
  select(document, {pipe});
  for (int i = 0; i < 1000; ++i) _UpdateObjectContextMenus(document);
  EXPECT_EQ(count(3, true), 1u);
  EXPECT_EQ(count(20, true), 1u);
  EXPECT_EQ(acadObjectContextMenuCount(), 2u);
}

}  // namespace

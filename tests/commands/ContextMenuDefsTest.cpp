// The fixed tables and the stored definitions of the modules' context menus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/ContextMenuClasses.h"
#include "commands/ContextMenuDefs.h"
#include "commands/ContextMenuTables.h"

namespace {

// The keys in order, "|" between them.
std::wstring keysOf(const TContextMenuDef& definition) {
  // Flattens the key list to one string, so that a single comparison checks content, order and
  // repeats. Keys A, -, B give "A|-|B", and an empty list gives an empty string.
  std::wstring text;
  for (const qorString& key : definition.keys) text += (text.empty() ? L"" : L"|") + key.GetWideText();
  return text;
}

// The entries of one key, "caption>command" and ";" between them.
std::wstring entriesOf(const TContextMenuDef& definition, const wchar_t* key) {
  std::wstring text;
  // find() leaves the definition unchanged, and "(none)" keeps a missing key apart from a key
  // whose entry list is empty, which gives an empty string.
  const auto it = definition.entries.find(key);
  if (it == definition.entries.end()) return L"(none)";
  for (const qorStringPair& pair : it->second)
    text += (text.empty() ? L"" : L";") + pair.first.GetWideText() + L">" + pair.second.GetWideText();
  return text;
}

// The title is "qor-" followed by the module's name, or by its code where there is no name: kind 3
// gives "qor-Kanalplanung", kind 9 gives "qor-MOD09". Kind 28 has neither, so only the prefix is
// left.
TEST(ContextMenuTables, CodesNamesAndTitles) {
  struct Case {
    TqorModul kind;
    const wchar_t* code;
    const wchar_t* title;
  };
  const Case cases[] = {
      {0, L"qor", L"qor-qor"},
      {3, L"MOD03", L"qor-Kanalplanung"},
      {4, L"MOD04", L"qor-Kanalkataster"},
      {9, L"MOD09", L"qor-MOD09"},
      {12, L"STANET", L"qor-STANET"},
      {13, L"MOD13", L"qor-Fließgewässer"},
      {17, L"MOD17", L"qor-MOD17"},
      {23, L"Mod23", L"qor-ALKIS"},
      {27, L"LCRS", L"qor-Local CRS"},
      {28, L"", L"qor-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(_GetMenuCode(c.kind), c.code) << int(c.kind);
    EXPECT_EQ(_GetMenuTitle(c.kind), c.title) << int(c.kind);
  }
  EXPECT_EQ(_GetMenuName(L"MOD20"), L"Kanalbestandserfassung");
  EXPECT_EQ(_GetMenuName(L"mod20"), L"") << "the code is an exact key";
  EXPECT_EQ(_GetMenuName(L"qor"), L"") << "kind 0 has no name";
  // An unknown code gives the same empty name as a known code without one, so the result cannot
  // tell them apart.
  EXPECT_EQ(_GetMenuName(L"UNBEKANNT"), L"");
}

TEST(ContextMenuTables, MenuKindsAndRelatedKinds) {
  std::vector<int> menuKinds;
  // The scan covers the gaps too, so a kind that wrongly gains a context menu fails the test just
  // as a missing one does.
  for (int kind = 0; kind <= 30; ++kind)
    if (_HasContextMenuKind(kind)) menuKinds.push_back(kind);
  EXPECT_EQ(menuKinds, (std::vector<int>{2, 3, 4, 10, 13, 20, 21}));

  // For an element's module, the menu kinds that offer its entries, in ascending order because the
  // loop below collects them that way. The relation is not symmetric: elements of kind 3 appear in
  // the menu of kind 20, but those of kind 20 only in their own. Kinds 0 and 7 are offered
  // nowhere, not even by themselves.
  struct Case {
    TqorModul element;
    std::vector<int> offeredBy;
  };
  const Case cases[] = {
      {2, {2, 10, 15, 21}}, {3, {3, 4, 16, 20}}, {4, {4, 16}}, {7, {}}, {10, {10, 15}},
      {13, {13}},           {16, {16}},          {20, {20}},  {21, {21}}, {0, {}},
  };
  for (const Case& c : cases) {
    std::vector<int> offered;
    for (int menu = 0; menu <= 28; ++menu)
      if (_IsRelatedMenuKind(c.element, menu)) offered.push_back(menu);
    EXPECT_EQ(offered, c.offeredBy) << int(c.element);
  }
}

// Both lists compare the whole name with its case, and a name in one list need not be in the
// other: "Hydrant" is a fitting but no special structure.
TEST(ContextMenuTables, ElementNameListsMatchExactly) {
  EXPECT_TRUE(_IsSpecialStructureName(L"Pumpenbauwerk"));
  EXPECT_TRUE(_IsSpecialStructureName(L"Drossel-Dueker"));
  EXPECT_FALSE(_IsSpecialStructureName(L"pumpenbauwerk"));
  EXPECT_FALSE(_IsSpecialStructureName(L"Hydrant"));
  EXPECT_TRUE(_IsFittingName(L"Hydrant"));
  EXPECT_TRUE(_IsFittingName(L"Druckminderer"));
  EXPECT_FALSE(_IsFittingName(L"HYDRANT"));
  EXPECT_FALSE(_IsFittingName(L"Schacht"));
}

TEST(ContextMenuDefs, AddRules) {
  TContextMenuDef definition;
  // The first argument is the command, which is also the key, and the second is the caption. Three
  // calls with key A therefore leave one key with two entries.
  definition.AddItem(L"A", L"Eins");
  definition.AddItem(L"A", L"Eins");
  definition.AddItem(L"A", L"Zwei");
  // Separators are the exception to the rule of one key per name: each call appends another "-"
  // key, because its position in the order is what counts.
  definition.AddSeparator();
  definition.AddSeparator();
  // Delete and move share the element name as key, so both land under one key in the order of the
  // calls; the repeated delete adds nothing.
  definition.AddDelete(L"Anschluss-Knoten");
  definition.AddMove(L"Anschluss-Knoten");
  definition.AddDelete(L"Anschluss-Knoten");
  definition.AddCreate(L"Rohr_Bogen");
  definition.AddInsert(L"Schacht/Anschluss-Schacht");
  EXPECT_EQ(keysOf(definition), L"A|-|-|Anschluss-Knoten|Rohr_Bogen|Schacht/Anschluss-Schacht");
  EXPECT_EQ(entriesOf(definition, L"A"), L"Eins>A;Zwei>A") << "an equal pair is added once";
  EXPECT_EQ(entriesOf(definition, L"-"), L"->-") << "one pair for every separator key";
  // The command is a verb prefix plus the name in capitals, while the caption keeps the name as
  // written and puts the verb after it.
  EXPECT_EQ(entriesOf(definition, L"Anschluss-Knoten"),
            L"Anschluss-Knoten löschen>LÖSCHEN-ANSCHLUSS-KNOTEN;Anschluss-Knoten verschieben>VERSCHIEBEN-ANSCHLUSS-KNOTEN");
  // In the command the "_" becomes "-", so Rohr_Bogen turns into ERZEUGEN-ROHR-BOGEN.
  EXPECT_EQ(entriesOf(definition, L"Rohr_Bogen"), L"Rohr_Bogen erzeugen>ERZEUGEN-ROHR-BOGEN")
      << "the caption keeps the \"_\"";
  // Inserting uses the prefix of creating and marks the difference at the end, with EINFÜGEN
  // joined on without a hyphen. The "/" in the name stays.
  EXPECT_EQ(entriesOf(definition, L"Schacht/Anschluss-Schacht"),
            L"Schacht/Anschluss-Schacht einfügen>ERZEUGEN-SCHACHT/ANSCHLUSS-SCHACHTEINFÜGEN");
  // Adding entries does not set the kind; a definition built by hand keeps the initial value.
  EXPECT_EQ(definition.kind, kNoMenuKind);
}

TEST(ContextMenuDefs, KeyOrderOfEveryStoredDefinition) {
  struct Case {
    TqorModul kind;
    const wchar_t* defaults;
    const wchar_t* objects;
  };
  // Kinds 2, 10 and 21 have the same object menu keys, so their rows share this string.
  const wchar_t* networkObject =
      L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN|-|Knoten|Leitung|Anschluss-Knoten|Anschlussleitung|"
      L"LÖSCHEN-EINBAUELEMENT|Knickpunkt|Einbauelement|-|VERSCHIEBEN-EINBAUELEMENT|VERSCHIEBEN-TEXT|-|DREHEN-TEXT|"
      L"DREHEN-SYMBOL/LINIE|SICHTBARKEIT-TEXTFAHNE|-|DB-NETZELEMENTBELIEBIG";
  // One row for each of the kinds that have a context menu, with the keys as stored, before
  // normalizing. Kind 10 differs from kind 2 in lacking Knoten/Anschluss-Knoten between two
  // separators, which is why "-|-" stands there. Kinds 4 and 20 also hold two separators in a row.
  const Case cases[] = {
      {2,
       L"DB-NETZELEMENTBELIEBIG|-|Knoten|Leitung|Anschluss-Knoten|Anschlussleitung|Knickpunkt|-|"
       L"Knoten/Anschluss-Knoten|-|INFO-PROGRAMMINFO|DARSTELLEN-NETZIN3D",
       networkObject},
      {10,
       L"DB-NETZELEMENTBELIEBIG|-|Knoten|Leitung|Anschluss-Knoten|Anschlussleitung|Knickpunkt|-|-|"
       L"INFO-PROGRAMMINFO|DARSTELLEN-NETZIN3D",
       networkObject},
      {21,
       L"DB-NETZELEMENTBELIEBIG|-|Knoten|Leitung|Anschluss-Knoten|Anschlussleitung|Knickpunkt|-|"
       L"Knoten/Anschluss-Knoten|-|INFO-PROGRAMMINFO",
       networkObject},
      {3,
       L"DB-NETZELEMENTBELIEBIG|-|Schacht|Haltung|Anschluss-Leitung|-|Schacht/Anschluss-Schacht|-|"
       L"INFO-PROGRAMMINFO|DARSTELLEN-NETZIN3D",
       L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN|-|Schacht|Haltung|Anschluss-Schacht|Anschluss-Leitung|-|"
       L"Rohranschlusspunkt|VERSCHIEBEN-TEXT|-|DREHEN-TEXT|DREHEN-SYMBOL/LINIE|SICHTBARKEIT-TEXTFAHNE|-|"
       L"DB-NETZELEMENTBELIEBIG"},
      {4,
       L"DB-NETZELEMENTBELIEBIG|-|Schacht|Haltung|Anschluss-Schacht|Anschluss-Leitung|Winkelpunkt|-|-|"
       L"INFO-PROGRAMMINFO|DARSTELLEN-NETZIN3D",
       L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN|-|Schacht|Haltung|Anschluss-Schacht|Anschluss-Leitung|"
       L"Winkelpunkt|-|Rohranschlusspunkt|VERSCHIEBEN-TEXT|VERSCHIEBEN-UMBINDEN|-|DREHEN-TEXT|DREHEN-SYMBOL/LINIE|"
       L"SICHTBARKEIT-TEXTFAHNE|-|DB-NETZELEMENTBELIEBIG"},
      {20,
       L"DB-NETZELEMENTBELIEBIG|-|Schacht|Haltung|Anschluss-Schacht|Anschluss-Leitung|Winkelpunkt|-|-|"
       L"INFO-PROGRAMMINFO",
       L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN|-|Schacht|Haltung|Anschluss-Schacht|Anschluss-Leitung|"
       L"Winkelpunkt|LÖSCHEN-BAUWERK|-|Rohranschlusspunkt|VERSCHIEBEN-TEXT|VERSCHIEBEN-UMBINDEN|-|DREHEN-TEXT|"
       L"DREHEN-SYMBOL/LINIE|SICHTBARKEIT-TEXTFAHNE|-|DB-NETZELEMENTBELIEBIG"},
      {13, L"Knoten|Abschnitt|Querprofilpunkt|Grenze|Abschnittspunkt|-|INFO-PROGRAMMINFO",
       L"Knoten|Abschnitt|Abschnittspunkt|Querprofilpunkt|-|VERSCHIEBEN-TEXT|-|DREHEN-TEXT|DREHEN-SYMBOL/LINIE|"
       L"SICHTBARKEIT-TEXTFAHNE|-|DB-GEWÄSSERELEMENTBELIEBIG"},
  };
  for (const Case& c : cases) {
    const TContextMenuDef defaults = _GetDefaultMenuDef(c.kind), objects = _GetStoredObjectMenuDef(c.kind);
    EXPECT_EQ(keysOf(defaults), c.defaults) << int(c.kind);
    EXPECT_EQ(keysOf(objects), c.objects) << int(c.kind);
    EXPECT_EQ(defaults.kind, c.kind);
    EXPECT_EQ(objects.kind, c.kind);
  }
  EXPECT_TRUE(_GetDefaultMenuDef(16).keys.empty()) << "no definitions for a kind without context menus";
  EXPECT_EQ(_GetDefaultMenuDef(16).kind, kNoMenuKind);
}

TEST(ContextMenuDefs, EntriesOfTheStoredDefinitions) {
  struct Case {
    TqorModul kind;
    // True looks the key up in the object menu, false in the default menu.
    bool object;
    const wchar_t* key;
    const wchar_t* entries;
  };
  // A key is either an element name, whose captions and commands follow the add rules, or a
  // command with a caption of its own. The same command can carry different captions:
  // DARSTELLEN-NETZIN3D reads "Leitung in 3D" for kind 10 and "Kanal in 3D" for kind 3. Kind 2
  // holds one equal pair under two keys, since equal pairs are merged only within a key.
  const Case cases[] = {
      {20, true, L"Schacht", L"Schacht löschen>LÖSCHEN-SCHACHT;Schacht verschieben>VERSCHIEBEN-SCHACHT"},
      {20, true, L"Haltung", L"Haltung löschen>LÖSCHEN-HALTUNG"},
      {20, true, L"Winkelpunkt", L"Winkelpunkt löschen>LÖSCHEN-WINKELPUNKT;Winkelpunkt verschieben>VERSCHIEBEN-WINKELPUNKT"},
      {20, true, L"LÖSCHEN-BAUWERK", L"Bauwerk löschen>LÖSCHEN-BAUWERK"},
      {20, true, L"Rohranschlusspunkt", L"Rohranschlusspunkt verschieben>VERSCHIEBEN-ROHRANSCHLUSSPUNKT"},
      {20, true, L"VERSCHIEBEN-UMBINDEN", L"Umbinden>VERSCHIEBEN-UMBINDEN"},
      {3, true, L"Winkelpunkt", L"(none)"},
      {2, true, L"Anschluss-Knoten",
       L"Anschluss-Knoten löschen>LÖSCHEN-ANSCHLUSS-KNOTEN;Anschluss-Knoten verschieben>VERSCHIEBEN-ANSCHLUSS-KNOTEN"},
      {2, true, L"Einbauelement", L"Einbauelement löschen>LÖSCHEN-EINBAUELEMENT"},
      {2, true, L"LÖSCHEN-EINBAUELEMENT", L"Einbauelement löschen>LÖSCHEN-EINBAUELEMENT"},
      {13, true, L"DB-GEWÄSSERELEMENTBELIEBIG", L"Info Element beliebig>DB-GEWÄSSERELEMENTBELIEBIG"},
      {4, false, L"Anschluss-Schacht", L"Anschluss-Schacht erzeugen>ERZEUGEN-ANSCHLUSS-SCHACHT"},
      {3, false, L"Schacht/Anschluss-Schacht",
       L"Schacht/Anschluss-Schacht einfügen>ERZEUGEN-SCHACHT/ANSCHLUSS-SCHACHTEINFÜGEN"},
      {10, false, L"DARSTELLEN-NETZIN3D", L"Leitung in 3D>DARSTELLEN-NETZIN3D"},
      {3, false, L"DARSTELLEN-NETZIN3D", L"Kanal in 3D>DARSTELLEN-NETZIN3D"},
      {13, false, L"Grenze", L"Grenze erzeugen>ERZEUGEN-GRENZE"},
  };
  for (const Case& c : cases) {
    const TContextMenuDef definition = c.object ? _GetStoredObjectMenuDef(c.kind) : _GetDefaultMenuDef(c.kind);
    EXPECT_EQ(entriesOf(definition, c.key), c.entries) << int(c.kind) << " " << c.object;
  }
}

TEST(ContextMenuDefs, NormalizedKeysHaveNoSeparatorAtTheEndsOrTwiceInARow) {
  struct Case {
    std::vector<std::wstring> keys;
    std::wstring normalized;
  };
  // In the first row the two leading separators and the trailing one go, and the three in the
  // middle shrink to one, so eight keys become three. A list of nothing but separators ends up
  // empty.
  const Case cases[] = {
      {{L"-", L"-", L"A", L"-", L"-", L"-", L"B", L"-"}, L"A|-|B"},
      {{L"-"}, L""},
      {{L"A", L"B"}, L"A|B"},
  };
  for (const Case& c : cases) {
    TContextMenuDef definition;
    // The keys are written directly, without entries, because normalizing takes the key list
    // alone.
    for (const std::wstring& key : c.keys) definition.keys.emplace_back(key.c_str());
    _NormalizeMenuKeys(definition.keys);
    EXPECT_EQ(keysOf(definition), c.normalized);
  }
  // The default definition of kind 10 has two separators in a row.
  TContextMenuDef network = _GetDefaultMenuDef(10);
  // Eleven keys become ten: of the two neighbouring separators after Knickpunkt one is kept, and
  // the order of the others does not change.
  _NormalizeMenuKeys(network.keys);
  EXPECT_EQ(keysOf(network),
            L"DB-NETZELEMENTBELIEBIG|-|Knoten|Leitung|Anschluss-Knoten|Anschlussleitung|Knickpunkt|-|"
            L"INFO-PROGRAMMINFO|DARSTELLEN-NETZIN3D");
}

TEST(ContextMenuDefs, CopiesShareNothing) {
  // Callers may change the definition they get. The copy is emptied and the definition fetched
  // again, which would come back empty if both used the same containers.
  TContextMenuDef copy = _GetDefaultMenuDef(3);
  copy.keys.clear();
  copy.entries.clear();
  EXPECT_FALSE(_GetDefaultMenuDef(3).keys.empty());
  EXPECT_FALSE(_GetDefaultMenuDef(3).entries.empty());
}

}  // namespace

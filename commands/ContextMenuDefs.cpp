/*
 * Expands constant row tables into menu definitions and stores them per kind. build walks a table,
 * skips the rows not meant for the kind and passes the others to AddItem, directly or through
 * AddAction, where the order of keys and the entries under each key grow together. The stored
 * default and object definitions are handed out as copies. The filtered store starts empty, so
 * object menus get no entries until _SetFilteredObjectMenuDef has supplied a definition.
 */
#include "commands/ContextMenuDefs.h"

#include <array>

#include "commands/ContextMenuTables.h"
#include "foundation/qorModuleLifetime.h"

namespace {

// Create, Insert, Delete and Move derive caption and command from an element kind's name; a Plain
// row brings both itself.
enum class MenuCall { Plain, Separator, Create, Insert, Delete, Move };

// One call that builds a definition; a row with kinds is made only for them.
struct MenuDefRow {
  MenuCall call;
  const wchar_t* text = nullptr;     // the element kind name, or a plain entry's caption
  const wchar_t* command = nullptr;  // a plain entry's command
  std::array<TqorModul, 3> kinds{};  // none: every kind
};

bool rowApplies(const MenuDefRow& row, TqorModul kind) {
  // An unrestricted row is recognised by its first place alone, so the kinds of a row have to be
  // filled from the front, and kind 0 cannot be named.
  if (row.kinds[0] == 0) return true;
  for (TqorModul k : row.kinds)
    if (k == kind) return true;
  return false;
}

// For kind 10 the insert row drops out and two separators meet; _NormalizeMenuKeys reduces them to
// one before the menu is filled.
const MenuDefRow kNetworkDefault[] = {
    {MenuCall::Plain, L"Info Element beliebig", L"DB-NETZELEMENTBELIEBIG"},
    {MenuCall::Separator},
    {MenuCall::Create, L"Knoten"},
    {MenuCall::Create, L"Leitung"},
    {MenuCall::Create, L"Anschluss-Knoten"},
    {MenuCall::Create, L"Anschlussleitung"},
    {MenuCall::Create, L"Knickpunkt"},
    {MenuCall::Separator},
    {MenuCall::Insert, L"Knoten/Anschluss-Knoten", nullptr, {2, 21}},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Programminfo", L"INFO-PROGRAMMINFO"},
    {MenuCall::Plain, L"Leitung in 3D", L"DARSTELLEN-NETZIN3D", {2, 10}},
};

// The names become part of the commands, so their spelling counts: Anschluss-Leitung here gives
// ERZEUGEN-ANSCHLUSS-LEITUNG, while Anschlussleitung in the network table gives
// ERZEUGEN-ANSCHLUSSLEITUNG.
const MenuDefRow kSewerDefault[] = {
    {MenuCall::Plain, L"Info Element beliebig", L"DB-NETZELEMENTBELIEBIG"},
    {MenuCall::Separator},
    {MenuCall::Create, L"Schacht"},
    {MenuCall::Create, L"Haltung"},
    {MenuCall::Create, L"Anschluss-Schacht", nullptr, {4, 20}},
    {MenuCall::Create, L"Anschluss-Leitung"},
    {MenuCall::Create, L"Winkelpunkt", nullptr, {4, 20}},
    {MenuCall::Separator},
    {MenuCall::Insert, L"Schacht/Anschluss-Schacht", nullptr, {3}},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Programminfo", L"INFO-PROGRAMMINFO"},
    {MenuCall::Plain, L"Kanal in 3D", L"DARSTELLEN-NETZIN3D", {3, 4}},
};

// Only kind 13 uses this table, so no row needs a restriction.
const MenuDefRow kRiverDefault[] = {
    {MenuCall::Create, L"Knoten"},
    {MenuCall::Create, L"Abschnitt"},
    {MenuCall::Create, L"Querprofilpunkt"},
    {MenuCall::Create, L"Grenze"},
    {MenuCall::Create, L"Abschnittspunkt"},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Programminfo", L"INFO-PROGRAMMINFO"},
};

// Row order is not quite menu order. The delete row puts the key Knoten into the order, and the
// later move row finds it there and only adds its entry, so "Knoten verschieben" appears directly
// below "Knoten löschen" and not after the second separator.
const MenuDefRow kNetworkObject[] = {
    {MenuCall::Plain, L"Markierung setzen/entfernen", L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN"},
    {MenuCall::Separator},
    {MenuCall::Delete, L"Knoten"},
    {MenuCall::Delete, L"Leitung"},
    {MenuCall::Delete, L"Anschluss-Knoten"},
    {MenuCall::Delete, L"Anschlussleitung"},
    {MenuCall::Plain, L"Einbauelement löschen", L"LÖSCHEN-EINBAUELEMENT"},
    {MenuCall::Delete, L"Knickpunkt"},
    {MenuCall::Delete, L"Einbauelement"},
    {MenuCall::Separator},
    {MenuCall::Move, L"Knoten"},
    {MenuCall::Move, L"Anschluss-Knoten"},
    {MenuCall::Move, L"Knickpunkt"},
    {MenuCall::Plain, L"Einbauelement verschieben", L"VERSCHIEBEN-EINBAUELEMENT"},
    {MenuCall::Plain, L"Text verschieben", L"VERSCHIEBEN-TEXT"},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Text drehen", L"DREHEN-TEXT"},
    {MenuCall::Plain, L"Symbol drehen", L"DREHEN-SYMBOL/LINIE"},
    {MenuCall::Plain, L"Textfahnensichtbarkeit umschalten", L"SICHTBARKEIT-TEXTFAHNE"},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Info Element beliebig", L"DB-NETZELEMENTBELIEBIG"},
};

// The delete and move rows of Winkelpunkt carry the same kinds, so for kind 3 the key is missing
// altogether. Of the move rows, only Rohranschlusspunkt opens a new key; the others join the keys
// of the delete rows.
const MenuDefRow kSewerObject[] = {
    {MenuCall::Plain, L"Markierung setzen/entfernen", L"SCHNELLZUGRIFF-MARKIERUNGSETZEN/ENTFERNEN"},
    {MenuCall::Separator},
    {MenuCall::Delete, L"Schacht"},
    {MenuCall::Delete, L"Haltung"},
    {MenuCall::Delete, L"Anschluss-Schacht"},
    {MenuCall::Delete, L"Anschluss-Leitung"},
    {MenuCall::Delete, L"Winkelpunkt", nullptr, {4, 20}},
    {MenuCall::Plain, L"Bauwerk löschen", L"LÖSCHEN-BAUWERK", {20}},
    {MenuCall::Separator},
    {MenuCall::Move, L"Schacht"},
    {MenuCall::Move, L"Anschluss-Schacht"},
    {MenuCall::Move, L"Winkelpunkt", nullptr, {4, 20}},
    {MenuCall::Move, L"Rohranschlusspunkt"},
    {MenuCall::Plain, L"Text verschieben", L"VERSCHIEBEN-TEXT"},
    {MenuCall::Plain, L"Umbinden", L"VERSCHIEBEN-UMBINDEN", {4, 20}},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Text drehen", L"DREHEN-TEXT"},
    {MenuCall::Plain, L"Symbol drehen", L"DREHEN-SYMBOL/LINIE"},
    {MenuCall::Plain, L"Textfahnensichtbarkeit umschalten", L"SICHTBARKEIT-TEXTFAHNE"},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Info Element beliebig", L"DB-NETZELEMENTBELIEBIG"},
};

// All three move rows join keys that the delete rows opened, which leaves "Text verschieben" alone
// between its separators.
const MenuDefRow kRiverObject[] = {
    {MenuCall::Delete, L"Knoten"},
    {MenuCall::Delete, L"Abschnitt"},
    {MenuCall::Delete, L"Abschnittspunkt"},
    {MenuCall::Delete, L"Querprofilpunkt"},
    {MenuCall::Separator},
    {MenuCall::Move, L"Knoten"},
    {MenuCall::Move, L"Abschnittspunkt"},
    {MenuCall::Move, L"Querprofilpunkt"},
    {MenuCall::Plain, L"Text verschieben", L"VERSCHIEBEN-TEXT"},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Text drehen", L"DREHEN-TEXT"},
    {MenuCall::Plain, L"Symbol drehen", L"DREHEN-SYMBOL/LINIE"},
    {MenuCall::Plain, L"Textfahnensichtbarkeit umschalten", L"SICHTBARKEIT-TEXTFAHNE"},
    {MenuCall::Separator},
    {MenuCall::Plain, L"Info Element beliebig", L"DB-GEWÄSSERELEMENTBELIEBIG"},
};

// Taking the table by reference to an array keeps its length, so rows can be added without
// maintaining a count.
template <std::size_t N>
TContextMenuDef build(TqorModul kind, const MenuDefRow (&rows)[N]) {
  TContextMenuDef definition;
  definition.kind = kind;
  for (const MenuDefRow& row : rows) {
    if (!rowApplies(row, kind)) continue;
    switch (row.call) {
      // A plain row's command doubles as its key. AddItem takes command before caption, the
      // reverse of the row's fields.
      case MenuCall::Plain: definition.AddItem(row.command, row.text); break;
      case MenuCall::Separator: definition.AddSeparator(); break;
      case MenuCall::Create: definition.AddCreate(row.text); break;
      case MenuCall::Insert: definition.AddInsert(row.text); break;
      case MenuCall::Delete: definition.AddDelete(row.text); break;
      case MenuCall::Move: definition.AddMove(row.text); break;
    }
  }
  return definition;
}

// Filtering writes to its own map, so the complete object definitions remain available for the
// next selection.
struct TStoredDefs {
  std::map<TqorModul, TContextMenuDef> defaults, objects, filtered;
};

// Created on first use, because the definitions are stored during static initialisation, when a
// global of this file might not be constructed yet.
TStoredDefs& stored() {
  static TStoredDefs* all = _ModuleKeep(new TStoredDefs);
  return *all;
}

// Looks up with find, so asking for an unknown kind adds nothing to the store.
TContextMenuDef copyOf(const std::map<TqorModul, TContextMenuDef>& store, TqorModul kind) {
  const auto it = store.find(kind);
  return it == store.end() ? TContextMenuDef() : it->second;
}

}  // namespace

// The transform changes only the command and caption, not the key. AddDelete with Knoten therefore
// files the pair "Knoten löschen", LÖSCHEN-KNOTEN under the key Knoten, where the other actions on
// Knoten join it.
void TContextMenuDef::AddItem(const qorString& key, const qorString& caption, const Transform& transform) {
  bool known = false;
  for (const qorString& existing : keys)
    if (existing == key) known = true;
  if (!known || key == kMenuSeparator) keys.push_back(key);
  qorString command = key, text = caption;
  if (transform) transform(command, text);
  std::vector<qorStringPair>& list = entries[key];
  const qorStringPair pair(text, command);
  // The separator depends on this test: "-" enters the order many times but must keep a single
  // pair, since FillMenu writes out a key's whole list each time the key occurs.
  for (const qorStringPair& existing : list)
    if (existing == pair) return;
  list.push_back(pair);
}

void TContextMenuDef::AddAction(const qorString& name, const wchar_t* captionFormat, const wchar_t* commandFormat) {
  // The empty caption is a placeholder that the transform overwrites; the lambda may capture by
  // reference because AddItem calls it before returning and does not keep it.
  AddItem(name, qorString(), [&](qorString& command, qorString& caption) {
    caption.Format(captionFormat, name.GetWide());
    qorString upper = name;
    upper.MakeUpper();
    upper.Replace(L'_', L'-');
    command.Format(commandFormat, upper.GetWide());
  });
}

void TContextMenuDef::AddCreate(const qorString& name) { AddAction(name, L"%s erzeugen", L"ERZEUGEN-%s"); }
// The name stands in the middle of the command: Knoten/Anschluss-Knoten becomes
// ERZEUGEN-KNOTEN/ANSCHLUSS-KNOTENEINFÜGEN.
void TContextMenuDef::AddInsert(const qorString& name) { AddAction(name, L"%s einfügen", L"ERZEUGEN-%sEINFÜGEN"); }
void TContextMenuDef::AddDelete(const qorString& name) { AddAction(name, L"%s löschen", L"LÖSCHEN-%s"); }
void TContextMenuDef::AddMove(const qorString& name) { AddAction(name, L"%s verschieben", L"VERSCHIEBEN-%s"); }

// The cases here and in _BuildObjectMenuDef have to agree with kMenuKinds: a kind listed only
// there is stored with empty definitions, and one listed only here is never stored.
TContextMenuDef _BuildDefaultMenuDef(TqorModul kind) {
  switch (kind) {
    case 2: case 10: case 21: return build(kind, kNetworkDefault);
    case 3: case 4: case 20: return build(kind, kSewerDefault);
    case 13: return build(kind, kRiverDefault);
    default: return TContextMenuDef();
  }
}

TContextMenuDef _BuildObjectMenuDef(TqorModul kind) {
  switch (kind) {
    case 2: case 10: case 21: return build(kind, kNetworkObject);
    case 3: case 4: case 20: return build(kind, kSewerObject);
    case 13: return build(kind, kRiverObject);
    default: return TContextMenuDef();
  }
}

void _StoreContextMenuDefs() {
  TStoredDefs& defs = stored();
  for (int kind = 0; kind < kNoMenuKind; ++kind) {
    if (!_HasContextMenuKind(static_cast<TqorModul>(kind))) continue;
    defs.defaults[kind] = _BuildDefaultMenuDef(kind);
    defs.objects[kind] = _BuildObjectMenuDef(kind);
  }
}

TContextMenuDef _GetDefaultMenuDef(TqorModul kind) { return copyOf(stored().defaults, kind); }
TContextMenuDef _GetStoredObjectMenuDef(TqorModul kind) { return copyOf(stored().objects, kind); }
// Empty for every kind except the one filtered last, so an object menu has to be built after the
// filtering for its own kind.
TContextMenuDef _GetObjectMenuDef(TqorModul kind) { return copyOf(stored().filtered, kind); }

void _SetFilteredObjectMenuDef(const TContextMenuDef& definition) {
  std::map<TqorModul, TContextMenuDef>& filtered = stored().filtered;
  filtered.clear();
  filtered[definition.kind] = definition;
}

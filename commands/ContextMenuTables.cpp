/*
 * Fills the lookup tables for menu codes, names and kinds once, then has the menu definitions
 * built. A static object starts this while the kernel loads, and the query functions only read the
 * tables afterwards. An unknown kind or name gives an empty string or false and leaves the tables
 * unchanged.
 */
#include "commands/ContextMenuTables.h"

#include <map>
#include <set>
#include <vector>

#include "commands/ContextMenuDefs.h"
#include "foundation/qorModuleLifetime.h"

namespace {

struct TContextMenuTables {
  std::map<TqorModul, qorString> codes;
  // Keyed by the code, not by the kind, so finding a kind's name takes two steps: kind to code,
  // then code to name.
  std::map<qorString, qorString> names;
  std::set<TqorModul> menuKinds;
  std::map<TqorModul, std::set<TqorModul>> related;
  std::vector<qorString> specialStructures;
  std::vector<qorString> fittings;
  bool filled = false;
};

// Constructed at the first call, so it is ready whenever static initialisation first needs it.
TContextMenuTables& tables() {
  static TContextMenuTables* all = _ModuleKeep(new TContextMenuTables);
  return *all;
}

struct MenuCodeRow {
  TqorModul kind;
  const wchar_t* code;
  const wchar_t* name;  // null: the code has no name
};

const MenuCodeRow kMenuCodes[] = {
    {0, L"qor", nullptr},
    {1, L"MOD01", L"Kanaplanung 3D"},
    {2, L"MOD02", L"Leitungsplanung"},
    {3, L"MOD03", L"Kanalplanung"},
    {4, L"MOD04", L"Kanalkataster"},
    {5, L"MOD05", L"Sanierung"},
    {6, L"MOD06", L"Hydraulik"},
    {7, L"MOD07", L"Sonderbauwerke"},
    {8, L"MOD08", L"Profileditor"},
    {9, L"MOD09", L""},
    {10, L"MOD10", L"Leitungskataster"},
    {11, L"MOD11", L"Vudi"},
    {12, L"STANET", L"STANET"},
    {13, L"MOD13", L"Fließgewässer"},
    {14, L"WERT", L"Wertermittlung"},
    {15, L"MOD15", L"Leitungskataster-Viewer"},
    {16, L"MOD16", L"Kanalkataster-Viewer"},
    {17, L"MOD17", L""},
    {18, L"ZusatzProg", L"Zusatzprogramme"},
    {19, L"Tool", L"Tools"},
    {20, L"MOD20", L"Kanalbestandserfassung"},
    {21, L"MOD21", L"Leitungsbestandserfassung"},
    {22, L"GeoTrans", L"Transformation"},
    {23, L"Mod23", L"ALKIS"},
    {24, L"SQLDb", L"SQL-Datenbank"},
    {25, L"Mod25", L"ALKIS-Viewer"},
    {26, L"MOD26", L"Grundplan"},
    {27, L"LCRS", L"Local CRS"},
};

// A kind belongs here only if the table switches in ContextMenuDefs.cpp have a case for it.
const TqorModul kMenuKinds[] = {2, 3, 4, 10, 13, 20, 21};

struct RelatedRow {
  TqorModul elementKind;
  std::vector<TqorModul> menuKinds;
};

// The rows hold vectors and are therefore constructed at run time, in the order of definition
// within this file. The table has to stay above contextMenuTablesLoad, whose constructor reads it.
const RelatedRow kRelatedKinds[] = {
    {2, {2, 10, 15, 21}}, {3, {3, 4, 16, 20}}, {4, {4, 16}}, {10, {10, 15}}, {13, {13}},
    {15, {15}},           {16, {16}},          {20, {20}},  {21, {21}},
};

// Compared as whole strings, so a name has to arrive in exactly this spelling, with ae rather than
// an umlaut in Klaeranlage.
const wchar_t* const kSpecialStructureNames[] = {
    L"Speichereinrichtung", L"Trennanlage", L"Klaeranlage", L"Einleitungsstelle", L"Zulaufbauwerk", L"Versickerungsanlage",
    L"Pumpenbauwerk",       L"Wehr",        L"Drossel-Dueker", L"Schieber",        L"Rechen",        L"Sieb",
};

const wchar_t* const kFittingNames[] = {
    L"Absperrarmatur",     L"Zaehler",   L"Hydrant",     L"Rohrverbindung",
    L"Laengenausgleicher", L"Rohrbruch", L"Einbauteil",  L"Druckminderer",
};

bool listHolds(const std::vector<qorString>& list, const qorString& name) {
  for (const qorString& entry : list)
    if (entry == name) return true;
  return false;
}

// The kernel's static initialisation: before the host sends any message.
const struct TContextMenuTablesLoad {
  TContextMenuTablesLoad() { _InitContextMenuTables(); }
} contextMenuTablesLoad;

}  // namespace

void _InitContextMenuTables() {
  TContextMenuTables& t = tables();
  // A second run would append every name to the two vectors again.
  if (t.filled) return;
  t.filled = true;
  for (const MenuCodeRow& row : kMenuCodes) {
    t.codes[row.kind] = row.code;
    if (row.name) t.names[row.code] = row.name;
  }
  t.menuKinds.insert(std::begin(kMenuKinds), std::end(kMenuKinds));
  for (const RelatedRow& row : kRelatedKinds) t.related[row.elementKind].insert(row.menuKinds.begin(), row.menuKinds.end());
  for (const wchar_t* name : kSpecialStructureNames) t.specialStructures.emplace_back(name);
  for (const wchar_t* name : kFittingNames) t.fittings.emplace_back(name);
  // Has to come after menuKinds is filled: the storing asks _HasContextMenuKind for each kind and
  // would otherwise store nothing.
  _StoreContextMenuDefs();
}

qorString _GetMenuCode(TqorModul kind) {
  const auto& codes = tables().codes;
  const auto it = codes.find(kind);
  return it == codes.end() ? qorString() : it->second;
}

qorString _GetMenuName(const qorString& code) {
  const auto& names = tables().names;
  const auto it = names.find(code);
  return it == names.end() ? qorString() : it->second;
}

// Kind 2 gives "qor-Leitungsplanung". Without a name the code takes its place, so kind 0 gives
// "qor-qor". Default menus are registered with the host under this text.
qorString _GetMenuTitle(TqorModul kind) {
  const qorString code = _GetMenuCode(kind);
  qorString name = _GetMenuName(code);
  if (name.IsEmpty()) name = code;
  qorString title;
  title.Format(L"%s-%s", L"qor", name.GetWide());
  return title;
}

bool _HasContextMenuKind(TqorModul kind) { return tables().menuKinds.count(kind) != 0; }

// The relation has a direction: element kind 3 accepts menu kind 4, but element kind 4 does not
// accept menu kind 3. An element kind without a row is related to nothing, not even to itself.
bool _IsRelatedMenuKind(TqorModul elementKind, TqorModul menuKind) {
  const auto& related = tables().related;
  const auto it = related.find(elementKind);
  return it != related.end() && it->second.count(menuKind) != 0;
}

bool _IsSpecialStructureName(const qorString& name) { return listHolds(tables().specialStructures, name); }
bool _IsFittingName(const qorString& name) { return listHolds(tables().fittings, name); }

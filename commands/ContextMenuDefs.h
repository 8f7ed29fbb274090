// The definitions of the modules' context menus: which entries (caption and
// command) a menu shows and in which order, gathered under keys. A key is a
// command of its own or the name of an element kind whose actions (create,
// insert, delete, move) stand together; "-" is a separator. Every menu kind
// has a default definition (nothing selected) and an object definition, built
// once while the kernel loads; the object definition is reduced to the
// selection before a menu is built from it.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"
#include "foundation/qorStringPair.h"

// The kind of a definition or key collection that belongs to no module.
inline constexpr TqorModul kNoMenuKind = 28;
inline constexpr const wchar_t* kMenuSeparator = L"-";

struct TContextMenuDef {
  // Rewrites the command and the caption of an entry being added.
  using Transform = std::function<void(qorString& command, qorString& caption)>;

  TqorModul kind = kNoMenuKind;
  // The order of the keys shown; "-" may occur often, every other key once.
  std::vector<qorString> keys;
  // Per key its (caption, command) pairs. Keys missing from the order are not
  // shown.
  std::map<qorString, std::vector<qorStringPair>> entries;

  // A key not yet in the order (and every "-") is appended; the pair (caption,
  // command = the key, both through the transform) joins the key's list
  // unless the list holds an equal pair.
  void AddItem(const qorString& key, const qorString& caption, const Transform& transform = {});
  // The entry of an action on an element kind: the caption format filled with
  // the name, the command format with the name upper-cased and "_" made "-".
  void AddAction(const qorString& name, const wchar_t* captionFormat, const wchar_t* commandFormat);
  void AddCreate(const qorString& name);
  void AddInsert(const qorString& name);
  void AddDelete(const qorString& name);
  void AddMove(const qorString& name);
  void AddSeparator() { AddItem(kMenuSeparator, kMenuSeparator); }
};

// The definitions of a kind from their tables, kind set; empty for a kind
// without context menus.
TContextMenuDef _BuildDefaultMenuDef(TqorModul kind);
TContextMenuDef _BuildObjectMenuDef(TqorModul kind);
// Builds and stores the definitions of every menu kind (the table
// initialisation calls it).
void _StoreContextMenuDefs();
// Copies of the stored definitions; empty ones for a kind without.
TContextMenuDef _GetDefaultMenuDef(TqorModul kind);
// The whole object definition, before any selection reduces it.
TContextMenuDef _GetStoredObjectMenuDef(TqorModul kind);
// The object definition the last selection filtering stored for the kind.
TContextMenuDef _GetObjectMenuDef(TqorModul kind);
// Replaces the filtered-definition store by the one definition.
void _SetFilteredObjectMenuDef(const TContextMenuDef& definition);

// The fixed tables behind the modules' context menus, keyed by module kind:
// menu code and name, the title of a module's entries, the kinds that have
// context menus, the kinds whose object menus offer the elements of a kind,
// and the element kind names of special structures and fittings. Filled once
// while the kernel loads, read-only afterwards.
#pragma once

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"

// Fills the tables, then builds the stored menu definitions; a second call
// changes nothing.
void _InitContextMenuTables();

// Empty for a kind without menu code.
qorString _GetMenuCode(TqorModul kind);
// By the exact code; empty for a code without name.
qorString _GetMenuName(const qorString& code);
// "qor-" and the kind's menu name, or its code when the name is empty.
qorString _GetMenuTitle(TqorModul kind);
// Only the kinds 2, 3, 4, 10, 13, 20 and 21 get context menus.
bool _HasContextMenuKind(TqorModul kind);
// Whether the object menus of the menu kind offer elements of the element's
// module kind.
bool _IsRelatedMenuKind(TqorModul elementKind, TqorModul menuKind);
// Exact membership in the names of special structures (module 7) and of
// fittings (module 2).
bool _IsSpecialStructureName(const qorString& name);
bool _IsFittingName(const qorString& name);

// The names under which the host's ribbon and the menu groups know a module's
// interface elements (module number and part number), the ribbon bridge's
// handles of ribbon tabs, and the program-wide table of main-menu handles that
// modules hold. A main-menu handle is a small number (1 .. 9998) given to a
// qualified menu name ("<menu group>.<menu>") once; the host is asked by name
// whenever the menu is shown or hidden.
#pragma once

#include <cstdint>
#include <map>

#include "records/InterfaceRecords.h"
#include "foundation/qorString.h"

enum TUiElementKind : int { kUiRibbon = 0, kUiMenu = 1, kUiPrefix = 2 };

// The module's UI name ("Kanalplanung"; else its long name without the
// product's), with "-" and the part's name for a part that has one; ribbon
// and menu give the same text. The prefix kind gives the module's code and
// "-", with "_" and the part's short code between them for a part that has
// one ("Mod3_LSE-"); any other kind the empty text. Modules and parts are
// looked up by their low byte.
qorString _GetUiName(int kind, int module, int part);

// The ribbon bridge's handle of the module part's element, or of the named
// one; false and 0 for an empty name (the bridge is not asked) or one the
// host's ribbon does not have.
bool _GetRibbonHandle(int module, int part, std::uint64_t& ribbon);
bool _GetRibbonHandleByName(const qorString& name, std::uint64_t& ribbon);

// "<menu group of the module>.<UI name>", then as _GetMainMenuHandleByName.
bool _GetMainMenuHandle(int module, int part, TMenuHandle& menu);
// The handle given to an equal name before (without case), else a new one.
// False and null for an empty name, a name holding a character below 0x20
// (it goes into a host menu command) and when the numbers are used up.
bool _GetMainMenuHandleByName(const qorString& name, TMenuHandle& menu);
// "P99=+<name>" to show, "G<name>=-" to hide; nothing for a handle the table
// does not hold.
void _SetMainMenuVisible(TMenuHandle menu, bool visible);
// There are no toolboxes: false and 0.
bool _GetToolboxByName(const qorString& name, std::uint64_t& toolbox);

// The handles given, in ascending order, and the first value tried for a new
// name; entries stay while the kernel is loaded.
struct TMainMenuTable {
  static constexpr std::uint64_t kLimit = 9999;  // never handed out
  std::map<std::uint64_t, qorString> names;
  std::uint64_t nextMainMenuHandle = 1;
};
TMainMenuTable& MainMenuTable();

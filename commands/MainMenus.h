// The names under which the host shows a module's ribbon tab and main menu,
// and the program-wide table of main-menu handles that modules hold. A menu
// handle is a small number (1 .. 9998) given to a menu name once; the host is
// asked by name whenever a menu is shown or hidden.
//
// Only the module's own element is named: the tables of a module's sub
// elements are not filled, so every sub id names the module's element.
#pragma once

#include <cstdint>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"

enum TModulUiElement : int { kUiRibbon = 0, kUiMenu = 1 };

// The module's name without the product's name; empty for a kind without one.
qorString _GetModulUiName(TModulUiElement element, TqorModul kind, std::int32_t subId);

// The ribbon bridge's handle of the module's tab or of the named element;
// false and 0 for an empty name or one the host's ribbon does not have.
bool _GetModulRibbon(TqorModul kind, std::int32_t subId, std::uint64_t& ribbon);
bool _GetRibbonByName(const qorString& name, std::uint64_t& ribbon);

// "qor<code>.<menu name>" of the module, then as _GetMainMenuByName.
bool _GetModulMainMenu(TqorModul kind, std::int32_t subId, std::intptr_t& menu);
// The handle given to an equal name before (without case), else the next free
// one. False and 0 for an empty name, a name with control characters (it goes
// into a host menu command) and when the numbers are used up.
bool _GetMainMenuByName(const qorString& name, std::intptr_t& menu);
// "P99=+<name>" to show, "G<name>=-" to hide; nothing for a handle that was
// never given.
void _SetMainMenuVisible(std::intptr_t menu, bool visible);
// The host's toolbox is not used: false and 0.
bool _GetToolboxByName(const qorString& name, std::uint64_t& toolbox);

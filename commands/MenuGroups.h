// The menu groups of the module kinds in the host: each kind's group is named
// "qor" + its module code and comes from the kind's menu file ("qor" + code +
// "_C" or "qor" + code, ".cuix" before ".cui"), looked for in the user's menu
// folder and then in the installation's shared files. Whether a group is
// loaded is asked of the host every time; nothing is stored here.
//
// This is the host side only: the user's working copies of the shipped files
// and the ribbon kept invisible meanwhile are not kept yet.
#pragma once

#include "foundation/qorString.h"

// True when the group is loaded afterwards; a group loaded already is left as
// it is, one loaded here gets every pop-up menu into the menu bar (false when
// one cannot be inserted).
bool _LoadModulMenuGroup(int kind);
// True when the host unloaded the group.
bool _UnloadModulMenuGroup(int kind);
// A kind without a menu file counts as not loaded.
bool _IsModulMenuGroupLoaded(int kind);

bool _LoadMenuGroup(const qorString& groupName);
bool _UnloadMenuGroup(const qorString& groupName);
bool _IsMenuGroupLoaded(const qorString& groupName);
// The path without extension + ".cuix", else + ".cui", when that file exists;
// empty otherwise.
bool _FindCuiFile(const qorString& path, qorString& file);

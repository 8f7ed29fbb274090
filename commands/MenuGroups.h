// The menu groups of the module kinds in the host: each kind's group is named
// "qor" + its module code and comes from the kind's menu file ("qor" + code +
// "_C" or "qor" + code, ".cuix" before ".cui"). The user keeps a working copy
// of each shipped file in the menu folder below the host's "LOCALROOTPREFIX";
// the copy is made on first use and refreshed when the shipped file is newer.
// Whether a group is loaded is asked of the host every time; nothing is
// stored here. Every operation initialises COM for itself and releases what
// it took before uninitialising it.
#pragma once

#include "foundation/qorString.h"
#include "platform/com/Com.h"
#include "platform/com/HostApplication.h"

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

// The first loaded group whose name equals the given one without regard to
// case; false and no group otherwise.
bool _FindMenuGroup(com::IAcadMenuGroups* groups, const qorString& name, com::ComPtr<com::IAcadMenuGroup>& group);

// The menu file of the base name to load: the user's copy (refreshed first),
// else the shipped file, copied into the user's folder when it can be. False
// when there is none.
bool qor_GetExistCuiFile(const qorString& baseName, qorString& file);
// Replaces the user's copy by the shipped file when that is strictly newer;
// the copy's path follows a change of extension. Always true.
bool qor_UpdateCuiFile(const qorString& baseName, qorString& file);
// Copies source + file name to target + file name; false for an empty
// argument, a missing source and, unless overwrite, an existing target.
bool _CopyCuiFile(const qorString& fileName, const qorString& source, const qorString& target, bool overwrite);
// The path without extension + ".cuix", else + ".cui", when that file exists;
// empty and false otherwise.
bool _FindCuiFile(const qorString& path, qorString& file);

// The host's menu command string, which shows and hides the pop-up menus of
// loaded menu groups in the menu bar (platform/com, HostApplication.h).
#pragma once

#include <string>
#include <vector>

namespace acad {

// "P<n>=+<group>.<menu>" puts the group's pop-up menu into the menu bar at
// position n (from 1; beyond the end appends); "G<group>.<menu>=-" takes it
// out. Group and menu names compare without case. RTNORM, or RTERROR for
// any other text, a group or menu that is not loaded, a menu that is in the
// bar already (P) or not in it (G).
int acedMenuCmd(const wchar_t* command);

// Every text given to acedMenuCmd since the last clear, in order (tests).
std::vector<std::wstring>& acadMenuCommands();

// The lines the directive menubar prints: per menu "<position> <group>.<menu>".
std::vector<std::wstring> acadDescribeMenuBar();

}  // namespace acad

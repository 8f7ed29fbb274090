// cadhost's directives of the host's menus: the right-click menus and their
// picks, the stand-in's sample context, the menu bar, the ribbon and the
// property palette.
#pragma once

namespace cadhost {

class ScriptRunner;
void addMenuCommands(ScriptRunner& runner);

}  // namespace cadhost

// cadhost's directives of the editor's input: the aperture, the pick-first
// set, the last drag's drawing and a module's modal dialog.
#pragma once

namespace cadhost {

class ScriptRunner;
void addInputCommands(ScriptRunner& runner);

}  // namespace cadhost

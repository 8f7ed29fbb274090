// cadhost's drawing directives: new, open <file>, save [file].
#pragma once

namespace cadhost {

class ScriptRunner;
void addDrawingCommands(ScriptRunner& runner);

}  // namespace cadhost

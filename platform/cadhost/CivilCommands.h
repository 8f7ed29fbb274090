// cadhost's directive "civil": Civil 3D on and off, content of the current
// drawing, failures of automation members, and the listings.
#pragma once

namespace cadhost {

class ScriptRunner;
void addCivilCommands(ScriptRunner& runner);

}  // namespace cadhost

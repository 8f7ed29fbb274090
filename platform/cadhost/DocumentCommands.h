// cadhost's document directives (new, open, save, close, activate, documents),
// scripted answers (answer) and the fallback that runs host commands by name.
#pragma once

namespace cadhost {

class ScriptRunner;
void addDocumentCommands(ScriptRunner& runner);

}  // namespace cadhost

// cadhost's document directives (new, open, save, close, activate, documents),
// scripted answers (answer) and the fallback that runs host commands by name.
#pragma once

namespace cadhost {

class ScriptRunner;
void addDocumentCommands(ScriptRunner& runner);
// The host quits: each changed drawing asks whether to save it, the last
// opened first, then every drawing closes. False when a drawing could not be
// saved, or in strict mode when a question was left unanswered (after a run
// that failed, not: it stopped before its answers).
bool closeDocuments(ScriptRunner& runner, bool runSucceeded);

}  // namespace cadhost

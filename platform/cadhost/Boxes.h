// What the host shows besides the command line, printed on it: message
// boxes with their buttons and answer, the progress meter and the status
// bar's pane texts ("status on|off").
#pragma once

namespace cadhost {

class ScriptRunner;
void addBoxes(ScriptRunner& runner);

}  // namespace cadhost

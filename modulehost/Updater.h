// The updater and the support programs: started as processes of their own,
// never waited for.
#pragma once

#include "foundation/qorString.h"

// Starts the command line as a new process; a failure is reported with the
// system's text. Always 0.
int _runProgram(qorString commandLine);

// The updater of the installation ("updates/" below the installation folder)
// with "/configure", "/checknow" or "/silent". The first two say when it is
// missing; the silent check at every module start says nothing.
void _UpdaterConfigure();
void _UpdaterCheckNow();
void _UpdaterSilent();

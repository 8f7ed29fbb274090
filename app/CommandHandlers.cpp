// The built-in commands whose work is not built yet: registered with the host
// and answered, so that the command set is whole from the first start. Each
// moves to the file of its work when that comes.
#include "app/CommandHandlers.h"

void cmdCloseModel() {}

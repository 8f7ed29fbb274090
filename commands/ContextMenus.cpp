#include "commands/ContextMenus.h"

// No module menu is registered with the host yet, so there is nothing to enable
// or disable.
void _UpdateContextMenus(acad::AcApDocument*) {}

// The modules' ribbon tabs as the kernel reaches them. Until the ribbon bridge
// exists no module has a tab: there is none to find and none to activate.
#pragma once

#include <cstdint>

#include "foundation/qorModulCodes.h"

// True when the module's tab exists; the handle is written then.
bool ApplGetRibbon(TqorModul kind, std::int32_t subId, std::int64_t& ribbon);
// False for 0.
bool ApplIsRibbonActive(std::int64_t ribbon);
// Nothing for 0.
void ApplSetRibbonActive(std::int64_t ribbon);

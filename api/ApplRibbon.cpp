#include "api/ApplRibbon.h"

bool ApplGetRibbon(TqorModul, std::int32_t, std::int64_t&) { return false; }

bool ApplIsRibbonActive(std::int64_t) { return false; }

void ApplSetRibbonActive(std::int64_t) {}

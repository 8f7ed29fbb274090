// Names of the main menus and ribbons of application modules where they differ from
// the module's display name: a menu name for five module kinds, and a display name
// and a short code for each working view (0 is no view).
#pragma once

#include <cstdint>
#include <map>

#include "foundation/qorModulCodes.h"
#include "foundation/qorString.h"

extern const std::map<TqorModul, qorString> cModulMenuNames;
extern const std::map<std::uint8_t, qorString> cViewNames;
extern const std::map<std::uint8_t, qorString> cViewCodes;

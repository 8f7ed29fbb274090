// The module kinds and the texts that name each module: its code, display name,
// command group, fixed command names and help file.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"

// The module kind; only the low 8 bits of a wider value count, and kinds beyond
// 27 behave like the kernel (0).
using TqorModul = std::uint8_t;

inline constexpr TqorModul kModulHost = 0;
inline constexpr TqorModul kModulTool = 19;
inline constexpr TqorModul kModulGeoTrans = 22;
inline constexpr TqorModul kModulLCrs = 27;
inline constexpr int kModulCount = 28;  // kinds 0..27

// The code ("Host", "Mod01", "SQLDB" ...); with the prefix flag "qor" in front.
qorString _GetModulCode(TqorModul kind, bool prefix);
// The display name; with the product flag kinds 1..26 get "Brennik " in front.
qorString _GetModulLongName(TqorModul kind, bool product);
// The kind whose prefixed code is the text (case-sensitive); "", "Kernel" and
// "qorHost" give 0, an unknown text 19.
TqorModul _GetModulIdFromCode(const qorString& code);
qorString _GetModulCmdGroup(TqorModul kind);
qorString _GetModulStartName(TqorModul kind);
qorString _GetModulStopName(TqorModul kind);
qorString _GetModulEventStartName(TqorModul kind);
qorString _GetModulEventStopName(TqorModul kind);
qorString _GetModulHelpFileName(TqorModul kind);

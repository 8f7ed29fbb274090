// Developer diagnostics, active on the developer machine only: a stopwatch and
// the profiling of named functions (calls, time, peak growth of memory in use).
#pragma once

#include <cstdint>

#include "foundation/qorString.h"

// Milliseconds since the mark (second, minute and milliseconds of the UTC time;
// the hour is not used), as an unsigned 32-bit value; the start flag sets the mark
// and gives 0. With the developer-only flag on another machine: 0, mark unchanged.
std::uint32_t _StopWatch(bool start, std::uint32_t& mark, bool developerOnly);
std::uint32_t _StopWatchSeconds(bool start, std::uint32_t& mark, bool developerOnly);

void _FunctionProfileEnter(const qorString& name);
void _FunctionProfileLeave(const qorString& name);
// Prints the profile on the command line, then resets it.
void _FunctionProfileOut();
void _FunctionProfileReset();
// Bytes of the process's address space in use.
std::uint64_t _GetUsedVirtualMemory();
// The prefix, then "h Stunden", "m Minuten", "ss,mmm Sekunden" for the parts
// that are not 0, joined by ", ".
qorString _FormatDuration(const qorString& prefix, std::uint32_t milliseconds);

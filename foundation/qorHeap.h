// Heap trimming every so many units of heavy work, and the Windows version that
// trimming needs (6.3 or later). Process-wide state, used from the main thread.
#pragma once

#include <cstdint>

#include "foundation/qorString.h"

// Sets the period to n and lowers the countdown to n when it is greater:
// _HeapOptimizeEnter(1) followed by _HeapOptimizeLeave(1) trims at once.
void _HeapOptimizeEnter(std::uint32_t n);
// Counts k units of work; when the countdown reaches exactly 0 it restarts at
// the period and the heaps are trimmed.
void _HeapOptimizeLeave(std::uint32_t k);

// The Windows version the registry states, packed as major * 2^24 + (minor mod
// 256) * 2^16, or 0 when it cannot be determined; the numbers are -1 each when
// the version text is empty.
std::uint32_t _GetWindowsVersion(int& major, int& minor);
// The same from a version text such as "6.3" or "10".
std::uint32_t _PackWindowsVersion(const qorString& text, int& major, int& minor);

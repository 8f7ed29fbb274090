// Heap information: the request to give idle heap memory back to the system.
#pragma once

#include <cstddef>

#include "platform/win/Types.h"

namespace win {

enum HEAP_INFORMATION_CLASS {
  HeapCompatibilityInformation = 0,
  HeapEnableTerminationOnCorruption = 1,
  HeapOptimizeResources = 3,
};

inline constexpr DWORD HEAP_OPTIMIZE_RESOURCES_CURRENT_VERSION = 1;

struct HEAP_OPTIMIZE_RESOURCES_INFORMATION {
  DWORD Version = HEAP_OPTIMIZE_RESOURCES_CURRENT_VERSION;
  DWORD Flags = 0;
};

// HeapOptimizeResources for all heaps (heap null) with the current structure
// returns the process's free heap memory to the system (malloc_trim) and
// succeeds; every other request fails.
BOOL HeapSetInformation(HANDLE heap, HEAP_INFORMATION_CLASS information, void* data, std::size_t length);

// For tests: how many optimisation requests have succeeded.
class HeapRecord {
 public:
  static unsigned optimizations();
};

}  // namespace win

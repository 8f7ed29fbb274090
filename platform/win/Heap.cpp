#include "platform/win/Heap.h"

#include <malloc.h>

namespace win {
namespace {
unsigned optimizationCount = 0;
}

BOOL HeapSetInformation(HANDLE heap, HEAP_INFORMATION_CLASS information, void* data, std::size_t length) {
  if (heap || information != HeapOptimizeResources || !data || length != sizeof(HEAP_OPTIMIZE_RESOURCES_INFORMATION))
    return FALSE;
  if (static_cast<const HEAP_OPTIMIZE_RESOURCES_INFORMATION*>(data)->Version != HEAP_OPTIMIZE_RESOURCES_CURRENT_VERSION)
    return FALSE;
  malloc_trim(0);
  ++optimizationCount;
  return TRUE;
}

unsigned HeapRecord::optimizations() { return optimizationCount; }

}  // namespace win

// The host's heap: buffers the kernel hands out are allocated here and freed by
// their receiver through the same functions.
#pragma once

#include <cstddef>

namespace acad {

// Null for a size of 0 or when memory is exhausted.
void* acad_malloc(size_t size);
// Null is allowed.
void acad_free(void* block);
// The size asked for when the block was allocated; 0 for null.
size_t acad_msize(const void* block);

}  // namespace acad

// The host's heap: memory the host frees, or hands out, comes from here.
#pragma once

#include <cstddef>

namespace acad {

void* acad_malloc(std::size_t size);
void acad_free(void* block);
// The usable size of a block of this heap.
std::size_t acad_msize(void* block);

}  // namespace acad

#include "platform/acad/AcadHeap.h"

#include <malloc.h>

#include <cstdlib>

namespace acad {

void* acad_malloc(std::size_t size) { return std::malloc(size); }
void acad_free(void* block) { std::free(block); }
std::size_t acad_msize(void* block) { return block ? malloc_usable_size(block) : 0; }

}  // namespace acad

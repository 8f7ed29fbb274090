#include "platform/acad/HostHeap.h"

#include <cstdlib>
#include <cstring>

namespace acad {

namespace {
// Each block carries its size in front, aligned as malloc aligns.
constexpr size_t kHeader = alignof(std::max_align_t);
}  // namespace

void* acad_malloc(size_t size) {
  if (size == 0 || size > static_cast<size_t>(-1) - kHeader) return nullptr;
  auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!raw) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  return raw + kHeader;
}

void acad_free(void* block) {
  if (block) std::free(static_cast<unsigned char*>(block) - kHeader);
}

size_t acad_msize(const void* block) {
  if (!block) return 0;
  size_t size;
  std::memcpy(&size, static_cast<const unsigned char*>(block) - kHeader, sizeof size);
  return size;
}

}  // namespace acad

// Records of the exported interface that modules and the kernel share byte for
// byte; the interface check compares their sizes.
#pragma once

#include <cstddef>

#include "foundation/qorShortString.h"

struct TCADVec2 {
  double x;
  double y;
};

inline constexpr std::size_t kCADVec2Size = 16;
static_assert(sizeof(TCADVec2) == kCADVec2Size);
static_assert(offsetof(TCADVec2, x) == 0 && offsetof(TCADVec2, y) == 8);

// The fixed vocabulary of NTv2 grid-shift files for the reader and the writer: the
// library's grid constants, and the size of one record that their header sizes
// are made of.
#pragma once

#include "foundation/CrsGridConst.h"

namespace CRS {

struct NTv2Constants : GridConst {
  static constexpr int C_RECORD_SIZE = 16;
};

}  // namespace CRS

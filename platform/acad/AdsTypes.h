// The value types of the host's editor calls: points as three doubles and the
// names of entities and selection sets as two 64-bit words.
#pragma once

#include <cstdint>

namespace acad {

using ads_real = double;
using ads_point = double[3];
using ads_name = int64_t[2];

}  // namespace acad

// Visibility of the coordinate class library. The kernel hides its symbols by
// default; the classes and functions of namespace CRS, CrsMath and MapMath that
// application modules use are exported from qorApp_64.arx on purpose. The macro
// lives here, at the bottom, because part of that library's vocabulary (the grid
// constants, the exchange names) is foundation code.
#pragma once

#define CRS_EXPORT __attribute__((visibility("default")))

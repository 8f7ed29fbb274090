/* Layout checks of the interface records that hold for C as for C++: a module
 * compiled by a C compiler whose layout differs from the kernel's fails to
 * compile instead of failing the interface check at run time (or passing it
 * with fields in other places). */
#pragma once

#include <stddef.h>

#ifdef __cplusplus
#define QOR_LAYOUT_CHECK(condition) static_assert(condition, #condition)
/* A byte size the interface fixes, as a constant of both languages. */
#define QOR_LAYOUT_SIZE(name, value) inline constexpr size_t name = value
#else
#define QOR_LAYOUT_CHECK(condition) _Static_assert(condition, #condition)
#define QOR_LAYOUT_SIZE(name, value) enum { name = value }
#endif

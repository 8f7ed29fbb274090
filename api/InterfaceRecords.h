/* Records, handles and sizes of the exported kernel interface, shared byte for
 * byte by the kernel and the application modules. Plain C, so that modules in
 * any language that speaks C can use it; the kernel's interface check compares
 * the same sizes (kShortStringSize, kColorSize ...). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "foundation/qorShortString.h"
#ifndef __cplusplus
#include <stdbool.h>
#endif

/* The exported functions: C linkage, visible from the kernel's library. */
#ifdef __cplusplus
#define QOR_INTERFACE extern "C" __attribute__((visibility("default")))
#else
#define QOR_INTERFACE extern
#endif

/* Packed RGB, red in the low byte (0x00BBGGRR). */
typedef uint32_t TColor;

typedef struct TCADVec2 {
  double x;
  double y;
} TCADVec2;

typedef struct TGUID {
  uint32_t Data1;
  uint16_t Data2, Data3;
  uint8_t Data4[8];
} TGUID;

/* Handles. A model is one module (or the kernel) in one drawing; command and
 * event handles are kernel records, looked up among the live ones on every
 * call and freed only through their export. */
typedef void* ModelHandle;
typedef struct TCommand* TCommandHandle;
typedef struct TEvent* TEventProcHandle;

#ifdef __cplusplus
inline constexpr size_t kColorSize = 4;
inline constexpr size_t kCADVec2Size = 16;
inline constexpr size_t kGUIDSize = 16;
static_assert(sizeof(TColor) == kColorSize);
static_assert(sizeof(TCADVec2) == kCADVec2Size);
static_assert(offsetof(TCADVec2, x) == 0 && offsetof(TCADVec2, y) == 8);
static_assert(sizeof(TGUID) == kGUIDSize);
static_assert(offsetof(TGUID, Data2) == 4 && offsetof(TGUID, Data3) == 6 && offsetof(TGUID, Data4) == 8);
#endif

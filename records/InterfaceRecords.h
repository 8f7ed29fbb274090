/* Records, handles and sizes of the exported kernel interface, shared byte for
 * byte by the kernel and the application modules. Plain C, so that modules in
 * any language that speaks C can use it; the kernel's interface check compares
 * the same sizes (kShortStringSize, kColorSize ...). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "records/TextParamsRecord.h"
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

/* A point or a vector in space. */
typedef struct TCADVec3 {
  double x;
  double y;
  double z;
} TCADVec3;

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
/* A 4x4 transformation matrix of the kernel, made by TransMatCreate and
 * freed by TransMatFree. */
typedef struct TTransMat* TTransMatHandle;
/* A module menu item; a main menu of the host is a small number (1 .. 9998)
 * carried in the pointer. */
typedef struct TMenu* TMenuHandle;

/* A set of object kinds: bit n stands for kind n. */
typedef uint32_t TCADObjKindSet;

#ifdef __cplusplus
inline constexpr size_t kObjKindSetSize = 4;
static_assert(sizeof(TCADObjKindSet) == kObjKindSetSize);
inline constexpr size_t kColorSize = 4;
inline constexpr size_t kCADVec2Size = 16;
inline constexpr size_t kCADVec3Size = 24;
inline constexpr size_t kGUIDSize = 16;
static_assert(sizeof(TColor) == kColorSize);
static_assert(sizeof(TCADVec2) == kCADVec2Size);
static_assert(offsetof(TCADVec2, x) == 0 && offsetof(TCADVec2, y) == 8);
static_assert(sizeof(TCADVec3) == kCADVec3Size);
static_assert(offsetof(TCADVec3, x) == 0 && offsetof(TCADVec3, y) == 8 && offsetof(TCADVec3, z) == 16);
static_assert(sizeof(TGUID) == kGUIDSize);
static_assert(offsetof(TGUID, Data2) == 4 && offsetof(TGUID, Data3) == 6 && offsetof(TGUID, Data4) == 8);
#endif

/* Handles a module holds and hands back. They are addresses of kernel records
 * that the kernel finds in its own lists before it uses them; a module never
 * reads through them. */
typedef void* TLineStyleHandle;
typedef void* TLayerHandle;

/* The common parameters of a drawing element. Colour -1 and a line width of
 * exactly -1.0 mean "by block" when applied; a null layer means layer "0".
 * The reserved flags are carried for the modules and mean nothing here. */
typedef struct TObjectParams {
  int32_t Order;
  bool Visible;
  int32_t Color;
  TLineStyleHandle LineStyle;
  TLayerHandle Layer;
  bool OrderByLayer;
  bool Reserved1;
  bool ColorByLayer;
  bool LineWidthByLayer;
  bool LineStyleByLayer;
  bool Scaleable;
  bool Reserved2;
  double LineWidth;
  bool Reserved3;
} TObjectParams;

/* All properties of one layer. Grayed and Scaleable are read as false for
 * every layer; the reserved bytes are zero when the kernel fills the record. */
typedef struct TLayerData {
  bool Visible;
  bool Pickable;
  bool Grayed;
  bool ReadOnly;
  bool Scaleable;
  uint8_t Reserved[3];
  TColor Color;
  int32_t Order;
  double LineWidth;
  TLineStyleHandle LineStyle;
  TLayerHandle Parent;
} TLayerData;

#ifdef __cplusplus
inline constexpr size_t kObjectParamsSize = 56;
static_assert(sizeof(TObjectParams) == kObjectParamsSize);
static_assert(offsetof(TObjectParams, Order) == 0);
static_assert(offsetof(TObjectParams, Visible) == 4);
static_assert(offsetof(TObjectParams, Color) == 8);
static_assert(offsetof(TObjectParams, LineStyle) == 16);
static_assert(offsetof(TObjectParams, Layer) == 24);
static_assert(offsetof(TObjectParams, OrderByLayer) == 32);
static_assert(offsetof(TObjectParams, Reserved1) == 33);
static_assert(offsetof(TObjectParams, ColorByLayer) == 34);
static_assert(offsetof(TObjectParams, LineWidthByLayer) == 35);
static_assert(offsetof(TObjectParams, LineStyleByLayer) == 36);
static_assert(offsetof(TObjectParams, Scaleable) == 37);
static_assert(offsetof(TObjectParams, Reserved2) == 38);
static_assert(offsetof(TObjectParams, LineWidth) == 40);
static_assert(offsetof(TObjectParams, Reserved3) == 48);

inline constexpr size_t kLayerDataSize = 40;
static_assert(sizeof(TLayerData) == kLayerDataSize);
static_assert(offsetof(TLayerData, Visible) == 0);
static_assert(offsetof(TLayerData, Pickable) == 1);
static_assert(offsetof(TLayerData, Grayed) == 2);
static_assert(offsetof(TLayerData, ReadOnly) == 3);
static_assert(offsetof(TLayerData, Scaleable) == 4);
static_assert(offsetof(TLayerData, Reserved) == 5);
static_assert(offsetof(TLayerData, Color) == 8);
static_assert(offsetof(TLayerData, Order) == 12);
static_assert(offsetof(TLayerData, LineWidth) == 16);
static_assert(offsetof(TLayerData, LineStyle) == 24);
static_assert(offsetof(TLayerData, Parent) == 32);
#endif


/* A terrain point along a polyline: its position, the distance along the
 * polyline divided by the polyline's length (0 to 1), and two flags the kernel
 * sets to 1 for every point it produces. */
typedef struct TDGMPoint {
  double x;
  double y;
  double z;
  double Position;
  uint8_t Flag1;
  uint8_t Flag2;
  uint8_t Unused[6];
} TDGMPoint;
/* A kernel list of TDGMPoint records. */
typedef struct TItemList* TDGMPoints;

#ifdef __cplusplus
inline constexpr size_t kDGMPointSize = 40;
static_assert(sizeof(TDGMPoint) == kDGMPointSize);
static_assert(offsetof(TDGMPoint, Position) == 24 && offsetof(TDGMPoint, Flag1) == 32);
static_assert(sizeof(TDGMPoints) == 8);
#endif

/* A survey point (a COGO point of Civil 3D). Its two texts are kernel strings
 * that modules only hand back to the kernel (SvStrgGet reads one); they belong
 * to the record between SVobjPointInitData and SVobjPointDoneData. */
#ifdef __cplusplus
class qorString;
#else
typedef struct qorString qorString;
#endif
typedef struct TSVObjPointData {
  double x;
  double y;
  double z;                   /* 0 for a point without elevation */
  qorString* nameText;        /* the name, or the number when the name is empty */
  qorString* descriptionText; /* "Beschreibung: " and the raw description */
  int32_t reserved;           /* always 0 */
} TSVObjPointData;

#ifdef __cplusplus
inline constexpr size_t kSVObjPointDataSize = 48;
static_assert(sizeof(TSVObjPointData) == kSVObjPointDataSize);
static_assert(offsetof(TSVObjPointData, nameText) == 24 && offsetof(TSVObjPointData, reserved) == 40);
#endif

/* Records, handles and sizes of the exported kernel interface, shared byte for
 * byte by the kernel and the application modules. Plain C, so that modules in
 * any language that speaks C can use it; the kernel's interface check compares
 * the same sizes (kShortStringSize, kColorSize ...). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "foundation/qorLayoutCheck.h"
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

QOR_LAYOUT_SIZE(kObjKindSetSize, 4);
QOR_LAYOUT_CHECK(sizeof(TCADObjKindSet) == kObjKindSetSize);
QOR_LAYOUT_SIZE(kColorSize, 4);
QOR_LAYOUT_SIZE(kCADVec2Size, 16);
QOR_LAYOUT_SIZE(kCADVec3Size, 24);
QOR_LAYOUT_SIZE(kGUIDSize, 16);
QOR_LAYOUT_CHECK(sizeof(TColor) == kColorSize);
QOR_LAYOUT_CHECK(sizeof(TCADVec2) == kCADVec2Size);
QOR_LAYOUT_CHECK(offsetof(TCADVec2, x) == 0 && offsetof(TCADVec2, y) == 8);
QOR_LAYOUT_CHECK(sizeof(TCADVec3) == kCADVec3Size);
QOR_LAYOUT_CHECK(offsetof(TCADVec3, x) == 0 && offsetof(TCADVec3, y) == 8 && offsetof(TCADVec3, z) == 16);
QOR_LAYOUT_CHECK(sizeof(TGUID) == kGUIDSize);
QOR_LAYOUT_CHECK(offsetof(TGUID, Data2) == 4 && offsetof(TGUID, Data3) == 6 && offsetof(TGUID, Data4) == 8);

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

QOR_LAYOUT_SIZE(kObjectParamsSize, 56);
QOR_LAYOUT_CHECK(sizeof(TObjectParams) == kObjectParamsSize);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Order) == 0);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Visible) == 4);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Color) == 8);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, LineStyle) == 16);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Layer) == 24);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, OrderByLayer) == 32);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Reserved1) == 33);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, ColorByLayer) == 34);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, LineWidthByLayer) == 35);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, LineStyleByLayer) == 36);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Scaleable) == 37);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Reserved2) == 38);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, LineWidth) == 40);
QOR_LAYOUT_CHECK(offsetof(TObjectParams, Reserved3) == 48);

QOR_LAYOUT_SIZE(kLayerDataSize, 40);
QOR_LAYOUT_CHECK(sizeof(TLayerData) == kLayerDataSize);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Visible) == 0);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Pickable) == 1);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Grayed) == 2);
QOR_LAYOUT_CHECK(offsetof(TLayerData, ReadOnly) == 3);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Scaleable) == 4);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Reserved) == 5);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Color) == 8);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Order) == 12);
QOR_LAYOUT_CHECK(offsetof(TLayerData, LineWidth) == 16);
QOR_LAYOUT_CHECK(offsetof(TLayerData, LineStyle) == 24);
QOR_LAYOUT_CHECK(offsetof(TLayerData, Parent) == 32);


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

QOR_LAYOUT_SIZE(kDGMPointSize, 40);
QOR_LAYOUT_CHECK(sizeof(TDGMPoint) == kDGMPointSize);
QOR_LAYOUT_CHECK(offsetof(TDGMPoint, Position) == 24 && offsetof(TDGMPoint, Flag1) == 32);
QOR_LAYOUT_CHECK(sizeof(TDGMPoints) == 8);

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

QOR_LAYOUT_SIZE(kSVObjPointDataSize, 48);
QOR_LAYOUT_CHECK(sizeof(TSVObjPointData) == kSVObjPointDataSize);
QOR_LAYOUT_CHECK(offsetof(TSVObjPointData, nameText) == 24 && offsetof(TSVObjPointData, reserved) == 40);

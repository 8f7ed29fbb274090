/* The module side of the kernel's contract: what an application-module library
 * exports, the event record its ModulEvent receives, the event codes the
 * kernel sends and the interface-type table of the interface check. Plain C
 * (C11 or C++); the kernel's module host takes the same declarations, so that
 * the two sides cannot drift.
 *
 * A module is a shared library "qor<code>_64.dll" in the folder "qor<code>/" of
 * the installation (kinds 18 and 19 in "gemeinsame Dateien/"). The kernel
 * finds each entry point by its exact name at every call; all of them run on
 * the host's main thread, inside the document lock of the model they are
 * given, and may call the exported interface (api/qorInterface.h) with it.
 * Texts are narrow Windows-1252.
 *
 * The order of calls when a module starts in a drawing:
 *   ModulInit      required; false ends the start
 *   CADInterfaceCheck  asked once for every index of QOR_INTERFACE_TYPES; one
 *                  answer that differs (or a missing entry point) refuses
 *                  the module, which is exited again
 *   ModulRun       the module adds its commands here
 * then ModulTranslateMsg and ModulEvent for each event, and ModulExit (after
 * event 1014 unless the kernel exits it quietly). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "foundation/qorLayoutCheck.h"
#include "records/GeoTransInterface.h"
#include "records/InterfaceRecords.h"

/* The host's window handle, only handed on. */
typedef void* TCADWindowHandle;

/* The event record, packed: the 1.0 at 45 and the payload at 56 are not on
 * their natural boundaries. The kernel fills every byte not named with zero. */
#pragma pack(push, 1)
typedef struct TCADMessage {
  int32_t Code;
  uint8_t Reserved4[12];
  /* The module's own data registered with the command or input event that
   * caused the event (1003, 1005 to 1010, 1016); null for the others. */
  void* Data;
  int32_t Reserved24;
  /* 1 as sent (0 for 1008); what the module leaves here becomes the
   * document's event option: 0 in an input event asks to end its loop. */
  uint8_t Option;
  uint8_t Reserved29[16];
  double One; /* always 1.0 */
  uint8_t Reserved53[3];
  uint8_t Payload[40];
} TCADMessage;
#pragma pack(pop)

QOR_LAYOUT_SIZE(kCADMessageSize, 96);
QOR_LAYOUT_CHECK(sizeof(TCADMessage) == kCADMessageSize);
QOR_LAYOUT_CHECK(offsetof(TCADMessage, Data) == 16 && offsetof(TCADMessage, Option) == 28);
QOR_LAYOUT_CHECK(offsetof(TCADMessage, One) == 45 && offsetof(TCADMessage, Payload) == 56);

/* Where the payloads lie in the record (byte offsets from its start): events
 * 1005 and 1006 a point (three doubles); 1007 the point, the host object ids
 * (a pointer to 8-byte ids) and their count (int32); 1016 the status-block
 * field id (int32), its value (double) and its locked flag (byte). */
QOR_LAYOUT_SIZE(kMessagePointOffset, 56);
QOR_LAYOUT_SIZE(kMessageIdsOffset, 80);
QOR_LAYOUT_SIZE(kMessageIdCountOffset, 88);
QOR_LAYOUT_SIZE(kMessageFieldIdOffset, 56);
QOR_LAYOUT_SIZE(kMessageFieldValueOffset, 64);
QOR_LAYOUT_SIZE(kMessageFieldLockedOffset, 72);

/* The event codes the kernel sends. */
typedef enum TCADEventCode {
  CADEventModelActivate = 1000,    /* the drawing became active */
  CADEventModelDeActivate = 1001,  /* the drawing is about to be deactivated */
  CADEventCommand = 1003,          /* one of the module's commands runs; Data is its data */
  CADEventPoint = 1005,            /* a point was picked in the module's input event */
  CADEventMove = 1006,             /* the input point moved */
  CADEventSelect = 1007,           /* objects were selected */
  CADEventBreak = 1008,            /* the module's input event was stopped */
  CADEventInitLoop = 1010,         /* the module's input event starts */
  CADEventModelWillClose = 1014,   /* the module is about to be exited */
  CADEventSaved = 1015,            /* the drawing was saved */
  CADEventValue = 1016,            /* a status-block field value was entered */
  CADEventWillSave = 1024,         /* a save begins */
  CADEventFlashEnd = 1039,         /* flashing highlighted objects has ended */
  CADEventClassStruChanged = 1049, /* a user class changed its structure */
  CADEventGeorefChanged = 1050,    /* the drawing's coordinate system changed */
  CADEventColorThemeChanged = 1051 /* the colour theme changed */
} TCADEventCode;

/* The window message of 64-bit Windows; the kernel only passes zeros. */
typedef struct TMsg {
  TCADWindowHandle Window;
  uint32_t Message;
  uint64_t WParam;
  int64_t LParam;
  uint32_t Time;
  int32_t PointX;
  int32_t PointY;
  uint32_t Private;
} TMsg;
QOR_LAYOUT_SIZE(kMsgSize, 48);
QOR_LAYOUT_CHECK(sizeof(TMsg) == kMsgSize);

typedef struct TRect {
  int32_t Left, Top, Right, Bottom;
} TRect;
QOR_LAYOUT_SIZE(kRectSize, 16);
QOR_LAYOUT_CHECK(sizeof(TRect) == kRectSize);

/* The 16 ignore flags of a style. */
typedef uint16_t TStyleIgnoreMask;
QOR_LAYOUT_CHECK(sizeof(TStyleIgnoreMask) == 2);

/* --- The entry points --------------------------------------------------------- */
/* Their types, which the kernel calls them through; a module declares its
 * functions by them below, so that a wrong signature does not compile. */
typedef bool TModulInit(TCADWindowHandle frame, TCADWindowHandle mainWindow, ModelHandle model);
/* The module started in the drawing: add commands, draw, ask. */
typedef void TModulRun(ModelHandle model);
/* true when the module ended; only then does the kernel release it. */
typedef bool TModulExit(ModelHandle model);
/* One event; the Option byte left in the record is read back. */
typedef void TModulEvent(ModelHandle model, TCADMessage* message);
/* Called before each event; the result is returned to the caller. */
typedef bool TModulTranslateMsg(ModelHandle model, TMsg* message);
/* true when the module transforms data of its own in a geo-transformation. */
typedef bool TModulCanTransform(void);
/* Transforms the module's data for the run; a nonzero *stop ends the run. */
typedef void TModulTransform(ModelHandle model, TGeoTransHandle run, uint8_t* stop);
/* The module's byte size of the interface type of that index (QOR_INTERFACE_TYPES),
 * -1 for a type the module does not know. */
typedef int32_t TCADInterfaceCheck(int32_t typeIndex);

/* What a module exports; only ModulInit and CADInterfaceCheck are required,
 * the kernel skips an entry point the library does not have. The kernel has a
 * function of its own named CADInterfaceCheck and leaves these out. */
#ifndef QOR_KERNEL
#ifdef __cplusplus
#define QOR_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
#else
#define QOR_MODULE_ENTRY extern __attribute__((visibility("default")))
#endif
QOR_MODULE_ENTRY TModulInit ModulInit;
QOR_MODULE_ENTRY TModulRun ModulRun;
QOR_MODULE_ENTRY TModulExit ModulExit;
QOR_MODULE_ENTRY TModulEvent ModulEvent;
QOR_MODULE_ENTRY TModulTranslateMsg ModulTranslateMsg;
QOR_MODULE_ENTRY TModulCanTransform ModulCanTransform;
QOR_MODULE_ENTRY TModulTransform ModulTransform;
QOR_MODULE_ENTRY TCADInterfaceCheck CADInterfaceCheck;
#endif

/* --- The interface check -------------------------------------------------------- */
/* X(index, type name, the kernel's size in bytes, -1 accepted too), in the
 * order the kernel asks. -1 passes for the terrain types, which a module
 * without the terrain interface does not know. */
#define QOR_INTERFACE_TYPES(X)              \
  X(1, "shortstring", 256, 0)               \
  X(2, "Cardinal", 4, 0)                    \
  X(3, "TColor", 4, 0)                      \
  X(4, "HWND", 8, 0)                        \
  X(5, "bool", 1, 0)                        \
  X(6, "TGUID", 16, 0)                      \
  X(10, "ModelHandle", 8, 0)                \
  X(11, "TObjectHandle", 8, 0)              \
  X(12, "TUsrClassHandle", 8, 0)            \
  X(13, "TUsrObjectHandle", 8, 0)           \
  X(14, "TViewHandle", 8, 0)                \
  X(15, "TListHandle", 8, 0)                \
  X(16, "TIndexFltHandle", 8, 0)            \
  X(17, "TEventProcHandle", 8, 0)           \
  X(18, "TMenuHandle", 8, 0)                \
  X(19, "TCommandHandle", 8, 0)             \
  X(20, "TLineStyleHandle", 8, 0)           \
  X(21, "TLayerHandle", 8, 0)               \
  X(22, "TTransMatHandle", 8, 0)            \
  X(23, "TLineStyleDefList", 8, 0)          \
  X(50, "TDGMPoints", 8, 1)                 \
  X(100, "TCADEventResult", 1, 0)           \
  X(101, "TApplBuildStyle", 1, 0)           \
  X(102, "TDPLTagMode", 1, 0)               \
  X(103, "TEmptyMode", 1, 0)                \
  X(104, "TBannerSnapMode", 1, 0)           \
  X(105, "TCADSelectEventOptions", 1, 0)    \
  X(106, "TCADPickType", 1, 0)              \
  X(107, "TCADUsrAttrType", 1, 0)           \
  X(108, "TCADObjectKind", 1, 0)            \
  X(109, "TStyleIgnoreMask", 2, 0)          \
  X(110, "TTextParams", 72, 0)              \
  X(111, "TTextStyleIgnore", 1, 0)          \
  X(112, "TLayerData", 40, 0)               \
  X(113, "TCADAreaFillMode", 1, 0)          \
  X(114, "TRect", 16, 0)                    \
  X(115, "TApplProduct", 1, 0)              \
  X(116, "TApplStage", 1, 0)                \
  X(117, "TCADObjectPickType", 1, 0)        \
  X(118, "TCADObjectPickMode", 1, 0)        \
  X(119, "TCADObjKindSet", 4, 0)            \
  X(120, "TLSElementType", 1, 0)            \
  X(121, "TLSClipMode", 1, 0)               \
  X(122, "TLineEnd", 1, 0)                  \
  X(123, "TLineJoin", 1, 0)                 \
  X(124, "TPolygonizingStatus", 1, 0)       \
  X(1000, "TObjectParams", 56, 0)           \
  X(1001, "TCADUsrAttrDesc", 258, 0)        \
  X(1002, "TCADVec2", 16, 0)                \
  X(1003, "TCADVec3", 24, 0)                \
  X(1004, "TCADMessage", 96, 0)             \
  X(1005, "TMsg", 48, 0)                    \
  X(1500, "TDGMPoint", 40, 1)

/* The table's size for the module's answer. The kernel's build checks the
 * table against the kernel's records, and every record's header checks its
 * layout for the module's compiler too (QOR_LAYOUT_CHECK), so a module that
 * compiles answers what the kernel compares. -1 for an index the table does
 * not have. */
static inline int32_t CADInterfaceTypeSize(int32_t typeIndex) {
#define QOR_INTERFACE_TYPE_CASE(index, name, size, unknownAccepted) \
  case index:                                                       \
    return size;
  switch (typeIndex) { QOR_INTERFACE_TYPES(QOR_INTERFACE_TYPE_CASE) }
#undef QOR_INTERFACE_TYPE_CASE
  return -1;
}


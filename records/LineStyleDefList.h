/* The line-style definition list: one repeat of a line pattern, drawn by a
 * module as up to 12 elements along the x axis (dashes as lines, dots as
 * points, inscriptions as texts). Modules hold the list through a
 * TLineStyleDefList, the address of a kernel-owned record, and may read the
 * record directly: its layout is part of the module interface, packed, with
 * doubles at odd offsets. Plain C, as the rest of the interface. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "foundation/qorLayoutCheck.h"

/* The kind byte of an element; a new list has every slot empty. */
typedef enum TLineStyleDefKind {
  kLineStyleDefLine = 0,
  kLineStyleDefArc = 1,
  kLineStyleDefEllipse = 2,
  kLineStyleDefSymbol = 3,
  kLineStyleDefPoint = 4,
  kLineStyleDefText = 5,
  kLineStyleDefEmpty = 6,
  kLineStyleDefPolyline = 7,
  kLineStyleDefFillPolygon = 8
} TLineStyleDefKind;

enum { kLineStyleDefTextLength = 20, kLineStyleDefMaxElements = 12 };

#pragma pack(push, 1)
/* What a line adds: its end point. */
typedef struct TLineStyleDefLine {
  double EndX;
  double EndY;
} TLineStyleDefLine;

/* What a text adds. */
typedef struct TLineStyleDefText {
  /* Zero-padded when shorter; a text of 20 characters has no terminator inside
   * the field, only in the byte after it. */
  char Text[kLineStyleDefTextLength];
  char Terminator;
  int64_t Style; /* the text style's object id */
  double Scale;
  double OffsetX; /* added to the position along the pattern */
  double OffsetY;
  double Rotation;
} TLineStyleDefText;

/* What arcs, ellipses and symbols add: their numbers in the order the module
 * passed them (a symbol's third is its handle), read by nothing. */
typedef struct TLineStyleDefValues {
  double Values[5];
} TLineStyleDefValues;

/* One element, 78 bytes: the kind, the reference point (x along the pattern,
 * y across it) and what the kind adds. Bytes a kind does not name keep what
 * the slot held before. */
typedef struct TLineStyleDefElem {
  uint8_t Kind;
  double X;
  double Y;
  union {
    TLineStyleDefLine Line;
    TLineStyleDefText Text;
    TLineStyleDefValues Numbers;
    uint8_t Bytes[61];
  };
} TLineStyleDefElem;

typedef struct TLineStyleDefListRecord {
  int32_t Count; /* elements in use, 0..12 */
  TLineStyleDefElem Elements[kLineStyleDefMaxElements];
} TLineStyleDefListRecord;
#pragma pack(pop)

typedef TLineStyleDefListRecord* TLineStyleDefList;

QOR_LAYOUT_CHECK(sizeof(TLineStyleDefElem) == 78);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefElem, X) == 1 && offsetof(TLineStyleDefElem, Y) == 9);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefElem, Line.EndX) == 17 && offsetof(TLineStyleDefElem, Line.EndY) == 25);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefElem, Numbers.Values) == 17 && sizeof(TLineStyleDefValues) == 40);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefElem, Text.Text) == 17 && offsetof(TLineStyleDefElem, Text.Terminator) == 37);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefElem, Text.Style) == 38 && offsetof(TLineStyleDefElem, Text.Scale) == 46);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefElem, Text.OffsetX) == 54 && offsetof(TLineStyleDefElem, Text.OffsetY) == 62);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefElem, Text.Rotation) == 70);
QOR_LAYOUT_CHECK(offsetof(TLineStyleDefListRecord, Elements) == 4);
QOR_LAYOUT_CHECK(sizeof(TLineStyleDefListRecord) == 940);

#ifdef __cplusplus
#include <cstring>

/* A new list: count 0, every slot empty with all other bytes zero. */
inline void _LineStyleDefListInit(TLineStyleDefListRecord* list) {
  if (!list) return;
  std::memset(list, 0, sizeof *list);
  for (TLineStyleDefElem& element : list->Elements) element.Kind = kLineStyleDefEmpty;
}
#endif

/* The parameters of a text as modules and the kernel exchange them, byte for
 * byte: plain C, in a header of its own so that the element code includes it
 * without the rest of the interface. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "foundation/qorLayoutCheck.h"

/* The parameters of a text. Little-endian with natural alignment; every
 * field keeps its place even where it is not used. */
typedef struct TTextParams {
  void* style; /* the text style record, an object handle */
  /* Drawing units. A single-line text's height here is 1.333 times the
   * host's; a multi-line text's is the host's own. */
  double height;
  double charWidth; /* width factor x height x 0.667 */
  double reserved1; /* written 0, scaled with the lengths */
  /* The gap between two lines of a multi-line text; 0 for a single-line text. */
  double lineSpacing;
  uint8_t reserved2;
  uint8_t italic; /* 0 or 1 */
  /* A single-line text: the host's obliquing angle in radians; a multi-line
   * text: the tangent of the angle of its slant code. */
  double slant;
  uint8_t decoration; /* 0 none, 1 underlined, 2 framed, 3 overlined, 5 struck through */
  uint8_t horzAlign;  /* 0 left, 1 right, 2 justified (fitted to a width), 3 centred */
  uint8_t vertAlign;  /* 0 bottom, 1 middle, 2 top, 3 baseline */
  uint8_t fillMode;   /* background: 0 none, 1 the drawing's background colour, 2 fillColor */
  uint32_t fillColor; /* packed RGB, red in the low byte */
  uint8_t reserved3;
  uint16_t reserved4;
} TTextParams;

QOR_LAYOUT_SIZE(kTextParamsSize, 72);
QOR_LAYOUT_CHECK(sizeof(TTextParams) == kTextParamsSize);
QOR_LAYOUT_CHECK(offsetof(TTextParams, style) == 0 && offsetof(TTextParams, height) == 8 &&
              offsetof(TTextParams, charWidth) == 16 && offsetof(TTextParams, reserved1) == 24 &&
              offsetof(TTextParams, lineSpacing) == 32 && offsetof(TTextParams, reserved2) == 40 &&
              offsetof(TTextParams, italic) == 41 && offsetof(TTextParams, slant) == 48 &&
              offsetof(TTextParams, decoration) == 56 && offsetof(TTextParams, horzAlign) == 57 &&
              offsetof(TTextParams, vertAlign) == 58 && offsetof(TTextParams, fillMode) == 59 &&
              offsetof(TTextParams, fillColor) == 60 && offsetof(TTextParams, reserved3) == 64 &&
              offsetof(TTextParams, reserved4) == 66);

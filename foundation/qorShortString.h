/* The text record of the exported interface: a length byte and up to 255
 * characters in the ANSI code page, without terminator; bytes after the
 * characters are zero when the kernel writes it. Returned by value. Plain C, as
 * part of the interface header that modules build against; qorString converts
 * to and from it. */
#pragma once

#include <stddef.h>

#include "foundation/qorLayoutCheck.h"

typedef struct shortstring {
  unsigned char length;
  char text[255];
} shortstring;

QOR_LAYOUT_SIZE(kShortStringSize, 256);
QOR_LAYOUT_CHECK(sizeof(shortstring) == kShortStringSize);
QOR_LAYOUT_CHECK(offsetof(shortstring, length) == 0 && offsetof(shortstring, text) == 1);

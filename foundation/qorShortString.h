// The text record of the exported interface: a length byte and up to 255
// characters in the ANSI code page, without terminator. Modules compare its
// size in the interface check.
#pragma once

#include <cstddef>

struct shortstring {
  unsigned char length;
  char text[255];
};

inline constexpr std::size_t kShortStringSize = 256;
static_assert(sizeof(shortstring) == kShortStringSize);
static_assert(offsetof(shortstring, length) == 0 && offsetof(shortstring, text) == 1);

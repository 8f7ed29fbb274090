/* The command line for modules written in C: narrow text in the ANSI code
 * page, printed as it is (a line starts with the text's own "\n"). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

void acadPrintAnsi(const char* text);

/* The host's text prompt, blanks allowed: the answer in the ANSI code page
 * with its terminator. The prompt's status (RTNORM, RTCAN, RTNONE ...); an
 * answer longer than the buffer is refused (RTERROR) rather than cut. */
int acadGetStringAnsi(const char* prompt, char* result, size_t length);

/* The drawing handle (the host's hexadecimal text) of the object the id
 * value names, with its terminator; 0 when the value names no object of an
 * open database or the buffer is too small, 1 otherwise. */
int acadObjectHandleText(int64_t id, char* text, size_t length);

#ifdef __cplusplus
}
#endif

/* The command line for modules written in C: narrow text in the ANSI code
 * page, printed as it is (a line starts with the text's own "\n"). */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

void acadPrintAnsi(const char* text);

#ifdef __cplusplus
}
#endif

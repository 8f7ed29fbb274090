// printf-style formatting with the conventions of the Windows C run time, on which
// the system's format strings rely:
//   - in a wide format %s and %c take wide text, %hs/%S and %hc/%C narrow (ANSI)
//     text; in a narrow format %s and %c narrow, %ls/%ws/%S and %lc/%wc/%C wide;
//     the other kind is converted through the ANSI code page;
//   - %ld, %li, %lu, %lx take 32 bits (long is 32 bits on Windows): the low 32 bits
//     of the argument, so a Linux long prints as Windows would print it;
//   - %I64d, %I64u, %I64x and %lld take 64 bits, %I32d 32 bits, %Id, %Iu and %zu
//     the 64-bit size types;
//   - %p writes the pointer as 16 upper-case hexadecimal digits;
//   - %f, %e, %g and %a write doubles with the decimal point of the C locale
//     settings, as the run time does;
//   - the 0 flag pads texts with zeros too.
// %n writes nothing and stores nothing (the Windows run time refuses it); its
// argument is skipped. A conversion the run time does not know is copied to the
// output as written, as is a format that ends inside a conversion.
#pragma once

#include <cstdarg>
#include <string>

namespace win {

std::wstring FormatWideV(const wchar_t* format, va_list args);
std::wstring FormatWide(const wchar_t* format, ...);
std::string FormatNarrowV(const char* format, va_list args);
std::string FormatNarrow(const char* format, ...);

}  // namespace win

// Code-page conversions as Win32 offers them: MultiByteToWideChar and
// WideCharToMultiByte for the ANSI code page (Windows-1252, as on a German
// system) and UTF-8.
//
// Wide text is wchar_t, which is 32 bits here: one wchar_t holds one Unicode code
// point, so a character beyond the Basic Multilingual Plane is one unit, not a
// UTF-16 surrogate pair, and a lone surrogate value is not a character.
#pragma once

#include <string>
#include <string_view>

namespace win {

inline constexpr unsigned CP_ACP = 0;
inline constexpr unsigned CP_1252 = 1252;
inline constexpr unsigned CP_UTF8 = 65001;

// The process's ANSI code page: always Windows-1252.
unsigned GetACP();

// Both functions follow Win32: a length of -1 means a zero-terminated input whose
// terminator is converted too; an output size of 0 only measures and returns the
// number of units the output needs; otherwise the result is the number of units
// written, or 0 when the output does not fit, the input length is 0 or below -1,
// the code page is unknown, or (UTF-8) a default character is asked for.
// Flags are accepted for the call's shape; no flag is supported.
//
// Windows-1252 maps every byte, the five bytes the code page leaves unassigned to
// the C1 control characters of the same value, so every byte round-trips. A wide
// character the code page cannot hold becomes the default character ('?' unless
// one is given) and sets *usedDefault; no best-fit substitution ("A" for "Ā") is
// done. Malformed UTF-8 becomes U+FFFD, one per maximal malformed sequence, and so
// do wide values that are no Unicode scalar (surrogates, above U+10FFFF).
int MultiByteToWideChar(unsigned codePage, unsigned flags, const char* text, int length, wchar_t* out, int outSize);
int WideCharToMultiByte(unsigned codePage, unsigned flags, const wchar_t* text, int length, char* out, int outSize,
                        const char* defaultChar, int* usedDefault);

// Whole-text forms of the two conversions for the stand-in layer's own use.
std::wstring WideFromAnsi(std::string_view text);
std::string AnsiFromWide(std::wstring_view text);
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

}  // namespace win

// Profile (INI) files, read as the system reads them.
//
// Sections are "[name]" lines, keys "name=value" lines below them; names compare
// without case, the first section and the first key of a name win; lines that
// begin with ";" are comments; blanks around names and values are dropped, and
// one pair of matching quotes around a value is removed. Lines without "=" count
// as keys without a value. Files with a UTF-16LE or UTF-8 byte-order mark, and
// files that are well-formed UTF-8, are read as such; any other file is ANSI.
#pragma once

#include "platform/win/Types.h"

namespace win {

// section null: the section names; key null: the key names of the section. Lists
// are names ended by a zero each and one more zero; a list that does not fit is cut
// and the result is size - 2. A value that does not fit is cut to size - 1. A
// missing section or key gives the default (trailing blanks removed).
DWORD GetPrivateProfileStringW(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                               DWORD size, const wchar_t* fileName);

}  // namespace win

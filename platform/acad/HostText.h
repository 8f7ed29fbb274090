// How the host compares names: dictionary keys, symbol names and command names
// compare without case, for ASCII and the Latin-1 letters (umlauts) alike.
#pragma once

#include <string>
#include <string_view>

namespace acad {

// The upper-case form that comparisons use.
std::wstring hostUpper(std::wstring_view text);
// < 0, 0 or > 0 as the upper-case forms compare.
int hostCompareNoCase(std::wstring_view a, std::wstring_view b);

}  // namespace acad

// UTF-8 forms of wide texts: Linux file names, the environment and the stand-in's
// own files are UTF-8, while the system hands the stand-in wide texts.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::string toUtf8(std::wstring_view text);
// Malformed bytes become U+FFFD.
std::wstring fromUtf8(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);

}  // namespace win

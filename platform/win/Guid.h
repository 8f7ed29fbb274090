// GUIDs as the system makes, formats and parses them.
#pragma once

#include <cstdint>

#include "platform/win/Types.h"

namespace win {

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

using HRESULT = std::int32_t;
inline constexpr HRESULT kS_OK = 0;
inline constexpr HRESULT kE_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT kCO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case; answers the characters
// written with the end (39), or 0 when the buffer is too small.
int StringFromGUID2(const GUID& guid, wchar_t* buffer, int size);
// Parses the braced form; kCO_E_CLASSSTRING and the all-zero GUID for other text.
HRESULT CLSIDFromString(const wchar_t* text, GUID* guid);

}  // namespace win

#include "platform/win/Guid.h"

#include <cstdio>
#include <cwchar>
#include <random>

namespace win {

HRESULT CoCreateGuid(GUID* guid) {
  if (!guid) return kE_FAIL;
  std::random_device device;
  std::uint8_t bytes[16];
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(device());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  guid->Data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
                static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  guid->Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  guid->Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) guid->Data4[i] = bytes[8 + i];
  return kS_OK;
}

int StringFromGUID2(const GUID& guid, wchar_t* buffer, int size) {
  if (!buffer || size < 39) return 0;
  std::swprintf(buffer, static_cast<size_t>(size), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return 39;
}

HRESULT CLSIDFromString(const wchar_t* text, GUID* guid) {
  if (!guid) return kE_FAIL;
  *guid = GUID{};
  if (!text || std::wcslen(text) != 38) return kCO_E_CLASSSTRING;
  unsigned d1 = 0, d2 = 0, d3 = 0, d4[8] = {};
  wchar_t close = 0;
  const int read = std::swscanf(text, L"{%8x-%4x-%4x-%2x%2x-%2x%2x%2x%2x%2x%2x%lc", &d1, &d2, &d3, &d4[0], &d4[1],
                                &d4[2], &d4[3], &d4[4], &d4[5], &d4[6], &d4[7], &close);
  if (read != 12 || close != L'}') return kCO_E_CLASSSTRING;
  guid->Data1 = d1;
  guid->Data2 = static_cast<std::uint16_t>(d2);
  guid->Data3 = static_cast<std::uint16_t>(d3);
  for (int i = 0; i < 8; ++i) guid->Data4[i] = static_cast<std::uint8_t>(d4[i]);
  return kS_OK;
}

}  // namespace win

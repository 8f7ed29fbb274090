// The drawing file's layout as its writer lays it out (DrawingFile.cpp), for
// tests and tools that change a written file in place: where each object
// record begins, and the checksum made anew after a change.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace acadtest {

// The offsets of the object records: each begins with the object's handle
// (8 bytes), its class index (4), a byte of the writer's and the length of
// its filed bytes (4), which follow.
inline std::vector<size_t> objectRecords(const std::vector<uint8_t>& file) {
  auto u32 = [&](size_t at) {
    uint32_t value;
    std::memcpy(&value, file.data() + at, 4);
    return value;
  };
  size_t at = 8 + 4 + 8 + 6 * 8;  // magic, version, handle seed, the six roots
  const uint32_t classes = u32(at);
  at += 4;
  for (uint32_t i = 0; i < classes; ++i) {
    for (int text = 0; text < 3; ++text) at += 4 + u32(at);
    at += 4;
  }
  const uint32_t objects = u32(at);
  at += 4;
  std::vector<size_t> records;
  for (uint32_t i = 0; i < objects; ++i) {
    records.push_back(at);
    at += 8 + 4 + 1;
    at += 4 + u32(at);
  }
  return records;
}

// The CRC-32 at the end, computed anew over everything before it.
inline void resealDrawing(std::vector<uint8_t>& file) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i + 4 < file.size(); ++i) {
    crc ^= file[i];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  crc ^= 0xFFFFFFFFu;
  std::memcpy(file.data() + file.size() - 4, &crc, 4);
}

}  // namespace acadtest

// Feeds arbitrary bytes to the drawing reader, behind its checksum, and saves
// what it accepted: a damaged file must give a status, never a crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/acad/DbDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  acad::AcDbDatabase db(false);
  if (db.readDrawing(bytes, false) == acad::eOk) (void)db.writeDrawing();
  return 0;
}

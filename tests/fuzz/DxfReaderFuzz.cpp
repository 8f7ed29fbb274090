// Feeds arbitrary text to the DXF reader and writes back what it accepted: a
// damaged file must give a status, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/acad/DbDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  acad::AcDbDatabase db(false);
  if (db.readDxf(std::string_view(reinterpret_cast<const char*>(data), size)) == acad::eOk) {
    std::string text;
    (void)db.writeDxf(text);
  }
  return 0;
}

// Feeds arbitrary text as a line-type file to the host's loader, every entry
// and one name, and writes back what it loaded: a malformed or truncated
// file must give a status, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/acad/DbDatabase.h"
#include "platform/acad/LinetypeFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  acad::AcDbDatabase db;
  std::wstring why;
  (void)acad::detail::loadLinetypes(db, text, L"Grenze", why);
  (void)acad::detail::loadLinetypes(db, text, L"*", why);
  std::string dxf;
  (void)db.writeDxf(dxf);
  (void)db.writeDrawing();
  return 0;
}

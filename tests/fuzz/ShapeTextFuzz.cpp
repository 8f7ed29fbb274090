// Feeds arbitrary bytes to the readers of solid and region bodies, as the DXF
// reader hands them over: a damaged shape text must give a status, never crash
// or hang. Starts from the texts in tests/data/fuzz/shape_text. The texts are
// tried in a helper process first; crash files that the helper writes (under
// another process id than the fuzzer's) are the faults it caught.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/acad/DbRegion.h"
#include "platform/acad/DbSolid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  acad::AcDb3dSolid solid;
  if (solid.setShapeText(text) == acad::eOk) (void)solid.shapeText();
  acad::AcDbRegion region;
  if (region.setShapeText(text) == acad::eOk) (void)region.shapeText();
  return 0;
}

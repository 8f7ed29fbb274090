// Feeds arbitrary text to the low-distortion projection engine's XML import,
// then writes what it took and reads that back: what one import accepted, the
// next must accept again. A damaged document must be refused, never crash,
// hang or grow beyond the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "crs/ldp/CrsLdp.h"
#include "platform/win/CodePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  CRS::CrsLdp engine;
  if (!engine.ldpDefImportXml(qorString(win::WideFromUtf8(bytes).c_str()))) return 0;
  const qorString written = engine.ldpDefExportXmlAll();
  CRS::CrsLdp again;
  if (engine.ldpDefGetIdList().GetCount() > 0 && !again.ldpDefImportXml(written)) std::abort();
  return 0;
}

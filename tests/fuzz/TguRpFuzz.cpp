// Feeds arbitrary bytes to the state-grid engine (TGU/RP control points) as its
// point file, then transforms a point of each system it serves both ways. A
// damaged file must be refused or give results or none, never crash, hang or
// grow beyond the file. The file lives in a folder of the process's own,
// removed at exit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crs/ntv2/CrsTguRp.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.txt", data, size);
  CRS::CrsTguRp engine;
  if (!engine.init(qorString(path.c_str()))) return 0;
  if (engine.setCrsFixUtm(4647)) {
    (void)engine.doTrans(32500500, 5500500);
    (void)engine.doTransInv(3500500, 5500500);
  }
  return 0;
}

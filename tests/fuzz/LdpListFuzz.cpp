// Feeds arbitrary bytes to the reader of low-distortion projection list files,
// with and without a tag, and takes what it read over as the dialog does. A
// damaged file must give its errors, never crash, hang or grow beyond the file.
// The file lives in a folder of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crs/ldp/CrsUSA.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.ldp", data, size);
  for (const wchar_t* tag : {L"", L"ABBR"}) {
    CRS::CrsUSA usa;
    (void)usa.readLdpIntoBuf(qorString(path.c_str()), tag);
    (void)usa.getErrList().GetCount();
    (void)usa.getLdpBufDesc();
    usa.takeOverBuf();
  }
  return 0;
}

// Feeds arbitrary bytes to the import of coordinate definitions from the
// exchange file into fresh catalogues. A damaged file must give its log lines
// and leave the catalogues usable, never crash, hang or grow beyond the file.
// The file lives in a folder of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "crs/catalogue/CrsDef.h"
#include "crs/datum/TransDef.h"
#include "crs/exchange/DefImEx.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.xml", data, size);
  CRS::CrsDefs crsDefs;
  CRS::TransDefs transDefs{&crsDefs};
  CRS::DefImEx importer{&crsDefs, &transDefs};
  CRS::DefImEx::Log log;
  (void)importer.importCrs(qorString(path.c_str()), &log);
  return 0;
}

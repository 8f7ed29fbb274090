// Feeds arbitrary bytes to the value-catalogue reader as a catalogue file and
// takes its values as the database form would: every value it hands over
// must come between the run's table and its end. A damaged file must give its
// problems, never crash, hang or grow beyond the file. The file lives in a
// folder of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nas/adapter/ValueCatalogueReader.h"
#include "platform/acad/CommandLine.h"
#include "tests/fuzz/InputFile.h"

namespace {

class OrderCheck : public NAS::ValueCatalogueSink {
 public:
  void begin() override { began = true; }
  void end(int32_t, int32_t, int32_t) override { ended = true; }
  void prepareTable(const qorString&, const qorString&, const qorString&) override { prepared = began && !ended; }
  void addValue(const qorString& gmlId, const qorString&, const qorString&) override {
    if (!prepared || ended || gmlId.IsEmpty()) std::abort();
  }
  bool began = false, prepared = false, ended = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("fuzz.acl", data, size);
  OrderCheck sink;
  NAS::ValueCatalogueReader reader(&sink);
  (void)reader.readCatalogue(false, qorString(path.c_str()));
  if (!sink.ended) std::abort();
  acad::CommandLine::instance().clearTranscript();
  return 0;
}

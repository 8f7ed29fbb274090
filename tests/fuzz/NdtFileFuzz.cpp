// Feeds arbitrary bytes to the NDT folder reader as the one mapping file of a
// folder, then walks the trigger tree it builds. A damaged file must give its
// messages and a tree or none, never crash, hang or grow beyond the file. The
// file lives in a folder of the process's own, removed at exit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "nas/import/NasReader.h"
#include "nas/import/ndt/ReadNdt.h"
#include "nas/import/ndt/Trigger.h"
#include "nas/import/ndt/TriggerNode.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/acad/CommandLine.h"
#include "tests/fuzz/InputFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzztest::writeInput("ax_fuzz.xml", data, size);
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  // A writer without connection: the reader only asks it for column types.
  NAS::NasReaderSQLite writer(nullptr);
  NAS::ReadNdt reader(&writer);
  NAS::TriggerTree* tree = reader.readNdts(qorString(folder.c_str()));
  if (tree)
    for (const auto& [name, node] : *tree)
      if (node) (void)node->createTableCommand();
  NAS::NasReader::releaseTriggerTree(&tree);
  acad::CommandLine::instance().clearTranscript();
  return 0;
}

// Feeds arbitrary bytes to the NAS import as a whole: the preview of the file,
// then the reading pass with the cadastral module's NDT set into an SQLite
// database of the process's own, whose stock each input replaces. A damaged
// document must be read or refused with its reason and leave the database
// consistent, never crash, hang or grow beyond the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "nas/import/NasPreview.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/acad/CommandLine.h"
#include "platform/win/CodePage.h"
#include "tests/fuzz/InputFile.h"

// The ODBC driver manager and the SQLite driver keep what they allocate for
// the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libodbc\nleak:libsqlite3odbc\nleak:libltdl\n"; }

namespace {

struct Import {
  Import() {
    const std::string marker = fuzztest::writeInput("marker", nullptr, 0);
    const std::string folder = marker.substr(0, marker.rfind('/') + 1);
    // The drivers of the machine, whatever the user's ODBC settings say.
    std::ofstream(folder + "odbcinst.ini") << "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n";
    setenv("ODBCSYSINI", folder.c_str(), 1);
    writer = new NAS::NasReaderSQLite(nullptr);
    NAS::openWriterConnection(false, false, writer, L"", 0, qorString(win::WideFromUtf8(folder + "fuzz.sqlite").c_str()),
                              L"", L"");
    if (!writer->connection) std::abort();
    reader = new NAS::NasReader(writer);
    tree = reader->ndtReader->readNdts(win::WideFromUtf8(QOR_SOURCE_DIR "/install/Mod23/ndt").c_str());
    if (!tree) std::abort();
  }
  NAS::NasReaderSQLite* writer = nullptr;
  NAS::NasReader* reader = nullptr;
  NAS::TriggerTree* tree = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Import import;
  const std::string path = fuzztest::writeInput("fuzz.xml", data, size);
  const qorString file(win::WideFromUtf8(path).c_str());
  NAS::NasPreview preview;
  // As the controller: the preview's answer only says where it stopped.
  (void)preview.checkFile(file, nullptr);
  if (preview.format != 0) {
    import.reader->defaultCrs = preview.getDefaultCrs();
    import.writer->clearCounters();
    import.writer->dropStockWithNextFile();
    (void)import.reader->doReadNas(file, preview.format, import.tree, nullptr);
    import.writer->cancelStockDrop();
    if (import.writer->inFileTransaction()) std::abort();
  }
  acad::CommandLine::instance().clearTranscript();
  return 0;
}

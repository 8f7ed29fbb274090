// The value-catalogue reader with a sink that records what it is told, the
// database sink's "_dict_attr" as the clients read it, and the dump of an AdV
// reference-system record.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/qorPaths.h"
#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/AdvCrsInfo.h"
#include "nas/adapter/ValueCatalogueReader.h"
#include "platform/acad/CommandLine.h"

namespace {

using adaptertest::AdapterTest;
using adaptertest::utf8;
using writertest::Db;

// Each callback appends one line of text to events, so a single vector comparison checks which
// calls came, with which arguments and in which order. Fields are parted by blanks, and the two
// report methods put "|" between message and text.
class Recorder : public NAS::ValueCatalogueSink {
 public:
  void begin() override { events.push_back("begin"); }
  void end(int32_t first, int32_t missing, int32_t errors) override {
    events.push_back("end " + std::to_string(first) + " " + std::to_string(missing) + " " + std::to_string(errors));
  }
  void prepareTable(const qorString& table, const qorString& key, const qorString& value) override {
    events.push_back("table " + utf8(table) + " " + utf8(key) + " " + utf8(value));
  }
  void addValue(const qorString& gmlId, const qorString& key, const qorString& value) override {
    // An empty value still leaves its separating blank, which is why expected entries such as
    // "value ax1100120002000 2000 " end in a space.
    events.push_back("value " + utf8(gmlId) + " " + utf8(key) + " " + utf8(value));
  }
  void report(int level, const qorString& message, const qorString& text) override {
    events.push_back("report " + std::to_string(level) + " " + utf8(message) + "|" + utf8(text));
  }
  void reportFile(int level, const qorString& message, const qorString& file) override {
    events.push_back("file " + std::to_string(level) + " " + utf8(message) + "|" + utf8(file));
  }
  std::vector<std::string> events;
};

// Binary mode keeps the "\n" line ends as given. The stream is a temporary that closes at the end
// of the statement, so the file is complete before a reader opens it.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Two entries, the second with an empty text. The id expected for an entry is "ax" followed by
// object code, attribute code and key: 11001, 2000 and 1000 give ax1100120001000.
const std::string kParcelCatalogue = "[DEFINITION]\nOBJEKT=11001\nATTRIBUT=2000\n[WERTE]\n1000=Flurstueck\n2000=\n";

TEST(ValueCatalogueReader, FilesAndTheirProblems) {
  qortest::TempFolder folder;
  const std::string noObjectCode = " Label in DEFINITION-Section gefunden";
  struct Case {
    const char* text;
    bool complete;
    std::vector<std::string> events;  // between begin/table and end; "@" is the file
  };
  // A missing object code does not end the reading: without a WERTE section the second case gets
  // both reports. An empty OBJEKT counts as missing, and the empty ATTRIBUT beside it adds no
  // report of its own. In the incomplete cases no value reaches the sink, even where WERTE holds
  // one.
  const std::vector<Case> cases = {
      {kParcelCatalogue.c_str(), true,
       {"value ax1100120001000 1000 Flurstueck", "value ax1100120002000 2000 "}},
      {"[DEFINITION]\nATTRIBUT=2000\n", false,
       {"file 3 Keine 'OBJEKT'" + noObjectCode + "|@", "file 5 Keine VALUE-Section 'WERTE' gefunden|@"}},
      {"[DEFINITION]\nOBJEKT=\nATTRIBUT=\n[WERTE]\n1=a\n", false, {"file 3 Keine 'OBJEKT'" + noObjectCode + "|@"}},
      {"[DEFINITION]\nOBJEKT=11001\n[WERTE]\n1=a\n", false, {"file 4 Keine 'ATTRIBUT'" + noObjectCode + " |@"}},
      {"[WERTE]\n1=a\n", false, {"file 2 Keine DEFINTION-Section 'DEFINITION' gefunden|@"}},
      {nullptr, false,
       {"file 2 Keine DEFINTION-Section 'DEFINITION' gefunden|@", "file 5 Keine VALUE-Section 'WERTE' gefunden|@"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = folder.file("case" + std::to_string(n++) + ".acl");
    // A null text writes no file, so the last case hands the reader a path that does not exist.
    if (c.text) writeFile(path, c.text);
    Recorder sink;
    NAS::ValueCatalogueReader reader(&sink);
    EXPECT_EQ(reader.readCatalogue(false, qorString(path.c_str())), c.complete) << path;
    // The table is prepared before the file is judged, so these two events are expected for
    // failing files as well.
    std::vector<std::string> expected = {"begin", "table _dict_attr key val"};
    for (std::string event : c.events) {
      // Puts the case's path in place of the closing "@". The test reads back(), so an event in
      // the table must not be empty.
      if (event.back() == '@') event = event.substr(0, event.size() - 1) + path;
      expected.push_back(event);
    }
    // An incomplete file counts one error per report, a complete one none: the second case gives 2
    // - 0 = 2 and "end 0 0 2", the first 2 - 2 = 0, since its two events are values.
    const int errors = static_cast<int>(c.events.size()) - (c.complete ? static_cast<int>(c.events.size()) : 0);
    expected.push_back("end 0 0 " + std::to_string(errors));
    EXPECT_EQ(sink.events, expected) << path;
  }
}

TEST(ValueCatalogueReader, FileNamesLeadToTheProgramFolder) {
  Recorder sink;
  NAS::ValueCatalogueReader reader(&sink);
  EXPECT_FALSE(reader.readFile(L"no_such_catalogue.acl"));
  // A bare file name is looked up in the folder of module 23. The name is appended directly, so
  // the reported path must be joined in the same way to match.
  const std::string path = utf8(_GetModulBinDir(23)) + "no_such_catalogue.acl";
  EXPECT_EQ(sink.events, (std::vector<std::string>{"begin", "table _dict_attr key val",
                                                   "file 2 Keine DEFINTION-Section 'DEFINITION' gefunden|" + path,
                                                   "file 5 Keine VALUE-Section 'WERTE' gefunden|" + path,
                                                   "end 0 0 2"}));
}

TEST(ValueCatalogueReader, FoldersOpenTheFilesTheyHold) {
  qortest::TempFolder folder;
  writeFile(folder.file("parcels.acl"), kParcelCatalogue);
  // The same content under another extension: were it read too, the two values would arrive twice.
  writeFile(folder.file("notes.txt"), kParcelCatalogue);
  Recorder sink;
  NAS::ValueCatalogueReader reader(&sink);
  EXPECT_TRUE(reader.readDirectory(qorString(folder.path().c_str())));
  // One begin and one end enclose the whole folder, not each file in it.
  EXPECT_EQ(sink.events, (std::vector<std::string>{"begin", "table _dict_attr key val",
                                                   "value ax1100120001000 1000 Flurstueck",
                                                   "value ax1100120002000 2000 ", "end 0 0 0"}));
  // The codes of the catalogue read last stay in the reader after the call.
  EXPECT_EQ(utf8(reader.objectCode) + "/" + utf8(reader.attributeCode), "11001/2000");

  // A folder without catalogues is no failure: the call returns true and raises the missing count
  // of end to 1, while the error count stays 0.
  qortest::TempFolder empty;
  sink.events.clear();
  EXPECT_TRUE(reader.readDirectory(qorString(empty.path().c_str())));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"begin", "table _dict_attr key val",
                                                   "report 4 keine Eingabedatei gefunden|", "end 0 1 0"}));
  sink.events.clear();
  // Given a file's path where a folder is due, the call still returns true, but the sink sees only
  // begin and end, with no table prepared and nothing reported.
  EXPECT_TRUE(reader.readDirectory(qorString(folder.file("parcels.acl").c_str())));
  EXPECT_EQ(sink.events, (std::vector<std::string>{"begin", "end 0 0 0"}));
}

class ValueCatalogueDbSinkTest : public AdapterTest {};

INSTANTIATE_TEST_SUITE_P(Dialects, ValueCatalogueDbSinkTest, testing::Values(Db::SQLite, Db::PostgreSQL),
                         writertest::dialectName);

// Texts that would break a formatted statement arrive unchanged; a folder read
// twice gives the same table.
TEST_P(ValueCatalogueDbSinkTest, FolderIntoDictAttr) {
  NAS::NasDbAdapt& adapter = openAdapter(true);
  qortest::TempFolder folder;
  writeFile(folder.file("a.acl"), kParcelCatalogue);
  // The first "=" ends the key, so 'x is a key with a lone apostrophe and the rest of the line its
  // value. The second value holds "$$", which opens a quoted text in PostgreSQL, besides a
  // backslash and a double quote.
  writeFile(folder.file("b.acl"),
            "[DEFINITION]\nOBJEKT=31001\nATTRIBUT=1000\n[WERTE]\n'x=it's; DROP TABLE _dict_attr; --\n2=$$ \\ \"\n");
  // Lacks both ATTRIBUT and WERTE, which makes the two errors expected below. The values of the
  // other two files are stored all the same.
  writeFile(folder.file("c.acl"), "[DEFINITION]\nOBJEKT=1\n");
  NAS::ValueCatalogueDbSink sink(adapter.getConnection(), adapter.getStmtBuilder());
  NAS::ValueCatalogueReader reader(&sink);
  // The rows are in character order of the id: ax310011000'x comes before ax3100110002 because the
  // apostrophe has a lower code than the digit 2.
  const std::string expected =
      "ax1100120001000|1000|Flurstueck\nax1100120002000|2000|\nax310011000'x|'x|it's; DROP TABLE _dict_attr; "
      "--\nax3100110002|2|$$ \\ \"\n";
  // If the second run added to the table, it would hold eight rows instead of four. The error
  // count is 2 after either run, so it starts anew with each reading.
  for (int run = 0; run < 2; ++run) {
    EXPECT_FALSE(reader.readDirectory(qorString(folder.path().c_str())));
    EXPECT_EQ(reader.errors, 2);
    // coalesce makes a stored NULL and a stored empty text look alike, so the test accepts both
    // for key 2000.
    EXPECT_EQ(query("SELECT gmlid, key, coalesce(val, '') FROM _dict_attr ORDER BY gmlid;"), expected) << run;
  }
}

TEST(AdvCrsInfo, DumpPrintsTheLabelledFields) {
  NAS::AdvCrsInfo info;
  info.AdvCrs = L"DE_DHDN_3GK3_BW100";
  info.isRecognized = true;
  info.land = L"BW";
  info.geodDatum = L"DHDN";
  info.is3Gk = true;
  info.gkStreifen = 3;
  info.Lagestatus = 100;
  info.epsgElli = 7004;
  info.epsgProj = 9807;
  info.mapProj = 16263;
  // The two lists run in parallel: the number at an index belongs to the name at the same index,
  // and the dump prints one entry for each pair, such as "8 - BW".
  info.buLaNumberList.Add(8);
  info.buLaNameList.Add(qorString(L"BW"));
  info.buLaNumberList.Add(9);
  info.buLaNameList.Add(qorString(L"BY"));
  // The command line is one shared instance, so its transcript is emptied first and then holds the
  // dump's output alone.
  acad::CommandLine::instance().clearTranscript();
  info.dump();
  // isUTM and utmZone were not set above and appear with their defaults, false and 0.
  EXPECT_EQ(acad::CommandLine::instance().transcript(),
            L"\n====================================================="
            L"AdvCrs        = DE_DHDN_3GK3_BW100isRecognized  = trueland          = BWgeodDatum     = DHDN"
            L"is3Gk         = truegkStreifen    = 3Lagestatus    = 100isUTM         = falseutmZone       = 0"
            L"buLaNameList  = 8 - BWbuLaNameList  = 9 - BYepsgElli      = 7004epsgProj      = 9807"
            L"mapProj         = 16263");
}

}  // namespace

// The import of NAS files and folders through the controller and the import
// exports into an SQLite file: the questions and their answers, the progress
// steps, the report with the rows sqlite3 counts, the messages of the reads
// that fail, a folder read with one delete question, and the extents of files.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "NasFixture.h"
#include "api/NasInterface.h"
#include "elements/ModelFunctions.h"
#include "geotrans/ModelCoordSystem.h"
#include "nas/db/DatabaseFixture.h"
#include "nas/import/Registration.h"
#include "shell/Models.h"
#include "support/RunProgram.h"

namespace {

using namespace nastest;

struct Step {
  int step;
  int value;
  bool operator==(const Step&) const = default;
};
void recordStep(ModelHandle, int step, int value, int64_t userData) {
  reinterpret_cast<std::vector<Step>*>(userData)->push_back({step, value});
}

class NasImport : public NasShell {
 protected:
  void SetUp() override {
    NasShell::SetUp();
    qortest::useOwnOdbcInstIni();
    _RegisterNasImport();
    addModuleRecord();
    base = folder.file("muni");
    sqlite = base + "_qorALKIS.sqlite";
    const std::wstring text = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(base);
    ASSERT_TRUE(nas()->ApplyParams(text.c_str(), true, false));
    model = _ModelFind(document, 23, true);
    clearMessages();
  }
  void TearDown() override {
    nas()->ReleaseDatabase();
    NasShell::TearDown();
  }

  virtual std::string sql(const std::string& query) {
    return qortest::runProgram(qortest::sqlite3Command(sqlite) + " \"" + query + "\"").output;
  }
  virtual std::string tablesQuery() { return "SELECT name FROM sqlite_master WHERE type='table'"; }
  int count(const std::string& table) { return std::atoi(sql("SELECT count(*) FROM " + table).c_str()); }
  // The rows of every table the database lists.
  int stock() {
    std::istringstream tables(sql(tablesQuery()));
    int rows = 0;
    for (std::string table; std::getline(tables, table);) rows += count("\\\"" + table + "\\\"");
    return rows;
  }
  int import(const std::string& path, std::vector<Step>* steps = nullptr) {
    return NasImportFile(model, path.c_str(), false, steps ? recordStep : nullptr, reinterpret_cast<int64_t>(steps));
  }
  static std::wstring sizeQuestion(const wchar_t* size) {
    return std::wstring(L"[Import] Es wird eine Datei mit einer Größe von ") + size +
           L" gelesen.\nSoll der Import gestartet werden?";
  }
  std::wstring createQuestion() {
    return L"[Information] Die Datenbank " + win::WideFromUtf8(sqlite) + L" existiert nicht.\r\nSoll sie angelegt werden?";
  }
  static std::vector<std::wstring> captions(const std::vector<std::wstring>& shown) {
    std::vector<std::wstring> result;
    for (const std::wstring& box : shown) result.push_back(box.substr(0, box.find(L']') + 1));
    return result;
  }
  static std::wstring report(const std::wstring& formats, const std::vector<std::wstring>& changes, int inStock) {
    std::wstring text = L"[Informationen zum Import] ";
    if (!formats.empty()) text += L"Dateiformate gelesen: \r\n" + formats + L"\r\n";
    text += L"Daten gelesen:\r\n";
    for (const std::wstring& line : changes) text += line + L"\r\n";
    text += L"---------------------------------------------------\r\n";
    if (inStock > 0) text += L"Im Bestand: " + std::to_wstring(inStock) + L"\r\n";
    return text;
  }
  int inserted() {
    int sum = 0;
    for (const auto& [table, counts] : nas()->GetImportStatistics()) sum += counts.inserted;
    return sum;
  }
  void answer(std::initializer_list<int> answers) {
    for (int a : answers) win::Recorder::answerMessageBox(a);
  }

  qortest::TempFolder folder;
  std::string base, sqlite;
  ModelHandle model = nullptr;
};

// The same import into a fresh database of the test cluster with its GIS
// extension; psql counts beside it.
class NasImportPostgres : public NasImport {
 protected:
  void SetUp() override {
    NasImport::SetUp();
    database.create();
    const qortest::PostgresServer& server = database.server;
    const std::wstring text = L"DataTarget=PostgreSQL-GIS\r\nDatabase=" + win::WideFromUtf8(database.name) +
                              L"\r\nServer=" + win::WideFromUtf8(server.host) + L"\r\nPort=" +
                              std::to_wstring(server.port) + L"\r\nUser_Name=" + win::WideFromUtf8(server.user) +
                              L"\r\nPassword=" +
                              (server.password.empty() ? std::wstring(L"trust") : win::WideFromUtf8(server.password));
    ASSERT_TRUE(nas()->ApplyParams(text.c_str(), true, false));
    clearMessages();
  }
  std::string sql(const std::string& query) override {
    return qortest::runProgram(database.psqlCommand() + " -c \"" + query + "\"").output;
  }
  std::string tablesQuery() override {
    return "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND table_name NOT IN "
           "('spatial_ref_sys', 'geometry_columns', 'geography_columns', 'raster_columns', 'raster_overviews')";
  }
  qortest::PostgresDatabase database;
};

TEST_F(NasImportPostgres, TheMunicipalityIsReadAndReportedWithThePsqlCounts) {
  answer({win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), 1) << win::Utf8FromWide(printed());
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
  EXPECT_GT(count("_nda_lookup"), 0) << "the adapter prepared the database";
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], sizeQuestion(L"1 MB"));
  EXPECT_EQ(shown[1], report(L"1x BDA-Format\r\n", {L"Eingefügt: " + std::to_wstring(inserted())}, stock()));
}

TEST(NasImportSizes, TheSizeTextTakesTheLargestUnitBelowTheCount) {
  const std::map<std::int64_t, std::wstring> cases = {
      {0, L"0 B"},          {1024, L"1024 B"},          {1025, L"1 KB"},   {1048576, L"1024 KB"},
      {1048577, L"1 MB"},   {5LL << 30, L"5 GB"},      {(1LL << 40) + 1, L"1 TB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(TNas::GetFileSizeText(bytes), text.c_str()) << bytes;
}

TEST_F(NasImport, TheMunicipalityIsReadReportedAndAskedAboutWhenItComesAgain) {
  std::vector<Step> steps;
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE, &steps), 1) << win::Utf8FromWide(printed());
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], createQuestion());
  EXPECT_EQ(shown[1], sizeQuestion(L"1 MB"));
  EXPECT_EQ(shown[2], report(L"1x BDA-Format\r\n", {L"Eingefügt: " + std::to_wstring(inserted())}, stock()));
  EXPECT_GT(inserted(), 140);
  EXPECT_NE(printed().find(L"ALKIS: Importiere Datei " + win::WideFromUtf8(NAS_TEST_FILE)), std::wstring::npos);
  EXPECT_EQ(count("_nda_lookup") > 0, true) << "the adapter prepared the database";

  // The read's steps, then the preparation's through the same callback.
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(steps.front(), (Step{0, 0}));
  std::size_t end = 0;
  while (end < steps.size() && steps[end].step != 2) ++end;
  ASSERT_LT(end, steps.size());
  EXPECT_EQ(steps[end], (Step{2, 100}));
  for (std::size_t i = 1; i < end; ++i) {
    EXPECT_EQ(steps[i].step, 1);
    EXPECT_GT(steps[i].value, steps[i - 1].value) << "whole percents, rising";
    EXPECT_LE(steps[i].value, 100);
  }
  EXPECT_EQ(steps[end + 1], (Step{0, 0}));
  EXPECT_EQ(steps.back(), (Step{2, 100}));

  // Again: the database holds tables, so the BDA question comes.
  const std::wstring question =
      L"[Hinweis] Die zu importierenden Daten liegen im nicht fortschreibungsfähigen BDA-Format vor.\r\n"
      L"Die gewählte Datenbank enthält bereits Daten.\r\n"
      L"Sollen die Daten gelöscht werden? (richtig bei Vorliegen AKTUALISIERTER Daten)";
  clearMessages();
  answer({win::IDYES, win::IDCANCEL});
  EXPECT_EQ(import(NAS_TEST_FILE), -1);
  EXPECT_EQ(boxes(), (std::vector<std::wstring>{sizeQuestion(L"1 MB"), question}));
  EXPECT_FALSE(messaged(L"Fehler bei Datei"));
  EXPECT_EQ(count("ax11001_flurstueck"), 140);

  // No: read on top. A new session's writer does not know the stored keys, so
  // the database refuses the first one again and the file's transaction is
  // rolled back: a failed read, the stored data as it was, no report.
  answer({win::IDYES, win::IDNO});
  EXPECT_EQ(import(NAS_TEST_FILE), 0);
  EXPECT_EQ(captions(boxes()), (std::vector<std::wstring>{L"[Import]", L"[Hinweis]"}));
  EXPECT_TRUE(messaged(L"Fehler bei Datei <" + win::WideFromUtf8(NAS_TEST_FILE) + L">!"));
  EXPECT_EQ(count("ax11001_flurstueck"), 140);

  // Yes: every table goes, the file comes anew.
  sql("CREATE TABLE fremd(a)");
  answer({win::IDYES, win::IDYES});
  EXPECT_EQ(import(NAS_TEST_FILE), 1);
  EXPECT_EQ(captions(boxes()),
            (std::vector<std::wstring>{L"[Import]", L"[Hinweis]", L"[Informationen zum Import]"}));
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
  EXPECT_EQ(sql("SELECT name FROM sqlite_master WHERE name='fremd'"), "");
  EXPECT_EQ(nas()->GetRefusedCount(), 0);
  EXPECT_EQ(data()->GetLockCount(), 0);
}

TEST_F(NasImport, FailedReadsAreReportedAndAnswerNothing) {
  const std::string missing = folder.file("fehlt.xml");
  const std::string foreign = folder.file("fremd.xml");
  std::ofstream(foreign) << "<?xml version=\"1.0\"?><liste><eintrag/></liste>\n";
  struct Case {
    std::string file;
    std::vector<int> answers;
    std::vector<std::wstring> messages;
  };
  const std::vector<Case> cases = {
      {missing, {win::IDYES, win::IDYES}, {L"TNas::_NasImportFile: Die Eingabedatei existiert nicht!"}},
      {foreign, {win::IDYES}, {L"TNas::_NasImportFile: Die Datei " + win::WideFromUtf8(foreign) + L" enthält keine NAS-Daten"}},
  };
  for (const Case& c : cases) {
    for (int a : c.answers) win::Recorder::answerMessageBox(a);
    std::vector<Step> steps;
    EXPECT_EQ(import(c.file, &steps), 0) << c.file;
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front(), (Step{0, 0})) << c.file;
    EXPECT_EQ(steps.back(), (Step{2, 100})) << c.file << ": also after a failed read";
    EXPECT_EQ(std::count_if(steps.begin(), steps.end(), [](const Step& s) { return s.step != 1; }), 2) << c.file;
    for (const std::wstring& text : c.messages) EXPECT_TRUE(messaged(text)) << win::Utf8FromWide(text);
    EXPECT_TRUE(messaged(L"Fehler bei Datei <" + win::WideFromUtf8(c.file) + L">!")) << c.file;
    const std::vector<std::wstring> shown = boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(captions(shown).back(), L"[Import]") << "no report after a failure";
    clearMessages();
  }
  EXPECT_NE(nas()->GetConnection(), nullptr) << "a failed read keeps the database objects";

  // No at the size question: nothing is read, the callback is not called.
  win::Recorder::answerMessageBox(win::IDNO);
  std::vector<Step> steps;
  EXPECT_EQ(import(NAS_TEST_FILE, &steps), 0);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(boxes(), std::vector<std::wstring>{sizeQuestion(L"1 MB")});
  EXPECT_FALSE(messaged(L"Fehler bei Datei"));
}

TEST_F(NasImport, AFolderIsReadFileByFileWithOneDeleteQuestion) {
  const std::string input = folder.file("eingang/");
  std::filesystem::create_directories(input + "unter.xml");
  for (const char* name : {"a.xml", "b.xml", "c.xml", "unter.xml/d.xml"})
    std::filesystem::copy_file(NAS_TEST_FILE, input + name);
  std::ofstream(input + "notiz.txt") << "kein NAS";
  answer({win::IDYES, win::IDYES});
  ASSERT_EQ(import(NAS_TEST_FILE), 1);
  boxes();
  const int first = count("ax11001_flurstueck");

  std::vector<Step> steps;
  answer({win::IDYES, win::IDYES});
  EXPECT_EQ(NasImportDirectory(model, input.c_str(), false, recordStep, reinterpret_cast<int64_t>(&steps)), 1)
      << win::Utf8FromWide(printed());
  const std::vector<std::wstring> shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].substr(0, shown[0].find(L" mit")), L"[Import] Es werden 3 Dateien")
      << "neither the folder named like a file nor what lies below it";
  EXPECT_EQ(captions(shown), (std::vector<std::wstring>{L"[Import]", L"[Hinweis]", L"[Informationen zum Import]"}));
  EXPECT_NE(shown[2].find(L"3x BDA-Format\r\n"), std::wstring::npos);
  EXPECT_EQ(count("ax11001_flurstueck"), first);
  EXPECT_GT(nas()->GetRefusedCount(), 0) << "the second and third copies are refused";
  EXPECT_NE(shown[2].find(L"\r\nNicht übernommen: " + std::to_wstring(nas()->GetRefusedCount()) +
                          L"\r\n-----"),
            std::wstring::npos)
      << win::Utf8FromWide(shown[2]);
  EXPECT_EQ(std::count(steps.begin(), steps.end(), Step{2, 100}), 2) << "the folder's end and the preparation's";
  EXPECT_NE(printed().find(L"ALKIS: Importiere Verzeichnis .."), std::wstring::npos);
}

TEST_F(NasImport, ExtentsNeedABoxOfTwoValuesACorner) {
  const std::string nrw = NAS_DATA_DIR "/simple_nrw.xml";
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  ASSERT_TRUE(nas()->GetFileExtents(nrw.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax}),
            std::vector<double>({360000.0, 5620000.0, 360440.0, 5620520.0}));

  // One value a corner, and a file without a box: no extent.
  std::ifstream in(nrw);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string shortened = folder.file("kurz.xml");
  const auto at = text.find("360000.000 5620000.000");
  ASSERT_NE(at, std::string::npos);
  std::ofstream(shortened) << text.substr(0, at) << "360000.000" << text.substr(at + 22);
  EXPECT_FALSE(nas()->GetFileExtents(shortened.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_FALSE(nas()->GetFileExtents(NAS_TEST_FILE, xMin, xMax, yMin, yMax));

  const std::string two = folder.file("zwei/");
  std::filesystem::create_directories(two);
  std::filesystem::copy_file(nrw, two + "a.xml");
  ASSERT_TRUE(nas()->GetDirectoryExtents(two.c_str(), xMin, xMax, yMin, yMax));
  EXPECT_EQ(std::vector<double>({xMin, yMin, xMax, yMax}),
            std::vector<double>({360000.0, 5620000.0, 360440.0, 5620520.0}));
  std::filesystem::copy_file(shortened, two + "b.xml");
  EXPECT_FALSE(nas()->GetDirectoryExtents(two.c_str(), xMin, xMax, yMin, yMax));

  // The envelope of the short box filters nothing: the whole file is read.
  answer({win::IDYES, win::IDYES});
  EXPECT_EQ(NasImportFileWithEnvelope(model, shortened.c_str(), 360000.0, 360001.0, 5620000.0, 5620001.0, false,
                                      nullptr, 0),
            1);
  EXPECT_EQ(count("ax11001_flurstueck"), 140);
}

// The envelope is given in drawing coordinates and reaches the reader in the
// data's system: the same town in ETRS89 UTM 32 and in Gauss-Krueger strip 3,
// read through the same envelope of a UTM drawing, gives the same parcels.
TEST_F(NasImport, TheEnvelopeIsConvertedIntoTheSystemOfTheData) {
  ASSERT_TRUE(_ModelSetCoordSystem(document, 25832));
  ASSERT_TRUE(_ModelSetCoordCountry(database(), L"DE"));
  ASSERT_TRUE(_ModelSetCoordRegion(database(), L"Bundeseinheitliches Transformationsgitter BeTA2007"));
  ASSERT_TRUE(_ModelSetCoordGridFile(database(), L"BETA2007"));
  std::map<std::string, int> parcels;
  for (const std::string srs : {"ETRS89_UTM32", "DE_DHDN_3GK3_BW100"}) {
    const std::string file = folder.file(srs + ".xml");
    const auto made = qortest::runProgram(std::string("/usr/bin/python3 '") + NASGEN_PATH + "' nrw '" + file +
                                          "' --srs " + srs);
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    nas()->ReleaseDatabase();
    std::filesystem::remove(sqlite);
    answer({win::IDYES, win::IDYES});
    // Corners inside parcels, so that no parcel lies on the edge.
    ASSERT_EQ(NasImportFileWithEnvelope(model, file.c_str(), 360020.0, 360180.0, 5620020.0, 5620180.0, false,
                                        nullptr, 0),
              1)
        << srs << win::Utf8FromWide(printed());
    parcels[srs] = count("ax11001_flurstueck");
  }
  EXPECT_GT(parcels["ETRS89_UTM32"], 0);
  EXPECT_LT(parcels["ETRS89_UTM32"], 140);
  EXPECT_EQ(parcels["DE_DHDN_3GK3_BW100"], parcels["ETRS89_UTM32"]);
}

}  // namespace

// The import exports on the controller of an in-process kernel, into an
// SQLite file or a fresh database of the test cluster with its GIS extension;
// sqlite3 or psql count and read beside it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "NasFixture.h"
#include "api/NasInterface.h"
#include "nas/db/DatabaseFixture.h"
#include "nas/import/Registration.h"
#include "shell/Models.h"
#include "support/RunProgram.h"

namespace nastest {

struct Step {
  int step;
  int value;
  bool operator==(const Step&) const = default;
};
inline void recordStep(ModelHandle, int step, int value, int64_t userData) {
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

  // The rows of every table and the parcels' area sum, as the peer reads them.
  // SQLite's bookkeeping of array columns (PostgreSQL has arrays of its own).
  virtual std::string arrayColumns() { return sql("SELECT count(*) FROM _ArrayFieldList_"); }
  // The rows of every table, the parcels' area sum and the array columns
  // known, as the peer reads them.
  struct Stock {
    int rows = 0;
    std::string area, arrayColumns;
    bool operator==(const Stock&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Stock& s) {
      return out << s.rows << " rows, area " << s.area << ", array columns " << s.arrayColumns;
    }
  };
  Stock readStock() { return {stock(), sql("SELECT sum(afl_amtliche_fl) FROM ax11001_flurstueck"), arrayColumns()}; }
  // The municipality broken off at the line after its middle, as a
  // transfer that ended early leaves it.
  std::string truncatedFile() {
    std::ifstream in(NAS_TEST_FILE, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = folder.file("abgebrochen.xml");
    std::ofstream(path, std::ios::binary) << text.substr(0, text.find('\n', text.size() / 2) + 1);
    return path;
  }
  // A module's progress callback that breaks the read off at a fifth.
  static void breakOff(ModelHandle, int step, int value, int64_t) {
    if (step == 1 && value >= 20) throw std::runtime_error("Import abgebrochen");
  }

  // A full database, the delete question answered Yes, then a read that
  // fails or is broken off: the stock stays as it was, and the operator is
  // told so.
  void expectFailedReadsKeepTheStock(std::initializer_list<int> firstAnswers) {
    answer(firstAnswers);
    ASSERT_EQ(import(NAS_TEST_FILE), NasImportRead) << win::Utf8FromWide(printed());
    const Stock before = readStock();
    ASSERT_GT(before.rows, 140);
    ASSERT_FALSE(before.area.empty());
    struct Case {
      const char* name;
      std::string file;
      TNasImportCallback callback;
    };
    const Case cases[] = {{"truncated", truncatedFile(), nullptr}, {"broken off", NAS_TEST_FILE, breakOff}};
    for (const Case& c : cases) {
      clearMessages();
      boxes();
      answer({win::IDYES, win::IDYES});
      EXPECT_EQ(NasImportFile(model, c.file.c_str(), false, c.callback, 0), NasImportFailed) << c.name;
      EXPECT_EQ(captions(boxes()), (std::vector<std::wstring>{L"[Import]", L"[Hinweis]"})) << c.name;
      EXPECT_EQ(readStock(), before) << c.name;
      EXPECT_TRUE(messaged(L"TNas::_NasImportFile: Der Datenbestand wurde nicht verändert.")) << c.name;
      EXPECT_EQ(data()->GetLockCount(), 0) << c.name;
    }
    // The database stays the one it was: a whole file replaces the stock, and
    // the array columns are known again after their list went with it.
    clearMessages();
    answer({win::IDYES, win::IDYES});
    EXPECT_EQ(import(NAS_TEST_FILE), NasImportRead) << win::Utf8FromWide(printed());
    EXPECT_EQ(readStock(), before);
  }

  // The municipality with its first building under the first parcel's gml
  // id: the read takes both, the lookup index cannot.
  std::string sharedIdFile() {
    std::ifstream in(NAS_TEST_FILE, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string building = "<AX_Gebaeude gml:id=\"DENW310000000000\"";
    const std::size_t at = text.find(building);
    if (at == std::string::npos) return std::string();
    text.replace(at, building.size(), "<AX_Gebaeude gml:id=\"DENW110000000000\"");
    const std::string path = folder.file("doppelt.xml");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A file that is read but whose preparation fails: the import answers 0,
  // names the step and the command that prepares the database anew, and
  // shows no report; the database is not marked prepared.
  void expectAFailedPreparationAnswersNothing(std::initializer_list<int> answers) {
    const std::string file = sharedIdFile();
    ASSERT_FALSE(file.empty());
    answer(answers);
    std::vector<Step> steps;
    EXPECT_EQ(import(file, &steps), NasImportFailed);
    EXPECT_TRUE(messaged(L"TNas::PrepareAfterImport: Vorbereitung der Datenbank fehlgeschlagen (Lookup-Manager). "
                         L"Die Datenbank muss neu vorbereitet werden (qorNasPrepareDB)."))
        << win::Utf8FromWide(printed());
    EXPECT_FALSE(messaged(L"Fehler bei Datei")) << "the file itself was read";
    EXPECT_EQ(count("ax11001_flurstueck"), 140);
    const std::vector<std::wstring> shown = boxes();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(captions(shown).back(), L"[Import]") << "no report";
    EXPECT_EQ(sql(tablesQuery() + (tablesQuery().find("WHERE") == std::string::npos ? " WHERE " : " AND ") +
                  (tablesQuery().find("sqlite_master") != std::string::npos ? "name" : "table_name") +
                  " = '_version'"),
              "");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), (Step{2, 100}));
    EXPECT_EQ(data()->GetLockCount(), 0);
  }

  // A row of the import information table for every file read, with the
  // header of that file; written by the preparation after the import.
  void expectTheImportInformationOfEveryFile(std::initializer_list<int> firstAnswers) {
    answer(firstAnswers);
    ASSERT_EQ(import(NAS_TEST_FILE), NasImportRead) << win::Utf8FromWide(printed());
    const std::string update = NAS_DATA_DIR "/nba/1_insert.xml";
    answer({win::IDYES, win::IDNO});
    ASSERT_EQ(import(update), NasImportRead) << win::Utf8FromWide(printed());
    EXPECT_EQ(sql("SELECT pf_name, antr_nr, auftr_nr, pk_datum, ges_zahl, lfd_nr, pk_profil_kn, pk_sw_ecke FROM "
                  "_nas_info ORDER BY auftr_nr"),
              std::string(NAS_TEST_FILE) + "|NW-72|||0|0||\n" + update + "||NBA-72|2024-06-30|1|1|P72|\n");
    EXPECT_EQ(sql("SELECT count(*) FROM _nas_info WHERE imp_datum LIKE '20__-__-__ __:__:__'"), "2\n");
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
  std::string arrayColumns() override { return std::string(); }
  std::string tablesQuery() override {
    return "SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND table_name NOT IN "
           "('spatial_ref_sys', 'geometry_columns', 'geography_columns', 'raster_columns', 'raster_overviews')";
  }
  qortest::PostgresDatabase database;
};

}  // namespace nastest

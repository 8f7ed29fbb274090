// The import exports on the controller of an in-process kernel, into an
// SQLite file or a fresh database of the test cluster with its GIS extension;
// sqlite3 or psql count and read beside it.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <sstream>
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

}  // namespace nastest

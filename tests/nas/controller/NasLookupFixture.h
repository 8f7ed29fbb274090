// A drawing bound to the municipality, imported once per program into an
// SQLite file or a PostgreSQL database and prepared as the controller
// prepares after an import; sqlite3 or psql read the same database beside the
// controller, and the probe's module 23 calls the exports.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "NasFixture.h"
#include "api/NasInterface.h"
#include "nas/adapter/AdapterFixture.h"
#include "nas/import/Registration.h"
#include "shell/Models.h"

namespace nastest {

using writertest::Db;

inline const char* const kSqliteName = "muni_qorALKIS.sqlite";

// The municipality imported and prepared once per dialect and program.
inline adaptertest::ImportedDatabase& preparedMunicipality(Db db) {
  static bool prepared[2] = {false, false};
  adaptertest::ImportedDatabase& d = adaptertest::imported(db, NAS_TEST_FILE, kSqliteName);
  bool& done = prepared[db == Db::PostgreSQL];
  if (d.imported && !done) {
    done = true;
    std::unique_ptr<NAS::ConnectionIF> connection;
    if (db == Db::PostgreSQL)
      connection = d.postgres.connect(d.postgres.name);
    else
      connection = std::make_unique<NAS::ConnectionSQLite>(true, qorString(win::WideFromUtf8(d.sqliteFile).c_str()));
    NAS::NasDbAdapt adapter;
    d.imported = adapter.open(connection.get(), db == Db::PostgreSQL ? NAS::NasDbAdapt::PostgreSQL
                                                                     : NAS::NasDbAdapt::SQLite) &&
                 adapter.init() && adapter.prepare(nullptr, nullptr, 0, true, true);
  }
  return d;
}

class NasLookup : public NasShell, public testing::WithParamInterface<Db> {
 protected:
  void SetUp() override {
    NasShell::SetUp();
    qortest::useOwnOdbcInstIni();
    _RegisterNasImport();
    addModuleRecord();
    adaptertest::ImportedDatabase& d = preparedMunicipality(GetParam());
    ASSERT_TRUE(d.imported) << "the municipality could not be imported";
    std::wstring text;
    if (postgres()) {
      const qortest::PostgresServer& server = d.postgres.server;
      text = L"DataTarget=PostgreSQL\r\nDatabase=" + win::WideFromUtf8(d.postgres.name) + L"\r\nServer=" +
             win::WideFromUtf8(server.host) + L"\r\nPort=" + std::to_wstring(server.port) + L"\r\nUser_Name=" +
             win::WideFromUtf8(server.user) + L"\r\nPassword=" +
             (server.password.empty() ? std::wstring(L"trust") : win::WideFromUtf8(server.password));
      psql = d.postgres.psqlCommand();
    } else {
      const std::string base = d.sqliteFile.substr(0, d.sqliteFile.size() - std::string(kSqliteName).size()) + "muni";
      text = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(base);
      sqliteFile = d.sqliteFile;
    }
    ASSERT_TRUE(nas()->ApplyParams(text.c_str(), true, false));
    ASSERT_NE(nas()->GetDbAdapt(), nullptr);
    model = _ModelFind(document, 23, true);
    clearMessages();
  }
  void TearDown() override {
    nas()->ReleaseDatabase();
    NasShell::TearDown();
  }

  bool postgres() const { return GetParam() == Db::PostgreSQL; }

 public:
  // The rows the database's client prints, "|" between fields, one per line.
  std::string sql(const std::string& query) const {
    const std::string command = postgres() ? psql : qortest::sqlite3Command(sqliteFile);
    return qortest::runProgram(command, query + "\n").output;
  }
  // The condition that the array column holds the value.
  std::string holds(const std::string& column, const std::string& value) const {
    return postgres() ? value + " = ANY(" + column + ")" : column + " LIKE '%' || " + value + " || '%'";
  }

 protected:
  std::string psql, sqliteFile;
  ModelHandle model = nullptr;
};

inline std::string dialectName(const testing::TestParamInfo<Db>& info) {
  return info.param == Db::PostgreSQL ? "PostgreSQL" : "SQLite";
}

}  // namespace nastest

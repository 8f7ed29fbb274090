// A drawing bound to the municipality, imported once per program into an
// SQLite file or a PostgreSQL database and prepared as the controller
// prepares after an import; sqlite3 or psql read the same database beside the
// controller, and the probe's module 23 calls the exports.
#pragma once

#include <cstring>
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
    d.imported =
        adapter.open(connection.get(), db == Db::PostgreSQL ? NAS::NasDbAdapt::PostgreSQL : NAS::NasDbAdapt::SQLite) &&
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
      text = postgresParams(d.postgres.server, d.postgres.name);
      psql = d.postgres.psqlCommand();
    } else {
      text = sqliteParams(d.sqliteFile);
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

  static std::wstring postgresParams(const qortest::PostgresServer& server, const std::string& name) {
    return L"DataTarget=PostgreSQL\r\nDatabase=" + win::WideFromUtf8(name) + L"\r\nServer=" +
           win::WideFromUtf8(server.host) + L"\r\nPort=" + std::to_wstring(server.port) + L"\r\nUser_Name=" +
           win::WideFromUtf8(server.user) + L"\r\nPassword=" +
           (server.password.empty() ? std::wstring(L"trust") : win::WideFromUtf8(server.password));
  }
  // The file's name without the suffix the controller appends.
  static std::wstring sqliteParams(const std::string& file) {
    return L"DataTarget=SQLite\r\nDatabase=" +
           win::WideFromUtf8(file.substr(0, file.size() - std::strlen(kSqliteName))) + L"muni";
  }

  // A copy of the database bound to the drawing, for a test that changes rows.
  void bindCopy() {
    nas()->ReleaseDatabase();
    adaptertest::ImportedDatabase& d = preparedMunicipality(GetParam());
    std::wstring text;
    if (postgres()) {
      copy.server = d.postgres.server;
      copy.name = d.postgres.name + "_copy";
      auto maintenance = d.postgres.connect("postgres");
      maintenance->executeDirect(qorString(("DROP DATABASE IF EXISTS " + copy.name).c_str()), true);
      ASSERT_TRUE(maintenance->executeDirect(
          qorString(("CREATE DATABASE " + copy.name + " TEMPLATE " + d.postgres.name).c_str()), true));
      text = postgresParams(copy.server, copy.name);
      psql = copy.psqlCommand();
    } else {
      sqliteFile = copyFolder.file(kSqliteName);
      std::filesystem::copy_file(d.sqliteFile, sqliteFile);
      text = sqliteParams(sqliteFile);
    }
    ASSERT_TRUE(nas()->ApplyParams(text.c_str(), true, false));
    ASSERT_NE(nas()->GetDbAdapt(), nullptr);
  }
  // Parcel 2 (Lindenallee 1) also at Lindenallee 3, area 1234, with two
  // owners, the first at two addresses.
  void severalLocationsAndOwners() {
    change(
        "INSERT INTO ax12002_lag_bez_mit_hsnr (gmlid, lan_land, krs_kreis, gem_gemeinde, lag_lage, hnr_hausnummer, "
        "_lage, _gem) VALUES ('DENW12EXTRA00003', '05', '82', '072', '00003', '3', 'Lindenallee', 'Musterstadt');"
        "UPDATE ax11001_flurstueck SET weistauf = '{DENW12EXTRA00003,DENW120000000002}', "
        "_person = '{DENW230000000000,DENW230000000004}', afl_amtliche_fl = 1234 WHERE gmlid = "
        "'DENW110000000002';"
        "UPDATE ax21001_person SET hat = '{DENW240000000000,DENW240000000004}' WHERE gmlid = 'DENW230000000000';");
  }
  // Runs statements on the bound database.
  void change(const std::string& statements) {
    const auto result = qortest::runProgram(postgres() ? psql : qortest::sqlite3Command(sqliteFile), statements + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
  }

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
  qortest::PostgresDatabase copy;
  qortest::TempFolder copyFolder;
  ModelHandle model = nullptr;
};

inline std::string dialectName(const testing::TestParamInfo<Db>& info) {
  return info.param == Db::PostgreSQL ? "PostgreSQL" : "SQLite";
}

}  // namespace nastest

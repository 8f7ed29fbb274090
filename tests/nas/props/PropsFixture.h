// The props fixture imported once per program into an SQLite file or a
// PostgreSQL + PostGIS database and prepared by the adapter; each test opens
// an adapter and a property-table set on it, or on a copy when it changes the
// database. The clients sqlite3 and psql read the same databases.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/import/writer/WriterFixture.h"
#include "nas/props/NasProp.h"

namespace propstest {

using writertest::Db;

inline const std::string propsFile = QOR_TEST_DATA_DIR "/nas/props.xml";
// The objects of the fixture.
inline const wchar_t* const kParcel = L"DENW110000000001";
inline const wchar_t* const kR1 = L"DENW410000000001";
inline const wchar_t* const kR2 = L"DENW410000000002";

struct ImportedDatabase {
  qortest::TempFolder folder;
  qortest::PostgresDatabase postgres;
  std::string sqliteFile;
  bool imported = false;
};

inline std::unique_ptr<ImportedDatabase>& importedSlot(Db db) {
  static std::unique_ptr<ImportedDatabase> databases[2];
  return databases[db == Db::PostgreSQL];
}

class ImportedDatabasesRelease : public testing::Environment {
 public:
  void TearDown() override {
    importedSlot(Db::SQLite).reset();
    importedSlot(Db::PostgreSQL).reset();
  }
};
inline testing::Environment* const importedDatabasesRelease =
    testing::AddGlobalTestEnvironment(new ImportedDatabasesRelease);

inline std::unique_ptr<NAS::ConnectionIF> connectTo(Db db, ImportedDatabase& d, const std::string& pgName,
                                                    const std::string& sqlitePath) {
  if (db == Db::PostgreSQL) return d.postgres.connect(pgName);
  return std::make_unique<NAS::ConnectionSQLite>(true, qorString(win::WideFromUtf8(sqlitePath).c_str()));
}

inline ImportedDatabase& imported(Db db) {
  std::unique_ptr<ImportedDatabase>& slot = importedSlot(db);
  if (!slot) slot = std::make_unique<ImportedDatabase>();
  ImportedDatabase& d = *slot;
  if (d.imported) return d;
  qortest::useOwnOdbcInstIni();
  std::unique_ptr<NAS::NasReaderIF> writer;
  const qortest::PostgresServer server = qortest::postgresServer();
  qorString name;
  if (db == Db::PostgreSQL) {
    d.postgres.create();
    if (d.postgres.name.empty()) return d;
    writer = std::make_unique<NAS::NasReaderPostgreSQL>(nullptr);
    name = qorString(d.postgres.name.c_str());
  } else {
    d.sqliteFile = d.folder.file("props_qorALKIS.sqlite");
    writer = std::make_unique<NAS::NasReaderSQLite>(nullptr);
    name = qorString(win::WideFromUtf8(d.sqliteFile).c_str());
  }
  NAS::openWriterConnection(true, false, writer.get(), server.host.c_str(), server.port, name, server.user.c_str(),
                            server.password.c_str());
  if (!writer->connection || !writertest::importNasFile(writer.get(), propsFile)) return d;
  writer.reset();
  // The preparation the controller runs after an import: lookup index, extents.
  auto connection = connectTo(db, d, d.postgres.name, d.sqliteFile);
  NAS::NasDbAdapt adapter;
  d.imported = adapter.open(connection.get(), db == Db::PostgreSQL ? NAS::NasDbAdapt::PostgreSQL
                                                                    : NAS::NasDbAdapt::SQLite) &&
               adapter.init() && adapter.prepare(nullptr, nullptr, 0, true, true);
  return d;
}

class PropsTest : public testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    qortest::useOwnOdbcInstIni();
    ASSERT_TRUE(imported(GetParam()).imported) << "the props fixture could not be imported";
  }
  void TearDown() override {
    set.reset();
    adapter.reset();
    connection.reset();
  }

  bool postgres() const { return GetParam() == Db::PostgreSQL; }

  // A connection to the imported database, or to a copy of it.
  void connect(bool copy) {
    ImportedDatabase& source = imported(GetParam());
    pgName = source.postgres.name;
    sqlitePath = source.sqliteFile;
    if (copy && postgres()) {
      copyDatabase.server = source.postgres.server;
      copyDatabase.name = source.postgres.name + "_copy";
      auto maintenance = source.postgres.connect("postgres");
      ASSERT_TRUE(maintenance->executeDirect(
          qorString(("CREATE DATABASE " + copyDatabase.name + " TEMPLATE " + source.postgres.name).c_str()), true));
      pgName = copyDatabase.name;
    } else if (copy) {
      sqlitePath = folder.file("copy.sqlite");
      std::filesystem::copy_file(source.sqliteFile, sqlitePath);
    }
    pgServer = source.postgres.server;
    connection = connectTo(GetParam(), source, pgName, sqlitePath);
    ASSERT_EQ(connection->state, NAS::ConnectionIF::Open);
  }

  // The set over an adapter of the database (or its copy), as the controller makes it.
  TNasProp& openSet(bool copy = false) {
    if (!connection) connect(copy);
    set.reset();
    adapter = std::make_unique<NAS::NasDbAdapt>();
    EXPECT_TRUE(adapter->open(connection.get(), postgres() ? NAS::NasDbAdapt::PostgreSQL : NAS::NasDbAdapt::SQLite));
    EXPECT_TRUE(adapter->init());
    set = std::make_unique<TNasProp>(nullptr, adapter.get());
    return *set;
  }

  // The rows the database's client prints, "|" between fields.
  std::string query(const std::string& sql) const {
    std::string command;
    if (postgres()) {
      qortest::PostgresDatabase view;
      view.server = pgServer;
      view.name = pgName;
      command = view.psqlCommand();
      view.name.clear();
    } else {
      command = qortest::sqlite3Command(sqlitePath);
    }
    const auto result = qortest::runProgram(command, sql + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    return result.output;
  }

  qortest::TempFolder folder;
  qortest::PostgresDatabase copyDatabase;
  qortest::PostgresServer pgServer;
  std::string pgName;
  std::string sqlitePath;
  std::unique_ptr<NAS::ConnectionIF> connection;
  std::unique_ptr<NAS::NasDbAdapt> adapter;
  std::unique_ptr<TNasProp> set;
};

inline std::string utf8(const qorString& text) { return win::Utf8FromWide(text.GetWideText()); }

}  // namespace propstest

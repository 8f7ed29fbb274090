// The test municipality imported once per program into an SQLite file or a
// PostgreSQL database; each test opens its own connection to it, or to a copy
// of it when the test changes the database (a file copy; CREATE DATABASE ...
// TEMPLATE). The clients sqlite3 and psql read the same databases.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <map>
#include <utility>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaVersMan.h"
#include "nas/import/writer/WriterFixture.h"

namespace adaptertest {

using writertest::Db;

// One imported database of a dialect, made on first use and kept for the
// program: CTest runs each test in a program of its own, which imports only
// the dialect it needs.
struct ImportedDatabase {
  qortest::TempFolder folder;
  qortest::PostgresDatabase postgres;
  std::string sqliteFile;
  bool imported = false;
};

// One slot per dialect and file: a program may compare two imported files.
inline std::map<std::pair<bool, std::string>, std::unique_ptr<ImportedDatabase>>& importedDatabases() {
  static std::map<std::pair<bool, std::string>, std::unique_ptr<ImportedDatabase>> databases;
  return databases;
}
inline std::unique_ptr<ImportedDatabase>& importedSlot(Db db, const std::string& file) {
  return importedDatabases()[{db == Db::PostgreSQL, file}];
}

// Drops the databases at the end of the program, while the services they use live.
class ImportedDatabasesRelease : public testing::Environment {
 public:
  void TearDown() override { importedDatabases().clear(); }
};
inline testing::Environment* const importedDatabasesRelease =
    testing::AddGlobalTestEnvironment(new ImportedDatabasesRelease);

// The municipality unless a test imports another file.
inline ImportedDatabase& imported(Db db, const std::string& file = QOR_TEST_DATA_DIR "/nas/municipality.xml",
                                  const std::string& sqliteName = "municipality.sqlite") {
  std::unique_ptr<ImportedDatabase>& slot = importedSlot(db, file);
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
    d.sqliteFile = d.folder.file(sqliteName);
    writer = std::make_unique<NAS::NasReaderSQLite>(nullptr);
    name = qorString(win::WideFromUtf8(d.sqliteFile).c_str());
  }
  NAS::openWriterConnection(true, false, writer.get(), server.host.c_str(), server.port, name, server.user.c_str(),
                            server.password.c_str());
  // The writer's connection goes with it: a template database takes no other.
  d.imported = writer->connection && writertest::importNasFile(writer.get(), file);
  return d;
}

class AdapterTest : public testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    qortest::useOwnOdbcInstIni();
    ASSERT_TRUE(source().imported) << "the test data could not be imported";
  }

  virtual ImportedDatabase& source() { return imported(GetParam()); }

  bool postgres() const { return GetParam() == Db::PostgreSQL; }

  // A connection to the imported database, or to a copy of it.
  NAS::ConnectionIF* connect(bool copy = false) {
    ImportedDatabase& source = this->source();
    if (postgres()) {
      pgName = source.postgres.name;
      if (copy) {
        copyDatabase.server = source.postgres.server;
        copyDatabase.name = source.postgres.name + "_copy";
        auto maintenance = source.postgres.connect("postgres");
        EXPECT_TRUE(maintenance->executeDirect(
            qorString(("CREATE DATABASE " + copyDatabase.name + " TEMPLATE " + source.postgres.name).c_str()), true));
        pgName = copyDatabase.name;
      }
      pgServer = source.postgres.server;
      connection = source.postgres.connect(pgName);
    } else {
      sqlitePath = source.sqliteFile;
      if (copy) {
        sqlitePath = folder.file("copy.sqlite");
        std::filesystem::copy_file(source.sqliteFile, sqlitePath);
      }
      connection = std::make_unique<NAS::ConnectionSQLite>(true, qorString(win::WideFromUtf8(sqlitePath).c_str()));
    }
    EXPECT_EQ(connection->state, NAS::ConnectionIF::Open);
    return connection.get();
  }

  // An adapter opened on a connection of connect(), with its table map.
  NAS::NasDbAdapt& openAdapter(bool copy = false) {
    adapter = std::make_unique<NAS::NasDbAdapt>();
    EXPECT_TRUE(adapter->open(connect(copy), postgres() ? NAS::NasDbAdapt::PostgreSQL : NAS::NasDbAdapt::SQLite));
    adapter->readTableMap();
    return *adapter;
  }

  // The adapter's managers initialised as the adapter's chain will.
  void initManagers() {
    EXPECT_TRUE(adapter->getCfgMan()->init());
    EXPECT_TRUE(adapter->getCrsMan()->init());
    EXPECT_TRUE(adapter->getVersMan()->init());
  }

  // The rows the database's client prints for the statement, "|" between
  // fields, NULL as <NULL>.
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

  // The client's test that the array column holds the value (SQLite: its brace text holds it).
  std::string holds(const std::string& arrayColumn, const std::string& value) const {
    return postgres() ? value + " = ANY(" + arrayColumn + ")" : "instr(" + arrayColumn + ", " + value + ") > 0";
  }

  // Counts the rows an UPDATE changes in the tables, in "zz_writes".
  void countWrites(const std::vector<std::string>& tables) {
    std::string sql = "CREATE TABLE zz_writes (t TEXT);";
    if (postgres())
      sql += "CREATE FUNCTION zz_note() RETURNS trigger AS $$ BEGIN INSERT INTO zz_writes VALUES (TG_TABLE_NAME); "
             "RETURN NULL; END $$ LANGUAGE plpgsql;";
    for (const std::string& table : tables)
      sql += postgres() ? "CREATE TRIGGER zz_" + table + " AFTER UPDATE ON " + table +
                              " FOR EACH ROW EXECUTE FUNCTION zz_note();"
                        : "CREATE TRIGGER zz_" + table + " AFTER UPDATE ON " + table +
                              " BEGIN INSERT INTO zz_writes VALUES ('" + table + "'); END;";
    query(sql);
  }
  // "table|rows written" since the last call, in table order.
  std::string writes() {
    const std::string counted = query("SELECT t, count(*) FROM zz_writes GROUP BY t ORDER BY t;");
    query("DELETE FROM zz_writes;");
    return counted;
  }

  void TearDown() override {
    adapter.reset();
    connection.reset();
  }

  qortest::TempFolder folder;
  qortest::PostgresDatabase copyDatabase;
  qortest::PostgresServer pgServer;
  std::string pgName;
  std::string sqlitePath;
  std::unique_ptr<NAS::ConnectionIF> connection;
  std::unique_ptr<NAS::NasDbAdapt> adapter;
};

// The non-empty lines of a client's output, sorted: row order is the database's.
inline std::vector<std::string> sortedLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

// A text as an SQL string literal.
inline std::string sqlText(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

inline std::string utf8(const qorString& text) { return win::Utf8FromWide(text.GetWideText()); }

}  // namespace adaptertest

// One database writer on a fresh database of its dialect: an SQLite file in a
// temporary folder, or a database of the PostgreSQL test cluster (with
// PostGIS). What it wrote is read back by the database's own client.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "nas/db/DatabaseFixture.h"
#include "nas/import/NasPreview.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"

namespace writertest {

enum class Db { SQLite, PostgreSQL };

inline std::string dialectName(const testing::TestParamInfo<Db>& info) {
  return info.param == Db::SQLite ? "SQLite" : "PostgreSQL";
}

// The cadastral module's NDT set.
inline const std::string ndtDir = QOR_SOURCE_DIR "/install/Mod23/ndt";

// NDT folder -> preview -> reading pass, as the controller runs them.
inline bool importNasFile(NAS::NasReaderIF* into, const std::string& file) {
  NAS::NasReader reader(into);
  NAS::TriggerTree* tree = reader.ndtReader->readNdts(win::WideFromUtf8(ndtDir).c_str());
  EXPECT_NE(tree, nullptr);
  NAS::NasPreview preview;
  preview.checkFile(win::WideFromUtf8(file).c_str(), nullptr);
  reader.defaultCrs = preview.getDefaultCrs();
  const bool done = reader.doReadNas(win::WideFromUtf8(file).c_str(), preview.format, tree, nullptr);
  NAS::NasReader::releaseTriggerTree(&tree);
  return done;
}

using Definitions = qorArray<qorArray<qorString>>;

// Column definitions as a CREATETABLE trigger hands them over.
inline Definitions definitions(std::initializer_list<std::initializer_list<const wchar_t*>> rows) {
  Definitions result;
  for (const auto& row : rows) {
    qorArray<qorString> definition;
    for (const wchar_t* entry : row) definition.Add(entry);
    result.Add(definition);
  }
  return result;
}

class WriterTest : public testing::TestWithParam<Db> {
 protected:
  void SetUp() override {
    qortest::useOwnOdbcInstIni();
    if (postgres()) {
      ASSERT_NO_FATAL_FAILURE(database.create());
    }
    writer = newWriter();
    ASSERT_NE(writer->connection, nullptr) << "the writer could not connect";
  }

  bool postgres() const { return GetParam() == Db::PostgreSQL; }
  static bool import(NAS::NasReaderIF* into, const std::string& file) { return importNasFile(into, file); }
  std::string sqliteFile() const { return folder.file(sqliteName); }

  // A writer of the dialect, without connection.
  std::unique_ptr<NAS::NasReaderIF> unconnectedWriter() const {
    if (postgres()) return std::make_unique<NAS::NasReaderPostgreSQL>(nullptr);
    return std::make_unique<NAS::NasReaderSQLite>(nullptr);
  }

  // A writer connected to the test database.
  std::unique_ptr<NAS::NasReaderIF> newWriter() const {
    std::unique_ptr<NAS::NasReaderIF> made = unconnectedWriter();
    const qortest::PostgresServer& s = target->server;
    const qorString name = postgres() ? qorString(target->name.c_str())
                                      : qorString(win::WideFromUtf8(sqliteFile()).c_str());
    NAS::openWriterConnection(true, false, made.get(), s.host.c_str(), s.port, name, s.user.c_str(),
                              s.password.c_str());
    return made;
  }

  // The rows the database's own client prints, "|" between fields, NULL as <NULL>.
  std::string query(const std::string& sql) const {
    const auto result =
        qortest::runProgram(postgres() ? target->psqlCommand() : qortest::sqlite3Command(sqliteFile()), sql + "\n");
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    return result.output;
  }

  // Every table with its rows in key order, "spatial_ref_sys" of PostGIS left out.
  std::string dumpTables() const {
    const std::string tables = query(postgres() ? "SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY 1;"
                                                : "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1;");
    std::string all = tables;
    std::size_t start = 0;
    while (start < tables.size()) {
      const std::size_t end = tables.find('\n', start);
      const std::string table = tables.substr(start, end - start);
      if (!table.empty() && table != "spatial_ref_sys") all += query("SELECT * FROM \"" + table + "\" ORDER BY 1;");
      start = end == std::string::npos ? tables.size() : end + 1;
    }
    return all;
  }

  // A text as the triggers pass it: the reader's wide text.
  void text(const wchar_t* column, const wchar_t* value) const { writer->addValue(column, qorString(value)); }
  void bytes(const wchar_t* column, const std::string& data) const {
    writer->addValue(column, data.data(), data.size());
  }

  // Moves newWriter and query to a second, fresh database.
  void useSecondDatabase() {
    sqliteName = "second.sqlite";
    if (postgres()) {
      second.create();
      target = &second;
    }
  }

  qortest::TempFolder folder;
  qortest::PostgresDatabase database;
  qortest::PostgresDatabase second;
  const qortest::PostgresDatabase* target = &database;
  std::string sqliteName = "cadastre.sqlite";
  std::unique_ptr<NAS::NasReaderIF> writer;
};

}  // namespace writertest

// The import export beside GDAL's NAS driver on a generated file of 20 MB
// (the adapter prepared afterwards), and the NBA series through the export ending where a BDA file of the final
// state begins, each in SQLite and in PostgreSQL.
#include <filesystem>
#include <string>
#include <type_traits>

#include "NasImportFixture.h"
#include "nas/import/NasDriverPeer.h"

namespace {

using namespace nastest;

template <class Dialect>
class NasImportPeer : public Dialect {
 protected:
  static constexpr bool postgres = std::is_same_v<Dialect, NasImportPostgres>;

  // The export on a file into the fresh database the fixture bound: Yes to
  // the new SQLite file and to the size, No to the delete question of files
  // that come on top.
  int importFresh(const std::string& file) {
    if constexpr (!postgres) this->answer({win::IDYES});
    this->answer({win::IDYES});
    const int result = this->import(file);
    win::Recorder::clear();
    return result;
  }
  int importOnTop(const std::string& file) {
    this->answer({win::IDYES, win::IDNO});
    const int result = this->import(file);
    const std::vector<std::wstring> shown = this->boxes();
    EXPECT_EQ(this->captions(shown),
              (std::vector<std::wstring>{L"[Import]", L"[Hinweis]", L"[Informationen zum Import]"}))
        << file;
    return result;
  }
  std::string gdalQuery(const std::string& query) {
    if constexpr (postgres) return this->sql(query);
    return qortest::runProgram(qortest::sqlite3Command(this->folder.file("gdal.sqlite")), query + "\n").output;
  }
  void gdalImport(const std::string& file) {
    std::string command;
    if constexpr (postgres) {
      this->sql("CREATE SCHEMA gdal");
      command = nasdriver::toPostgres(file, this->database.server.port, this->database.server.user, this->database.name);
    } else {
      command = nasdriver::toSQLite(file, this->folder.file("gdal.sqlite"));
    }
    const auto result = qortest::runProgram(command + " 2>/dev/null", "");
    ASSERT_EQ(result.exitCode, 0) << command;
  }
  // The rows of the cadastral tables in name order (the adapter's own, whose
  // names begin with "_", hold the history of the imports).
  std::string cadastralRows() {
    std::string all = this->sql(postgres ? "SELECT tablename FROM pg_tables WHERE schemaname = 'public' AND tablename "
                                           "NOT LIKE '\\_%' AND tablename <> 'spatial_ref_sys' ORDER BY 1"
                                         : "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                           "'\\_%' ESCAPE '\\' ORDER BY 1");
    std::istringstream tables(all);
    for (std::string table; std::getline(tables, table);)
      if (!table.empty()) all += this->sql("SELECT * FROM " + table + " ORDER BY 1");
    return all;
  }
};

using Dialects = testing::Types<NasImport, NasImportPostgres>;
TYPED_TEST_SUITE(NasImportPeer, Dialects);

TYPED_TEST(NasImportPeer, GeneratedFileOf20MegabytesLikeTheNasDriver) {
  const std::string file = this->folder.file("generated.xml");
  const auto made = qortest::runProgram(
      "/usr/bin/python3 " NASGEN_PATH " bda '" + file + "' --seed 20 --size 20", "");
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  ASSERT_EQ(this->importFresh(file), 1) << win::Utf8FromWide(this->printed());
  ASSERT_NO_FATAL_FAILURE(this->gdalImport(file));
  // The preparation gives boundary points the position of their point location.
  nasdriver::expectLikeTheNasDriver([this](const std::string& q) { return this->sql(q); },
                                    [this](const std::string& q) { return this->gdalQuery(q); }, this->postgres,
                                    {"ax11003_grenzpunkt"});
  EXPECT_NE(this->sql("SELECT COUNT(*) FROM ax11003_grenzpunkt WHERE geom IS NOT NULL"), "0\n");
}

TYPED_TEST(NasImportPeer, NbaSeriesEndsInTheFinalState) {
  const std::string data = NAS_DATA_DIR "/";
  ASSERT_EQ(this->importFresh(data + "municipality.xml"), 1) << win::Utf8FromWide(this->printed());
  for (const char* update : {"nba/1_insert.xml", "nba/2_replace.xml", "nba/3_update.xml", "nba/4_delete.xml"})
    ASSERT_EQ(this->importOnTop(data + update), 1) << update << "\n" << win::Utf8FromWide(this->printed());
  const std::string rows = this->cadastralRows();

  // The final state into a second fresh database of the same kind.
  this->nas()->ReleaseDatabase();
  qortest::PostgresDatabase second;
  std::wstring text;
  if constexpr (TestFixture::postgres) {
    second.create();
    this->database.name.swap(second.name);
    const qortest::PostgresServer& server = this->database.server;
    text = L"DataTarget=PostgreSQL-GIS\r\nDatabase=" + win::WideFromUtf8(this->database.name) + L"\r\nServer=" +
           win::WideFromUtf8(server.host) + L"\r\nPort=" + std::to_wstring(server.port) + L"\r\nUser_Name=" +
           win::WideFromUtf8(server.user) + L"\r\nPassword=" +
           (server.password.empty() ? std::wstring(L"trust") : win::WideFromUtf8(server.password));
  } else {
    this->base = this->folder.file("final");
    this->sqlite = this->base + "_qorALKIS.sqlite";
    text = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(this->base);
  }
  ASSERT_TRUE(this->nas()->ApplyParams(text.c_str(), true, false));
  ASSERT_EQ(this->importFresh(data + "municipality_final.xml"), 1) << win::Utf8FromWide(this->printed());
  EXPECT_EQ(this->cadastralRows(), rows);
}

}  // namespace

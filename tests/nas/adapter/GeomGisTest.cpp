// The PostGIS twin "geomgis" of an import into PostgreSQL: its SRID is the
// first EPSG code the owner's adapter lists for the file's system, set up as
// the file import registers the systems; a code PostGIS cannot take, or none,
// leaves it empty, and SQLite gets no such column.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "nas/adapter/AdapterFixture.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/Registration.h"

namespace {

using writertest::Db;

// The owner the writer is made with, and the adapter the start-up's function
// names for it: the controller that holds one comes later.
NAS::NasDbAdapt* ownersAdapter = nullptr;
TNas* const owner = reinterpret_cast<TNas*>(&ownersAdapter);
NAS::NasDbAdapt* adapterOf(TNas* of) { return of == owner ? ownersAdapter : nullptr; }

class GeomGisTest : public testing::TestWithParam<Db> {
 protected:
  void TearDown() override {
    NAS::_SetGeomGisSridLookup(nullptr);
    ownersAdapter = nullptr;
  }

  // Imports the municipality with the system's EPSG codes registered (none
  // for an empty list); the client's answer on the parcels' twin.
  std::string importWith(std::initializer_list<int> epsgCodes) {
    qortest::useOwnOdbcInstIni();
    const qortest::PostgresServer server = qortest::postgresServer();
    std::unique_ptr<NAS::NasReaderIF> writer;
    qorString name;
    if (GetParam() == Db::PostgreSQL) {
      database = std::make_unique<qortest::PostgresDatabase>();
      database->create();
      if (database->name.empty()) return "no database";
      writer = std::make_unique<NAS::NasReaderPostgreSQL>(owner);
      name = qorString(database->name.c_str());
      adapterConnection = database->connect(database->name);
    } else {
      sqliteFile = folder.file("municipality.sqlite");
      writer = std::make_unique<NAS::NasReaderSQLite>(owner);
      name = qorString(win::WideFromUtf8(sqliteFile).c_str());
      adapterConnection = std::make_unique<NAS::ConnectionSQLite>(true, name);
    }
    adapter = std::make_unique<NAS::NasDbAdapt>();
    EXPECT_TRUE(adapter->open(adapterConnection.get(), GetParam() == Db::PostgreSQL ? NAS::NasDbAdapt::PostgreSQL
                                                                                    : NAS::NasDbAdapt::SQLite));
    if (epsgCodes.size()) {
      NAS::DtNdaCrsDef def;
      for (int code : epsgCodes) def.epsgIds.Add(code);
      adapter->getCrsMan()->addCrsDef(L"ETRS89_UTM32", def);
    } else {
      adapter->registerCrs(L"ETRS89_UTM32", false, -1, 0);
    }
    ownersAdapter = adapter.get();
    _RegisterNasAdapter(adapterOf);
    NAS::openWriterConnection(true, false, writer.get(), server.host.c_str(), server.port, name,
                              server.user.c_str(), server.password.c_str());
    EXPECT_TRUE(writer->connection && writertest::importNasFile(writer.get(), QOR_TEST_DATA_DIR "/nas/municipality.xml"));
    writer.reset();
    if (GetParam() == Db::SQLite) {
      const auto result = qortest::runProgram(qortest::sqlite3Command(sqliteFile),
                                              "SELECT count(*) FROM pragma_table_info('ax11001_flurstueck') WHERE "
                                              "name = 'geomgis';\n");
      return result.output;
    }
    const auto result = qortest::runProgram(
        database->psqlCommand(),
        "SELECT count(*), count(geomgis), count(*) FILTER (WHERE ST_SRID(geomgis) = 25832), count(*) FILTER (WHERE "
        "ST_Equals(geomgis, ST_SetSRID(ST_GeomFromWKB(geom), 25832))) FROM ax11001_flurstueck;\n");
    EXPECT_EQ(result.errors, "");
    return result.output;
  }

  qortest::TempFolder folder;
  std::string sqliteFile;
  std::unique_ptr<qortest::PostgresDatabase> database;
  std::unique_ptr<NAS::ConnectionIF> adapterConnection;
  std::unique_ptr<NAS::NasDbAdapt> adapter;
};

INSTANTIATE_TEST_SUITE_P(Dialects, GeomGisTest, testing::Values(Db::SQLite, Db::PostgreSQL), writertest::dialectName);

TEST_P(GeomGisTest, TwinTakesTheFirstEpsgCode) {
  const std::string answer = importWith({25832, 4647});
  if (GetParam() == Db::SQLite) {
    EXPECT_EQ(answer, "0\n");
    return;
  }
  EXPECT_EQ(answer, "140|140|140|140\n");
}

// Registered without EPSG codes, or with the catalogue's own code first
// (PostGIS would turn 9000000 into another SRID): no twin.
TEST_P(GeomGisTest, NoTwinWithoutAPostgisSrid) {
  if (GetParam() == Db::SQLite) GTEST_SKIP() << "SQLite has no twin column";
  EXPECT_EQ(importWith({}), "140|0|0|0\n");
  TearDown();
  EXPECT_EQ(importWith({9000000, 25832}), "140|0|0|0\n");
}

}  // namespace

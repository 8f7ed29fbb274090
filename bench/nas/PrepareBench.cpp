// The adapter's preparation steps on a generated BDA file of 100 MB (--size=<MB>
// for another size), imported into SQLite and PostgreSQL as bench_nas_import
// imports it: the lookup manager's index ("lookup-<db>/ours"), the location
// manager's derived columns ("lage-<db>/ours") and, on PostgreSQL, the extent
// pass ("extents-postgres/ours") beside psql running the same UPDATE texts in
// one transaction and PostGIS computing the extents with one UPDATE a table.
//
// By hand: scripts/bench-nas.sh builds, starts the throwaway PostgreSQL
// cluster and runs the program; run directly it takes the server from the
// QOR_PG_* variables, and without them the PostgreSQL runs report an error.
// The import is not timed; for the clients the time includes starting the process.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "bench/nas/GeneratedNas.h"
#include "foundation/NasDbNames.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaKatMan.h"
#include "nas/adapter/NdaLageMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlRecordText.h"
#include "platform/win/CodePage.h"

namespace {

enum class Db { SQLite, PostgreSQL };

benchsupport::ClientWorkspace* workspace = nullptr;
std::string nasFile;

struct Imported {
  std::unique_ptr<NAS::ConnectionIF> connection;
  std::unique_ptr<NAS::NasDbAdapt> adapter;
  bool ready = false;
};
Imported imported[2];
std::string updateFile;   // the extent pass's UPDATE texts, for psql
std::string postgisFile;  // one UPDATE a table over ST_GeomFromWKB

Imported* prepare(Db db) {
  Imported& d = imported[db == Db::PostgreSQL];
  if (d.ready) return &d;
  if (!benchsupport::importIntoWorkspace(*workspace, db == Db::PostgreSQL, nasFile)) return nullptr;
  if (db == Db::SQLite)
    d.connection = workspace->openSQLite("ours.sqlite");
  else
    d.connection = workspace->connectPostgres(workspace->database);
  d.adapter = std::make_unique<NAS::NasDbAdapt>();
  if (!d.adapter->open(d.connection.get(), db == Db::SQLite ? NAS::NasDbAdapt::SQLite : NAS::NasDbAdapt::PostgreSQL))
    return nullptr;
  d.adapter->readTableMap();
  d.ready = d.adapter->getCfgMan()->init() && d.adapter->getCrsMan()->init() && d.adapter->getKatMan()->init() &&
            d.adapter->getLookUpMan()->init() && d.adapter->getLageMan()->init();
  return d.ready ? &d : nullptr;
}

bool skipped(benchmark::State& state, Db db, Imported*& d) {
  if (db == Db::PostgreSQL && !workspace->hasServer()) {
    state.SkipWithError(benchsupport::noServer);
    return true;
  }
  d = prepare(db);
  if (!d) state.SkipWithError("the import failed");
  return !d;
}

void lookup(benchmark::State& state, Db db) {
  Imported* d = nullptr;
  if (skipped(state, db, d)) return;
  for (auto _ : state)
    if (!d->adapter->getLookUpMan()->prepare(true, false)) return state.SkipWithError("the preparation failed");
}

void lage(benchmark::State& state, Db db) {
  Imported* d = nullptr;
  if (skipped(state, db, d)) return;
  for (auto _ : state)
    if (!d->adapter->getLageMan()->prepare()) return state.SkipWithError("the preparation failed");
}

void extents(benchmark::State& state, Db db) {
  Imported* d = nullptr;
  if (skipped(state, db, d)) return;
  for (auto _ : state)
    if (!d->adapter->getLookUpMan()->buildMinMax(true)) return state.SkipWithError("the extent pass failed");
}

// The statements the extent pass ran, rebuilt from the values it stored, and
// PostGIS's statements over the same tables.
bool writeClientFiles(Imported& d) {
  if (!updateFile.empty()) return true;
  if (!d.adapter->getLookUpMan()->buildMinMax(true)) return false;
  NAS::ConnectionIF& connection = *d.connection;
  std::vector<std::string> updates, postgis;
  const wchar_t* const columns[] = {L"_east_min", L"_east_max", L"_north_min", L"_north_max"};
  for (const auto& [key, table] : d.adapter->getTableMap()) {
    if (!table.hasGeom || d.adapter->getGeomSize(key) <= 0) continue;
    const std::string name = win::Utf8FromWide(key.GetWideText());
    postgis.push_back("UPDATE " + name + " SET _east_min = floor(ST_XMin(g)), _east_max = ceil(ST_XMax(g)), "
                      "_north_min = floor(ST_YMin(g)), _north_max = ceil(ST_YMax(g)) FROM (SELECT gmlid AS id, "
                      "ST_GeomFromWKB(geom) AS g FROM " + name + " WHERE trim(gmlid) <> '' AND trim(crs) <> '' AND "
                      "length(geom) > 0) s WHERE gmlid = s.id AND ST_IsValid(g) AND NOT ST_IsEmpty(g)");
    if (!connection.allocStatement()) return false;
    const qorString sql = qorString(L"SELECT gmlid, _east_min, _east_max, _north_min, _north_max FROM ") + key +
                          L" WHERE _east_min IS NOT NULL";
    if (connection.execute(sql, true)) {
      NAS::DatabaseLongVarCharField id(&connection, 0, 1024);
      NAS::DatabaseIntegerField bounds[] = {{&connection, 1, NAS::DatabaseIntegerField::resultColumn},
                                            {&connection, 2, NAS::DatabaseIntegerField::resultColumn},
                                            {&connection, 3, NAS::DatabaseIntegerField::resultColumn},
                                            {&connection, 4, NAS::DatabaseIntegerField::resultColumn}};
      NAS::SqlRecordText update(NAS::PostgreSQLDialect, NAS::SqlRecordText::Kind::Update, key);
      while (connection.fetch()) {
        update.reset(NAS::PostgreSQLDialect, NAS::SqlRecordText::Kind::Update, key);
        for (int c = 0; c < 4; ++c) {
          update.column(columns[c]);
          update.integer(bounds[c].asInt());
        }
        update.whereEquals(cColGmlid.GetWideText(), id.asString().Trim().GetNarrow());
        updates.push_back(win::Utf8FromWide(update.toSql().GetWideText()));
      }
    }
    connection.freeStatement();
  }
  updateFile = "extent_updates.sql";
  benchsupport::writeSqlFile(workspace->file(updateFile), updates, false);
  postgisFile = "extent_postgis.sql";
  benchsupport::writeSqlFile(workspace->file(postgisFile), postgis, false);
  return !updates.empty();
}

void client(benchmark::State& state, bool postgisRun) {
  Imported* d = nullptr;
  if (skipped(state, Db::PostgreSQL, d)) return;
  if (!writeClientFiles(*d)) return state.SkipWithError("the extent pass failed");
  for (auto _ : state)
    if (!workspace->runPsql(postgisRun ? postgisFile : updateFile)) return state.SkipWithError("psql failed");
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = benchsupport::takeSizeArgument(argc, argv, 100);
  workspace = new benchsupport::ClientWorkspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_prepare: no temporary folder\n");
    return 1;
  }
  nasFile = benchsupport::generateBdaFile(*workspace, megabytes, "bench_nas_prepare");
  if (nasFile.empty()) return 1;
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("lookup-sqlite/ours", lookup, Db::SQLite),
      benchmark::RegisterBenchmark("lage-sqlite/ours", lage, Db::SQLite),
      benchmark::RegisterBenchmark("lookup-postgres/ours", lookup, Db::PostgreSQL),
      benchmark::RegisterBenchmark("lage-postgres/ours", lage, Db::PostgreSQL),
      benchmark::RegisterBenchmark("extents-postgres/ours", extents, Db::PostgreSQL),
      benchmark::RegisterBenchmark("extents-postgres/psql", client, false),
      benchmark::RegisterBenchmark("extents-postgres/postgis", client, true),
  };
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
  const int rc = benchsupport::runWithRatios(argc, argv, "The extent pass against the clients:", "ours");
  for (Imported& d : imported) {
    d.adapter.reset();
    d.connection.reset();
  }
  delete workspace;
  return rc;
}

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
// The second half: the parcel and owner manager ("owners-<db>/ours"), the
// survey-point manager ("points-<db>/ours") and the presentation manager
// ("presentation-<db>/ours"), each beside its client ("…/sqlite3", "…/psql")
// running, in one transaction, the UPDATE texts the run wrote, rebuilt from the
// values it stored.
// The import is not timed; for the clients the time includes starting the process.
#include <algorithm>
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
#include "nas/adapter/NdaLiegMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/NdaPresMan.h"
#include "nas/adapter/NdaVermPktMan.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlRecordText.h"
#include "platform/win/CodePage.h"

namespace {

// Every benchmark body first goes through skipped(), which has prepare() import the generated file
// once per database and keep the open connection and adapter in imported. The adapter runs then
// time a pass over those shared tables. The client runs first repeat the pass untimed, read the
// stored columns back as UPDATE texts into a workspace file, and time only the client process
// running that file. The file names are kept, so a file is written once and then reused. main
// creates the workspace and the input file before any run and tears everything down after the last
// one.
enum class Db { SQLite, PostgreSQL };

// Set by main before the first benchmark runs and deleted last; the functions below use both
// variables without checking them.
benchsupport::ClientWorkspace* workspace = nullptr;
std::string nasFile;

// The adapter works on the raw pointer of the connection held here, so the connection has to
// outlive it. ready turns true only when the import and every manager's start succeeded.
struct Imported {
  std::unique_ptr<NAS::ConnectionIF> connection;
  std::unique_ptr<NAS::NasDbAdapt> adapter;
  bool ready = false;
};
// Indexed by db == Db::PostgreSQL, so 0 is SQLite and 1 is PostgreSQL; clientFiles uses the same
// index.
Imported imported[2];
std::string updateFile;   // the extent pass's UPDATE texts, for psql
std::string postgisFile;  // one UPDATE a table over ST_GeomFromWKB

// Returns the database's entry, or null on a failure. A failure leaves ready false, so the next
// benchmark on that database starts again with the import, while a success makes later calls
// return at once.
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
  // The chain stops at the first failure, so the lookup pass runs only after all eight managers
  // have initialised. It also means that the lookup benchmark times a repeat of a pass that has
  // already run on this database.
  d.ready = d.adapter->getCfgMan()->init() && d.adapter->getCrsMan()->init() && d.adapter->getKatMan()->init() &&
            d.adapter->getLookUpMan()->init() && d.adapter->getLageMan()->init() &&
            d.adapter->getLiegMan()->init() && d.adapter->getVermPktMan()->init() && d.adapter->getPresMan()->init() &&
            // The point and presentation managers find the tables of objects through the lookup table.
            d.adapter->getLookUpMan()->prepare(true, false);
  return d.ready ? &d : nullptr;
}

// True means the caller must return at once, with the error already set in the state; false means
// d points to a ready entry. The server is checked first, so no import is tried without one.
bool skipped(benchmark::State& state, Db db, Imported*& d) {
  if (db == Db::PostgreSQL && !workspace->hasServer()) {
    state.SkipWithError(benchsupport::noServer);
    return true;
  }
  d = prepare(db);
  if (!d) state.SkipWithError("the import failed");
  return !d;
}

// The loop body runs once, because main sets one iteration for each benchmark. A failing pass ends
// the run with an error instead of a time.
void lookup(benchmark::State& state, Db db) {
  Imported* d = nullptr;
  if (skipped(state, db, d)) return;
  for (auto _ : state)
    if (!d->adapter->getLookUpMan()->prepare(true, false)) return state.SkipWithError("the preparation failed");
}

// prepare() only initialises the location manager and does not run its pass, unlike that of the
// lookup manager.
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
  // A filled updateFile marks both files as written, so the psql and the PostGIS run share one
  // preparation.
  if (!updateFile.empty()) return true;
  // The pass runs here too, so the values are in the tables even if the extents benchmark has not
  // run before.
  if (!d.adapter->getLookUpMan()->buildMinMax(true)) return false;
  NAS::ConnectionIF& connection = *d.connection;
  std::vector<std::string> updates, postgis;
  // Same order as in the SELECT below: columns[c] belongs to bounds[c], which reads result column
  // c + 1 because column 0 is gmlid.
  const wchar_t* const columns[] = {L"_east_min", L"_east_max", L"_north_min", L"_north_max"};
  for (const auto& [key, table] : d.adapter->getTableMap()) {
    if (!table.hasGeom || d.adapter->getGeomSize(key) <= 0) continue;
    const std::string name = win::Utf8FromWide(key.GetWideText());
    // Minima are rounded down and maxima up, so the whole-number box still encloses the geometry:
    // 10.4 to 25.2 becomes 10 to 26. The subquery renames gmlid to id, which leaves the bare gmlid
    // in the last WHERE to mean the updated table's own column.
    postgis.push_back("UPDATE " + name + " SET _east_min = floor(ST_XMin(g)), _east_max = ceil(ST_XMax(g)), "
                      "_north_min = floor(ST_YMin(g)), _north_max = ceil(ST_YMax(g)) FROM (SELECT gmlid AS id, "
                      "ST_GeomFromWKB(geom) AS g FROM " + name + " WHERE trim(gmlid) <> '' AND trim(crs) <> '' AND "
                      "length(geom) > 0) s WHERE gmlid = s.id AND ST_IsValid(g) AND NOT ST_IsEmpty(g)");
    if (!connection.allocStatement()) return false;
    // Only rows for which the pass stored an extent give an UPDATE; the others keep their NULL and
    // cost the client nothing.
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
    // Reached after a failed query as well, so the next table starts with a new statement.
    connection.freeStatement();
  }
  // The name is set only after all tables were read; an early return above leaves it empty, and
  // the next client run builds the texts again.
  updateFile = "extent_updates.sql";
  benchsupport::writeSqlFile(workspace->file(updateFile), updates, false);
  postgisFile = "extent_postgis.sql";
  benchsupport::writeSqlFile(workspace->file(postgisFile), postgis, false);
  return !updates.empty();
}

// The files are made before the timed loop. Both variants write to the same extent columns that
// the adapter's pass has already filled.
void client(benchmark::State& state, bool postgisRun) {
  Imported* d = nullptr;
  if (skipped(state, Db::PostgreSQL, d)) return;
  if (!writeClientFiles(*d)) return state.SkipWithError("the extent pass failed");
  for (auto _ : state)
    if (!workspace->runPsql(postgisRun ? postgisFile : updateFile)) return state.SkipWithError("psql failed");
}

// The values index the second dimension of clientFiles and the names array in writeManagerFile, so
// a new manager needs a place in both, in the same order.
enum class Manager { Owners, Points, Presentation };

bool prepareManager(Imported& d, Manager manager) {
  switch (manager) {
    case Manager::Owners:
      return d.adapter->getLiegMan()->prepare();
    case Manager::Points:
      return d.adapter->getVermPktMan()->prepare();
    case Manager::Presentation:
      return d.adapter->getPresMan()->prepare();
  }
  return false;
}

// main registers this run ahead of the client run of the same manager, so in that order the
// untimed pass in writeManagerFile has not yet touched the tables.
void managerRun(benchmark::State& state, Db db, Manager manager) {
  Imported* d = nullptr;
  if (skipped(state, db, d)) return;
  for (auto _ : state)
    if (!prepareManager(*d, manager)) return state.SkipWithError("the preparation failed");
}

// The updates of the columns as stored: one a row with a value in the first
// column, or one for the whole table.
void storedUpdates(Imported& d, Db db, const qorString& table, const std::vector<qorString>& columns, bool wholeTable,
                   std::vector<std::string>& updates) {
  // A table unknown to the adapter adds nothing and is no error; a caller notices only through the
  // list of updates.
  if (!d.adapter->hasTable(table)) return;
  NAS::ConnectionIF& connection = *d.connection;
  const NAS::Dialect dialect = db == Db::SQLite ? NAS::SQLiteDialect : NAS::PostgreSQLDialect;
  // Used only for a geometry column; the lower limit of 1 keeps the buffer size positive when the
  // adapter reports none.
  const int32_t geomSize = std::max<int32_t>(d.adapter->getGeomSize(table), 1);
  qorString sql(L"SELECT gmlid");
  for (const qorString& column : columns) sql += qorString(L", ") + column;
  // columns must not be empty, as its first entry decides which rows count. With {cAuxNof,
  // cAuxVna}, a row holding only a cAuxVna value is left out.
  sql += qorString(L" FROM ") + table + L" WHERE " + columns[0] + L" IS NOT NULL";
  if (!connection.allocStatement()) return;
  if (connection.execute(sql, true)) {
    NAS::DatabaseLongVarCharField id(&connection, 0, 1024);
    std::vector<std::unique_ptr<NAS::DatabaseFieldBase>> fields;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const int index = static_cast<int>(c) + 1;
      // Only the geometry is read as bytes. All other columns, the whole-number bounds included,
      // are read as text.
      if (columns[c].Compare(cColGeom) == 0)
        fields.emplace_back(new NAS::DatabaseBinaryField(&connection, index, geomSize));
      else
        fields.emplace_back(new NAS::DatabaseLongVarCharField(&connection, index, 1 << 16));
    }
    NAS::SqlRecordText update(dialect, NAS::SqlRecordText::Kind::Update, table);
    while (connection.fetch()) {
      update.reset(dialect, NAS::SqlRecordText::Kind::Update, table);
      for (std::size_t c = 0; c < columns.size(); ++c) {
        update.column(columns[c].GetWideText());
        // The field's type, chosen when it was created, tells the geometry from the text columns
        // here.
        if (auto* bytes = dynamic_cast<NAS::DatabaseBinaryField*>(fields[c].get())) {
          const qorMemBuf* buffer = bytes->asBinary();
          // The smaller of the row's length and the buffer's size is taken, so nothing past the
          // buffer is read: a length of 120 in a buffer of 500 gives 120 bytes.
          update.binary(buffer ? buffer->GetData() : nullptr,
                        buffer ? static_cast<std::size_t>(std::min<SQLLEN>(bytes->indicator, buffer->GetSize())) : 0);
        } else if (fields[c]->isNull()) {
          // Written out as NULL so that the client sets as many columns as were stored. The first
          // column cannot get here, since the query excludes its NULLs.
          update.null();
        } else {
          update.text(fields[c]->asString().GetNarrow());
        }
      }
      // Without the WHERE the statement sets every row of the table, so the first row fetched
      // supplies the values for all and the loop ends after it.
      if (!wholeTable) update.whereEquals(cColGmlid.GetWideText(), id.asString().GetNarrow());
      updates.push_back(win::Utf8FromWide(update.toSql().GetWideText()));
      if (wholeTable) break;
    }
  }
  connection.freeStatement();
}

std::string clientFiles[2][3];

// Writes the client's file for one database and manager at most once. The name is filled only on
// success, so a failed attempt is made again by the next call.
bool writeManagerFile(Imported& d, Db db, Manager manager) {
  std::string& name = clientFiles[db == Db::PostgreSQL][static_cast<int>(manager)];
  if (!name.empty()) return true;
  if (!prepareManager(d, manager)) return false;
  std::vector<std::string> updates;
  const std::vector<qorString> signatures = {L"_snr_area", L"_snr_line", L"_snr_point"};
  switch (manager) {
    case Manager::Owners:
      storedUpdates(d, db, cTblFlurstueck, {cAuxPerson}, false, updates);
      storedUpdates(d, db, cTblPerson, {cAuxFlst}, false, updates);
      // Separate from the call above because the filter looks at the first column only: a person
      // may have one value without the other. One with both gets two UPDATEs.
      storedUpdates(d, db, cTblPerson, {cAuxNof, cAuxVna}, false, updates);
      storedUpdates(d, db, cTblAnschrift, {cAuxOrp, cAuxStr}, false, updates);
      break;
    case Manager::Points:
      for (const qorString* table : {&cTblPunktortag, &cTblPunktortau, &cTblPunktortta})
        storedUpdates(d, db, *table, {cAuxPkn, cAuxPknItv}, false, updates);
      break;
    case Manager::Presentation: {
      for (int i = 0; i < cNasPresentationTablesCount; ++i)
        storedUpdates(d, db, *cNasPresentationTables[i], {cAuxDzdvTblname}, false, updates);
      storedUpdates(d, db, cTblGebaeude, signatures, false, updates);
      // One statement for the whole table here and for the land-use tables, where the other tables
      // get one per row.
      storedUpdates(d, db, cTblFlurstueck, signatures, true, updates);
      for (int i = 0; i < d.adapter->getCfgMan()->landUseTables.GetCount(); ++i)
        storedUpdates(d, db, d.adapter->getCfgMan()->landUseTables[i], signatures, true, updates);
      std::vector<qorString> points = signatures;
      // The geometry goes first so that it becomes the row filter; signatures and bounds that are
      // NULL in such a row are then written as NULL. These points are the only table here whose
      // geometry is copied.
      points.insert(points.begin(), cColGeom);
      for (const wchar_t* column : {L"crs", L"_east_min", L"_east_max", L"_north_min", L"_north_max"})
        points.push_back(qorString(column));
      storedUpdates(d, db, cTblGrenzpunkt, points, false, updates);
      storedUpdates(d, db, cTblBesFlurstGrenze, signatures, false, updates);
      break;
    }
  }
  // No updates count as a failure, since the client would otherwise be timed on a file without
  // work.
  if (updates.empty()) return false;
  static const char* const names[] = {"owners", "points", "presentation"};
  name = std::string(names[static_cast<int>(manager)]) + (db == Db::SQLite ? "_sqlite.sql" : "_postgres.sql");
  benchsupport::writeSqlFile(workspace->file(name), updates, false);
  return true;
}

// The client works on the same database the adapter's connection has open, and the file is
// complete before timing starts.
void managerClient(benchmark::State& state, Db db, Manager manager) {
  Imported* d = nullptr;
  if (skipped(state, db, d)) return;
  if (!writeManagerFile(*d, db, manager)) return state.SkipWithError("the preparation failed");
  const std::string& name = clientFiles[db == Db::PostgreSQL][static_cast<int>(manager)];
  for (auto _ : state)
    if (!(db == Db::SQLite ? workspace->runSqlite3("ours.sqlite", name) : workspace->runPsql(name)))
      return state.SkipWithError("the client failed");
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
  // The part after the slash has to stay "ours" for the adapter's runs, because that name is
  // passed to runWithRatios below.
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("lookup-sqlite/ours", lookup, Db::SQLite),
      benchmark::RegisterBenchmark("lage-sqlite/ours", lage, Db::SQLite),
      benchmark::RegisterBenchmark("lookup-postgres/ours", lookup, Db::PostgreSQL),
      benchmark::RegisterBenchmark("lage-postgres/ours", lage, Db::PostgreSQL),
      benchmark::RegisterBenchmark("extents-postgres/ours", extents, Db::PostgreSQL),
      benchmark::RegisterBenchmark("extents-postgres/psql", client, false),
      benchmark::RegisterBenchmark("extents-postgres/postgis", client, true),
      benchmark::RegisterBenchmark("owners-sqlite/ours", managerRun, Db::SQLite, Manager::Owners),
      benchmark::RegisterBenchmark("owners-sqlite/sqlite3", managerClient, Db::SQLite, Manager::Owners),
      benchmark::RegisterBenchmark("points-sqlite/ours", managerRun, Db::SQLite, Manager::Points),
      benchmark::RegisterBenchmark("points-sqlite/sqlite3", managerClient, Db::SQLite, Manager::Points),
      benchmark::RegisterBenchmark("presentation-sqlite/ours", managerRun, Db::SQLite, Manager::Presentation),
      benchmark::RegisterBenchmark("presentation-sqlite/sqlite3", managerClient, Db::SQLite, Manager::Presentation),
      benchmark::RegisterBenchmark("owners-postgres/ours", managerRun, Db::PostgreSQL, Manager::Owners),
      benchmark::RegisterBenchmark("owners-postgres/psql", managerClient, Db::PostgreSQL, Manager::Owners),
      benchmark::RegisterBenchmark("points-postgres/ours", managerRun, Db::PostgreSQL, Manager::Points),
      benchmark::RegisterBenchmark("points-postgres/psql", managerClient, Db::PostgreSQL, Manager::Points),
      benchmark::RegisterBenchmark("presentation-postgres/ours", managerRun, Db::PostgreSQL, Manager::Presentation),
      benchmark::RegisterBenchmark("presentation-postgres/psql", managerClient, Db::PostgreSQL,
                                   Manager::Presentation),
  };
  // One iteration, so that the library does not choose a count and repeat these long passes. Real
  // time is used because much of the work happens in a server or client process, which this
  // process's CPU time leaves out.
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
  const int rc = benchsupport::runWithRatios(argc, argv, "The preparation passes against the clients:", "ours");
  // imported is global and would otherwise be destroyed only after main, when the workspace is
  // gone. The adapter goes before the connection it points to, and the workspace with its files
  // last.
  for (Imported& d : imported) {
    d.adapter.reset();
    d.connection.reset();
  }
  delete workspace;
  return rc;
}

// The adapter's geometry questions on the parcels of a generated BDA file of
// 100 MB (--size=<MB> for another size), imported into PostgreSQL with the
// PostGIS twin "geomgis" filled by the import: 10^4 picks ("pick/ours") and
// 10^3 overlap questions ("overlap/ours") beside psql asking PostGIS the same
// on "geomgis" without a spatial index ("pick/postgis", "overlap/postgis") and
// the picks once more with a GiST index ("pick/postgis-gist"). No index covers
// the extent columns, so both sides scan.
//
// By hand: scripts/bench-nas.sh builds, starts the throwaway PostgreSQL
// cluster and runs the program. The import is not timed; for psql the time
// includes starting the process.
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "bench/nas/GeneratedNas.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/adapter/NdaCfgMan.h"
#include "nas/adapter/NdaCrsMan.h"
#include "nas/adapter/NdaLookUpMan.h"
#include "nas/adapter/Registration.h"
#include "nas/db/Connections.h"
#include "platform/win/CodePage.h"

namespace {

// The runs share one preparation, done by the first of them that finds a server and kept in
// file-scope variables for the rest. It imports the parcels through an opened adapter, draws
// random picks and parcel ids, and writes the same questions as SQL files. The "ours" runs loop
// over the questions in memory through the adapter, while the PostGIS runs hand psql a setup file
// and then a question file. main creates the workspace before any run and takes down adapter,
// connection and workspace in that order.
constexpr int kPicks = 10000;
constexpr int kOverlaps = 1000;
const qorString kParcels(L"ax11001_flurstueck");

benchsupport::ClientWorkspace* workspace = nullptr;
std::string nasFile;
std::unique_ptr<NAS::ConnectionIF> connection;
std::unique_ptr<NAS::NasDbAdapt> adapter;
// Outcome of the one preparation; it stays false when a step returns early, and `tried` keeps
// later runs from repeating the import.
bool ready = false;
bool tried = false;

struct Pick {
  double x, y, tolerance;
};
std::vector<Pick> picks;
std::vector<std::string> parcelIds;
// The system reported with the last extent read; every pick is asked in it.
qorString parcelCrs;

// The writer's owner: the adapter is the one its controller would hold.
NAS::NasDbAdapt* ownersAdapter = nullptr;
// Serves as an identity only: adapterOf compares the pointer, and no TNas object lies behind it.
TNas* const owner = reinterpret_cast<TNas*>(&ownersAdapter);
NAS::NasDbAdapt* adapterOf(TNas* of) { return of == owner ? ownersAdapter : nullptr; }

// Quotes a text as an SQL literal, doubling inner quotes: a'b becomes 'a''b'.
std::string sqlText(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

bool prepare() {
  if (tried) return ready;
  tried = true;
  connection = workspace->connectPostgres(workspace->database);
  adapter = std::make_unique<NAS::NasDbAdapt>();
  if (!adapter->open(connection.get(), NAS::NasDbAdapt::PostgreSQL)) return false;
  // The systems as the file import registers them.
  NAS::DtNdaCrsDef utm;
  utm.epsgIds.Add(25832);
  adapter->getCrsMan()->addCrsDef(L"ETRS89_UTM32", utm);
  // Has to be set and registered before the import, because adapterOf answers null until then.
  ownersAdapter = adapter.get();
  _RegisterNasAdapter(adapterOf);
  if (!benchsupport::importIntoWorkspace(*workspace, true, nasFile, owner)) return false;
  adapter->readTableMap();
  if (!adapter->getCfgMan()->init() || !adapter->getCrsMan()->init() || !adapter->getLookUpMan()->init() ||
      !adapter->getLookUpMan()->prepare(true, true))
    return false;
  // The questions: points and tolerances over the parcels' area, and parcels.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  NAS::NasDbAdaptWkbCB all;
  adapter->readGeometries(kParcels, &all);
  // Also protects the index distribution below, whose upper bound would be -1 for an empty list.
  if (all.geoms.GetCount() == 0) return false;
  for (int i = 0; i < all.geoms.GetCount(); ++i) {
    double e0 = 0, e1 = 0, n0 = 0, n1 = 0;
    qorString crs;
    // A parcel without an extent adds nothing to the area but can still be drawn as an overlap
    // question.
    if (!adapter->getExtent(kParcels, all.geoms[i].gmlId, e0, e1, n0, n1, crs)) continue;
    x0 = std::min(x0, e0), x1 = std::max(x1, e1), y0 = std::min(y0, n0), y1 = std::max(y1, n1);
    parcelCrs = crs;
  }
  // The fixed seed repeats the same questions on every run over the same data.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1), ut(0, 2);
  for (int i = 0; i < kPicks; ++i) picks.push_back({ux(random), uy(random), ut(random)});
  // Both bounds are inclusive, hence the -1; a parcel may be drawn more than once.
  std::uniform_int_distribution<int> which(0, all.geoms.GetCount() - 1);
  for (int i = 0; i < kOverlaps; ++i) parcelIds.push_back(win::Utf8FromWide(all.geoms[which(random)].gmlId.GetWideText()));

  std::vector<std::string> pickSql, overlapSql;
  const std::string crs = sqlText(win::Utf8FromWide(parcelCrs.GetWideText()));
  for (const Pick& p : picks) {
    // Keeps the envelope from collapsing to a point: tolerance 0.004 gives a box 0.02 wide,
    // tolerance 1.5 one 3 wide.
    const double d = std::max(p.tolerance, 0.01);
    std::ostringstream sql;
    // 17 digits carry a double over exactly; the default of 6 would write 5620123.4 as
    // 5.62012e+06.
    sql.precision(17);
    sql << "SELECT gmlid FROM ax11001_flurstueck WHERE crs = " << crs << " AND ST_Intersects(geomgis, ST_MakeEnvelope("
        << p.x - d << ", " << p.y - d << ", " << p.x + d << ", " << p.y + d << ", 25832))";
    pickSql.push_back(sql.str());
  }
  // Neighbours that share just a boundary touch and drop out. The parcel asked about is not
  // excluded, so it is among its own results.
  for (const std::string& id : parcelIds)
    overlapSql.push_back("SELECT b.gmlid FROM ax11001_flurstueck a JOIN ax11001_flurstueck b ON ST_Intersects(a.geomgis, "
                         "b.geomgis) AND NOT ST_Touches(a.geomgis, b.geomgis) WHERE a.gmlid = " + sqlText(id));
  benchsupport::writeSqlFile(workspace->file("pick.sql"), pickSql, false);
  benchsupport::writeSqlFile(workspace->file("overlap.sql"), overlapSql, false);
  // ANALYZE follows so that the planner has fresh statistics when the picks run.
  benchsupport::writeSqlFile(workspace->file("gist.sql"),
                             {"CREATE INDEX bench_parcels_gist ON ax11001_flurstueck USING GIST (geomgis)", "ANALYZE"},
                             false);
  // IF EXISTS matters because psql runs with ON_ERROR_STOP and the index may never have been
  // built.
  benchsupport::writeSqlFile(workspace->file("nogist.sql"), {"DROP INDEX IF EXISTS bench_parcels_gist"}, false);
  const int filled = benchsupport::countRows(*connection, L"ax11001_flurstueck", L" WHERE geomgis IS NOT NULL");
  std::printf("parcels %d, with geomgis %d\n", all.geoms.GetCount(), filled);
  // countRows gives -1 on failure, so a failed count and an unfilled twin both leave the runs
  // skipped.
  ready = filled > 0;
  return ready;
}

// Called before the timing loop, so the preparation it may trigger stays out of the measured time.
// True means the error is already set and the caller must return.
bool skipped(benchmark::State& state) {
  if (!workspace->hasServer()) {
    state.SkipWithError(benchsupport::noServer);
    return true;
  }
  if (!prepare()) state.SkipWithError("the import or the preparation failed");
  return !ready;
}

void pickOurs(benchmark::State& state) {
  if (skipped(state)) return;
  int hits = 0;
  // One iteration asks the whole batch; a hit is a pick that got a non-empty id.
  for (auto _ : state)
    for (const Pick& p : picks) hits += !adapter->pickGmlId(kParcels, p.x, p.y, parcelCrs, p.tolerance).IsEmpty();
  state.counters["hits"] = hits;
}

void overlapOurs(benchmark::State& state) {
  if (skipped(state)) return;
  int found = 0;
  for (auto _ : state)
    for (const std::string& id : parcelIds)
      found += adapter->getIntersectingObjectsWith(qorString(id.c_str()), kParcels).GetCount();
  state.counters["found"] = found;
}

// The setup runs untimed and puts the index into the state this run needs, so the result does not
// depend on which runs came before or were filtered out.
void client(benchmark::State& state, const char* setup, const char* questions) {
  if (skipped(state)) return;
  if (!workspace->runPsql(setup)) return state.SkipWithError("psql failed");
  for (auto _ : state)
    if (!workspace->runPsql(questions)) return state.SkipWithError("psql failed");
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = benchsupport::takeSizeArgument(argc, argv, 100);
  workspace = new benchsupport::ClientWorkspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_geomquery: no temporary folder\n");
    return 1;
  }
  nasFile = benchsupport::generateBdaFile(*workspace, megabytes, "bench_nas_geomquery");
  if (nasFile.empty()) return 1;
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("pick/ours", pickOurs),
      benchmark::RegisterBenchmark("pick/postgis", client, "nogist.sql", "pick.sql"),
      benchmark::RegisterBenchmark("pick/postgis-gist", client, "gist.sql", "pick.sql"),
      benchmark::RegisterBenchmark("overlap/ours", overlapOurs),
      benchmark::RegisterBenchmark("overlap/postgis", client, "nogist.sql", "overlap.sql"),
  };
  // Real time is needed because psql and the server work in other processes, whose CPU time this
  // one would not show.
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
  const int rc = benchsupport::runWithRatios(argc, argv, "The geometry questions against PostGIS:", "ours");
  // The adapter works on the raw connection pointer, so it goes first; the connection closes
  // before the workspace drops the database.
  adapter.reset();
  connection.reset();
  delete workspace;
  return rc;
}

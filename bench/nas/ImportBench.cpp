// A generated BDA file of 100 MB (--size=<MB> for another size, 400 for the
// memory comparison) imported into SQLite and PostgreSQL through the NDT set
// of the cadastral module, beside GDAL's NAS driver (ogr2ogr) writing the same
// file into the same database kind in the same run. The summary prints bytes
// per second of both and our throughput over ogr2ogr's; our runs also count
// the peak resident memory of the whole process and the size per key of the
// inserted-key register (measured as the heap the register gives back), and
// the ogr2ogr runs the peak of their process.
//
// By hand: scripts/bench-nas.sh builds, starts the throwaway PostgreSQL
// cluster and runs the program; run directly it takes the server from the
// QOR_PG_* variables, and without them the PostgreSQL pair reports an error.
#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "bench/nas/GeneratedNas.h"
#include "nas/import/NasPreview.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/win/CodePage.h"

namespace {

enum class Dialect { SQLite, PostgreSQL };

benchsupport::ClientWorkspace* workspace = nullptr;
std::string nasFile;
double fileBytes = 0;

double peakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// A fresh database of the dialect: a new SQLite file, or the run's PostgreSQL
// database emptied of the tables of the last run.
void freshDatabase(Dialect dialect) {
  if (dialect == Dialect::SQLite) {
    std::filesystem::remove(workspace->file("ours.sqlite"));
    std::filesystem::remove(workspace->file("gdal.sqlite"));
    return;
  }
  auto connection = workspace->connectPostgres(workspace->database);
  connection->executeDirect(L"DROP SCHEMA public CASCADE", true);
  connection->executeDirect(L"CREATE SCHEMA public", true);
  connection->executeDirect(L"CREATE EXTENSION IF NOT EXISTS postgis", true);
}

void ours(benchmark::State& state, Dialect dialect) {
  if (dialect == Dialect::PostgreSQL && !workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  double perKey = 0;
  std::size_t keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshDatabase(dialect);
    std::unique_ptr<NAS::NasReaderIF> writer;
    NAS::ConnectionIF* connection = nullptr;
    if (dialect == Dialect::SQLite) {
      writer = std::make_unique<NAS::NasReaderSQLite>(nullptr);
      connection = workspace->openSQLite("ours.sqlite").release();
    } else {
      writer = std::make_unique<NAS::NasReaderPostgreSQL>(nullptr);
      connection = workspace->connectPostgres(workspace->database).release();
    }
    if (!writer->setConnection(connection)) delete connection;
    state.ResumeTiming();

    const bool done = benchsupport::importNasFile(writer.get(), nasFile);

    state.PauseTiming();
    if (!done) return state.SkipWithError("the import failed");
    keys = 0;
    for (const auto& [table, set] : writer->insertedKeys()) keys += set.size();
    const std::size_t heapWithKeys = mallinfo2().uordblks;
    for (auto& [table, set] : writer->insertedKeys()) set = NAS::InsertedKeys();
    const std::size_t heapWithout = mallinfo2().uordblks;
    perKey = keys ? double(heapWithKeys - heapWithout) / double(keys) : 0;
    writer.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
  state.counters["peak_rss_MB"] = peakResidentMegabytes();
  state.counters["register_bytes_per_key"] = perKey;
}

void ogr2ogr(benchmark::State& state, Dialect dialect) {
  if (dialect == Dialect::PostgreSQL && !workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  setenv("NAS_INDICATOR", "NAS-Operationen;AAA-Fachschema;aaa.xsd;aaa-suite", 1);
  long peakKilobytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshDatabase(dialect);
    state.ResumeTiming();
    int rc;
    if (dialect == Dialect::SQLite) {
      rc = benchsupport::ClientWorkspace::runClient(
          {"ogr2ogr", "-q", "-f", "SQLite", workspace->file("gdal.sqlite"), nasFile}, "", &peakKilobytes);
    } else {
      const std::string target = "PG:host=" + workspace->host + " port=" + std::to_string(workspace->port) +
                                 " user=" + workspace->user + " dbname=" + workspace->database;
      rc = benchsupport::ClientWorkspace::runClient({"ogr2ogr", "-q", "-f", "PostgreSQL", target, nasFile}, "",
                                                    &peakKilobytes);
    }
    if (rc != 0) return state.SkipWithError("ogr2ogr failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
  // The peak of the ogr2ogr process itself, beside our whole process's.
  state.counters["peak_rss_MB"] = peakKilobytes / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = benchsupport::takeSizeArgument(argc, argv, 100);
  workspace = new benchsupport::ClientWorkspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_import: no temporary folder\n");
    return 1;
  }
  nasFile = benchsupport::generateBdaFile(*workspace, megabytes, "bench_nas_import");
  if (nasFile.empty()) return 1;
  fileBytes = static_cast<double>(std::filesystem::file_size(nasFile));
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("sqlite/ours", ours, Dialect::SQLite),
      benchmark::RegisterBenchmark("sqlite/ogr2ogr", ogr2ogr, Dialect::SQLite),
      benchmark::RegisterBenchmark("postgres/ours", ours, Dialect::PostgreSQL),
      benchmark::RegisterBenchmark("postgres/ogr2ogr", ogr2ogr, Dialect::PostgreSQL),
  };
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
  const int rc = benchsupport::runWithRatios(argc, argv, "NAS file imported per second, ours against ogr2ogr:", "ours");
  delete workspace;
  return rc;
}

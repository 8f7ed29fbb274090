// A generated BDA file of 100 MB (--size=<MB> for another size, 400 for the
// memory comparison) imported into SQLite and PostgreSQL through the NDT set
// of the cadastral module, beside GDAL's NAS driver (ogr2ogr) writing the same
// file into the same database kind in the same run. The engine runs drive the
// reading pass and the writer directly; the controller runs go through the
// import export of a kernel with one document, the size question answered
// Yes, timed to the export's last reading step (the adapter's preparation
// after it is the counter prepare_s). The summary prints the controller's
// throughput over the engine's and over ogr2ogr's; the engine runs also count
// the peak resident memory of the whole process and the size per key of the
// inserted-key register (measured as the heap the register gives back), and
// the ogr2ogr runs the peak of their process.
//
// --sample times the shipped sample municipality on SQLite instead (see main).
//
// By hand: scripts/bench-nas.sh builds, starts the throwaway PostgreSQL
// cluster and runs the program; run directly it takes the server from the
// QOR_PG_* variables, and without them the PostgreSQL pair reports an error.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "bench/nas/GeneratedNas.h"
#include "bench/nas/NasKernel.h"
#include "api/NasInterface.h"
#include "app/DocManReactor.h"
#include "app/LayerRegistration.h"
#include "datamodel/ModulRecords.h"
#include "dbopen/AcadOpenObj.h"
#include "foundation/qorModulCodes.h"
#include "foundation/qorRegSettings.h"
#include "nas/controller/Nas.h"
#include "nas/import/Registration.h"
#include "nas/import/NasPreview.h"
#include "nas/import/NasReader.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"
#include "platform/acad/Documents.h"
#include "platform/acad/DynamicLinker.h"
#include "platform/win/CodePage.h"
#include "platform/win/Registry.h"
#include "platform/win/Sound.h"
#include "shell/DataManager.h"
#include "shell/DocData.h"
#include "shell/Models.h"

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
    std::filesystem::remove(workspace->file("controller_qorALKIS.sqlite"));
    return;
  }
  auto connection = workspace->connectPostgres(workspace->database);
  connection->executeDirect(L"DROP SCHEMA public CASCADE", true);
  connection->executeDirect(L"CREATE SCHEMA public", true);
  connection->executeDirect(L"CREATE EXTENSION IF NOT EXISTS postgis", true);
}

void engine(benchmark::State& state, Dialect dialect) {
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

// The kernel with one document whose cadastral controller imports, made once:
// a registry of the run's own, the kernel's tree of the build (its NDT set and
// INI files), the object module loaded.
struct Kernel : NasKernelDocument {
  Kernel() : NasKernelDocument(workspace->file("registry.txt")) {
    model = _ModelFind(document, 23, true);
  }
  TNas* nas() const { return qorDataManager::GetDocData(document)->GetNas(); }
  ModelHandle model = nullptr;
};

Kernel& kernel() {
  static Kernel* k = new Kernel;
  return *k;
}

// The moment the reading ends: the first step 2 (the preparation after it
// reports its own steps 0 to 2 through the same callback).
void noteReadEnd(ModelHandle, int step, int, int64_t userData) {
  auto* readEnd = reinterpret_cast<std::chrono::steady_clock::time_point*>(userData);
  if (step == 2 && *readEnd == std::chrono::steady_clock::time_point{}) *readEnd = std::chrono::steady_clock::now();
}

// What a controller run times: the reading alone (the preparation is the
// counter prepare_s), the whole call with the preparation, or the two update
// files of the sample after its base file (each one's whole call a counter).
enum class Timed { Reading, WholeCall, Updates };

std::string sampleFile(const char* name) { return std::string(QOR_SOURCE_DIR) + "/install/samples/" + name; }

void controller(benchmark::State& state, Dialect dialect, Timed timed) {
  if (dialect == Dialect::PostgreSQL && !workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  Kernel& k = kernel();
  std::wstring params;
  if (dialect == Dialect::SQLite) {
    params = L"DataTarget=SQLite\r\nDatabase=" + win::WideFromUtf8(workspace->file("controller"));
  } else {
    params = L"DataTarget=PostgreSQL-GIS\r\nDatabase=" + win::WideFromUtf8(workspace->database) + L"\r\nServer=" +
             win::WideFromUtf8(workspace->host) + L"\r\nPort=" + std::to_wstring(workspace->port) + L"\r\nUser_Name=" +
             win::WideFromUtf8(workspace->user) + L"\r\nPassword=" +
             (workspace->password.empty() ? std::wstring(L"trust") : win::WideFromUtf8(workspace->password));
  }
  double prepare = 0;
  for (auto _ : state) {
    k.nas()->ReleaseDatabase();
    freshDatabase(dialect);
    if (!k.nas()->ApplyParams(params.c_str(), true, false)) return state.SkipWithError("the parameters were refused");
    // SQLite asks first whether the new database file is to be made.
    if (dialect == Dialect::SQLite) win::Recorder::answerMessageBox(win::IDYES);
    win::Recorder::answerMessageBox(win::IDYES);
    std::chrono::steady_clock::time_point readEnd{};
    const auto start = std::chrono::steady_clock::now();
    const int result = NasImportFile(k.model, nasFile.c_str(), false, noteReadEnd, reinterpret_cast<int64_t>(&readEnd));
    const auto end = std::chrono::steady_clock::now();
    win::Recorder::clear();
    if (result != 1 || readEnd == std::chrono::steady_clock::time_point{}) return state.SkipWithError("the import failed");
    prepare = std::chrono::duration<double>(end - readEnd).count();
    if (timed == Timed::Reading) state.SetIterationTime(std::chrono::duration<double>(readEnd - start).count());
    if (timed == Timed::WholeCall) state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    if (timed != Timed::Updates) continue;
    double total = 0;
    for (const char* name : {"Musterstadt_NBA_1.xml", "Musterstadt_NBA_2.xml"}) {
      // Started on its size: yes; the data already there are deleted: no.
      win::Recorder::answerMessageBox(win::IDYES);
      win::Recorder::answerMessageBox(win::IDNO);
      const auto from = std::chrono::steady_clock::now();
      const int updated = NasImportFile(k.model, sampleFile(name).c_str(), false, nullptr, 0);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
      win::Recorder::clear();
      if (updated != 1) return state.SkipWithError("the update failed");
      state.counters[std::strchr(name, '1') ? "update1_s" : "update2_s"] = seconds;
      total += seconds;
    }
    state.SetIterationTime(total);
  }
  k.nas()->ReleaseDatabase();
  if (timed != Timed::Updates) state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileBytes));
  state.counters["prepare_s"] = prepare;
  // The whole process's peak: the controller's own when it runs alone (--benchmark_filter).
  state.counters["peak_rss_MB"] = peakResidentMegabytes();
  // QOR_BENCH_KEEP_DB=<file>: the prepared SQLite database is copied there,
  // so that two builds' preparations can be compared (scripts/dump-sqlite.sh).
  const char* keep = std::getenv("QOR_BENCH_KEEP_DB");
  if (keep && *keep && dialect == Dialect::SQLite)
    std::filesystem::copy_file(workspace->file("controller_qorALKIS.sqlite"), keep,
                               std::filesystem::copy_options::overwrite_existing);
  // QOR_BENCH_KEEP_PG=<file>: the prepared PostgreSQL database's rows as
  // INSERTs, one a line (sort it before comparing two builds').
  const char* keepPg = std::getenv("QOR_BENCH_KEEP_PG");
  if (keepPg && *keepPg && dialect == Dialect::PostgreSQL)
    benchsupport::ClientWorkspace::runClient({"pg_dump", "-h", workspace->host, "-p", std::to_string(workspace->port),
                                              "-U", workspace->user, "-d", workspace->database, "--data-only",
                                              "--inserts", "-f", keepPg},
                                             "");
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

// --sample: the shipped sample municipality instead of a generated file, on
// SQLite only, three repetitions each (median and range): the controller's
// whole call on the base file beside ogr2ogr on it, and the two update files
// after the base file.
int main(int argc, char** argv) {
  bool sample = false;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--sample") == 0) {
      sample = true;
      for (int k = i; k + 1 < argc; ++k) argv[k] = argv[k + 1];
      --argc;
      --i;
    }
  const double megabytes = benchsupport::takeSizeArgument(argc, argv, 100);
  workspace = new benchsupport::ClientWorkspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_import: no temporary folder\n");
    return 1;
  }
  if (sample) {
    // A copy: ogr2ogr leaves its schema file (.gfs) beside the file it reads.
    nasFile = workspace->file("Musterstadt_BDA.xml");
    std::filesystem::copy_file(sampleFile("Musterstadt_BDA.xml"), nasFile,
                               std::filesystem::copy_options::overwrite_existing);
    fileBytes = static_cast<double>(std::filesystem::file_size(nasFile));
    const auto range = [](const std::vector<double>& v) {
      return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
    };
    benchmark::internal::Benchmark* runs[] = {
        benchmark::RegisterBenchmark("sample/controller", controller, Dialect::SQLite, Timed::WholeCall)
            ->UseManualTime(),
        benchmark::RegisterBenchmark("sample/ogr2ogr", ogr2ogr, Dialect::SQLite)->UseRealTime(),
        benchmark::RegisterBenchmark("sample_updates/controller", controller, Dialect::SQLite, Timed::Updates)
            ->UseManualTime(),
    };
    for (benchmark::internal::Benchmark* run : runs)
      run->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ComputeStatistics("range", range);
  } else {
    nasFile = benchsupport::generateBdaFile(*workspace, megabytes, "bench_nas_import");
    if (nasFile.empty()) return 1;
    fileBytes = static_cast<double>(std::filesystem::file_size(nasFile));
    benchmark::internal::Benchmark* runs[] = {
        benchmark::RegisterBenchmark("sqlite/engine", engine, Dialect::SQLite),
        benchmark::RegisterBenchmark("sqlite/ogr2ogr", ogr2ogr, Dialect::SQLite),
        benchmark::RegisterBenchmark("postgres/engine", engine, Dialect::PostgreSQL),
        benchmark::RegisterBenchmark("postgres/ogr2ogr", ogr2ogr, Dialect::PostgreSQL),
    };
    for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
    benchmark::RegisterBenchmark("sqlite/controller", controller, Dialect::SQLite, Timed::Reading)
        ->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
    benchmark::RegisterBenchmark("postgres/controller", controller, Dialect::PostgreSQL, Timed::Reading)
        ->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
  }
  const int rc = benchsupport::runWithRatios(
      argc, argv, "NAS file imported per second, the controller against the engine and ogr2ogr:", "controller");
  delete workspace;
  return rc;
}

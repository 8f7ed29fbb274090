// readDS of every parcel and building of a generated BDA file of 100 MB
// (--size=<MB> for another size), imported into SQLite and PostgreSQL as
// bench_nas_import imports it, beside the databases' own clients, sqlite3 and
// psql, running the same SELECT texts from one SQL file in the same run. The
// summary prints records per second and our throughput over each client's.
//
// By hand: scripts/bench-nas.sh builds, starts the throwaway PostgreSQL
// cluster and runs the program; run directly it takes the server from the
// QOR_PG_* variables, and without them the PostgreSQL pair reports an error.
// The import is not timed; for the clients the time includes starting the process.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "bench/nas/GeneratedNas.h"
#include "foundation/NasDbNames.h"
#include "nas/adapter/NasDbAdapt.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"
#include "platform/win/CodePage.h"

namespace {

const wchar_t* const tables[] = {L"ax11001_flurstueck", L"ax31001_gebaeude"};

enum class Dialect { SQLite, PostgreSQL };

benchsupport::ClientWorkspace* workspace = nullptr;
std::string nasFile;

// One imported database with its adapter and the records to read.
struct Imported {
  std::unique_ptr<NAS::ConnectionIF> connection;
  std::unique_ptr<NAS::NasDbAdapt> adapter;
  std::vector<std::pair<qorString, qorString>> records;  // table, gml id
  std::string sqlFile;
  bool ready = false;
};
Imported imported[2];

// The import, the adapter and the SELECT texts readDS runs, once per dialect.
Imported* prepare(Dialect dialect) {
  Imported& d = imported[dialect == Dialect::PostgreSQL];
  if (d.ready) return &d;
  if (!benchsupport::importIntoWorkspace(*workspace, dialect == Dialect::PostgreSQL, nasFile)) return nullptr;
  if (dialect == Dialect::SQLite)
    d.connection = workspace->openSQLite("ours.sqlite");
  else
    d.connection = workspace->connectPostgres(workspace->database);
  d.adapter = std::make_unique<NAS::NasDbAdapt>();
  if (!d.adapter->open(d.connection.get(), dialect == Dialect::SQLite ? NAS::NasDbAdapt::SQLite
                                                                        : NAS::NasDbAdapt::PostgreSQL))
    return nullptr;
  d.adapter->readTableMap();
  std::vector<std::string> statements;
  for (const wchar_t* table : tables) {
    const qorString name(table);
    const qorArray<qorString> ids = d.adapter->getAllGmlIds(name);
    const qorArray<qorString> columns = d.adapter->getColumnNames(name);
    for (int i = 0; i < ids.GetCount(); ++i) {
      d.records.emplace_back(name, ids[i]);
      std::unique_ptr<NAS::SqlSelect> select(d.adapter->getStmtBuilder()->createSelect());
      select->setFrom(name);
      for (int c = 0; c < columns.GetCount(); ++c) select->addColumn(columns[c]);
      select->whereEquals(cColGmlid, new NAS::DatabaseLongVarCharField(d.connection.get(), ids[i]));
      statements.push_back(win::Utf8FromWide(select->toSql().GetWideText()));
    }
  }
  d.sqlFile = dialect == Dialect::SQLite ? "sqlite_selects.sql" : "postgres_selects.sql";
  std::ofstream sql(workspace->file(d.sqlFile), std::ios::binary);
  for (const std::string& statement : statements) sql << statement << ";\n";
  d.ready = !d.records.empty();
  return d.ready ? &d : nullptr;
}

void ours(benchmark::State& state, Dialect dialect) {
  if (dialect == Dialect::PostgreSQL && !workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  Imported* d = prepare(dialect);
  if (!d) return state.SkipWithError("the import failed");
  for (auto _ : state)
    for (const auto& [table, id] : d->records)
      if (!d->adapter->readDS(table, id)) return state.SkipWithError("readDS failed");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * d->records.size()));
}

void client(benchmark::State& state, Dialect dialect) {
  if (dialect == Dialect::PostgreSQL && !workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  Imported* d = prepare(dialect);
  if (!d) return state.SkipWithError("the import failed");
  for (auto _ : state) {
    const bool done = dialect == Dialect::SQLite ? workspace->runSqlite3("ours.sqlite", d->sqlFile)
                                                 : workspace->runPsql(d->sqlFile);
    if (!done) return state.SkipWithError("the client failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * d->records.size()));
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = benchsupport::takeSizeArgument(argc, argv, 100);
  workspace = new benchsupport::ClientWorkspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_adapter: no temporary folder\n");
    return 1;
  }
  nasFile = benchsupport::generateBdaFile(*workspace, megabytes, "bench_nas_adapter");
  if (nasFile.empty()) return 1;
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("sqlite/ours", ours, Dialect::SQLite),
      benchmark::RegisterBenchmark("sqlite/sqlite3", client, Dialect::SQLite),
      benchmark::RegisterBenchmark("postgres/ours", ours, Dialect::PostgreSQL),
      benchmark::RegisterBenchmark("postgres/psql", client, Dialect::PostgreSQL),
  };
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
  const int rc = benchsupport::runWithRatios(argc, argv, "Records read per second, ours against the client:", "ours");
  for (Imported& d : imported) {
    d.adapter.reset();
    d.connection.reset();
  }
  delete workspace;
  return rc;
}

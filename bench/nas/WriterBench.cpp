// 10^5 parcel records with their WKB through the NAS database writer
// (insertDS per record, flushQueue at the end) into SQLite and PostgreSQL,
// beside the databases' own clients, sqlite3 and psql, running the very
// statements the writer made in the same program run (an SQLite insert binds
// its values; the clients get it with the literals written in). The summary prints rows
// per second and the writer's throughput over each client run.
//
// By hand: scripts/bench-nas.sh builds, starts the throwaway PostgreSQL cluster
// and runs this program with the insert benchmark (arguments go to Google
// Benchmark). Run directly, it takes the server from the cluster's variables;
// without them the PostgreSQL runs are reported as errors.
//
// The writer runs as the import runs it: per record a new record, the table
// definition of the mapping, the values and insertDS; the queue runs every
// 5000 statements in a transaction that the connection commits every 200
// statements. Each client runs the writer's statements twice: with the same
// commits (equal work: "same_commits") and as one transaction
// ("one_transaction"), which is less work. "driver_alone" replays the
// writer's PostgreSQL statements, made before anything is timed, through the
// bare ODBC calls its connection makes for them: each queue run one
// transaction, the statements up to the next periodic commit (at most a commit
// interval) joined into one UTF-16 text of one SQLExecDirectW, the commits
// where the connection makes them: the least any layer sending these texts
// through that driver can take. Connecting and creating the table are not
// timed; for the clients the time includes starting the process.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "platform/win/CodePage.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlText.h"
#include "nas/import/sfa/SfaUtil.h"
#include "nas/import/writer/NasReaderPostgreSQL.h"
#include "nas/import/writer/NasReaderSQLite.h"

namespace {

constexpr int RECORDS = 100000;
constexpr const wchar_t* TABLE = L"AX_Flurstueck";

// The parcel mapping: the key, texts, numbers, the geometry and its system.
qorArray<qorArray<qorString>> parcelColumns() {
  const wchar_t* rows[][3] = {
      {L"gmlid", L"varchar", L"true"},   {L"flurstueckskennzeichen", L"varchar", L""},
      {L"bezeichnung", L"varchar", L""}, {L"gemarkung", L"longvarchar", L""},
      {L"amtlicheflaeche", L"double", L""}, {L"flurnummer", L"integer", L""},
      {L"zaehler", L"integer", L""},     {L"istgebucht", L"varchar", L""},
      {L"geom", L"blob", L""},           {L"crs", L"varchar", L""},
  };
  qorArray<qorArray<qorString>> definitions;
  for (const auto& row : rows) {
    qorArray<qorString> definition;
    definition.Add(row[0]).Add(row[1]);
    if (*row[2]) definition.Add(row[2]);
    definitions.Add(definition);
  }
  return definitions;
}

// One record's values as the triggers hand them over: UTF-8 texts and the WKB.
struct Parcel {
  std::vector<std::pair<const wchar_t*, std::string>> texts;
  std::string wkb;
};

std::string narrow(const std::wstring& text) { return win::Utf8FromWide(text); }

std::wstring key(int i) {
  wchar_t text[32];
  std::swprintf(text, 32, L"DENW18AL%08d", i);
  return text;
}

// A ten-sided parcel near Düsseldorf, moved per record.
std::string parcelWkb(int i) {
  const double x = 340000 + (i % 1000) * 30.0, y = 5680000 + (i / 1000) * 30.0;
  std::wstring wkt = L"POLYGON((";
  const double corners[][2] = {{0, 0}, {10, 0}, {20, 2}, {25, 8}, {25, 15}, {20, 22}, {10, 25}, {3, 20}, {0, 10}, {0, 0}};
  for (std::size_t k = 0; k < std::size(corners); ++k) {
    wchar_t point[64];
    std::swprintf(point, 64, L"%ls%.3f %.3f", k ? L", " : L"", x + corners[k][0], y + corners[k][1]);
    wkt += point;
  }
  wkt += L"))";
  const qorMemBuf wkb = NAS::SfaUtil::wktToWkb(wkt.c_str());
  return std::string(wkb.GetData(), wkb.GetSize());
}

std::vector<Parcel> makeParcels() {
  std::vector<Parcel> parcels(RECORDS);
  for (int i = 0; i < RECORDS; ++i) {
    Parcel& p = parcels[i];
    p.texts = {
        {L"gmlid", narrow(key(i))},
        {L"flurstueckskennzeichen", "05" + std::to_string(1000 + i % 5000) + "0010000" + std::to_string(i) + "__"},
        {L"bezeichnung", narrow(L"Flurstück " + std::to_wstring(i))},
        {L"gemarkung", narrow(L"Gemarkung Düsseldorf-Süd")},
        {L"amtlicheflaeche", std::to_string(250 + i % 997) + ".25"},
        {L"flurnummer", std::to_string(1 + i % 40)},
        {L"zaehler", std::to_string(i)},
        {L"istgebucht", narrow(key(i + RECORDS))},
        {L"crs", "ETRS89_UTM32"},
    };
    p.wkb = parcelWkb(i);
  }
  return parcels;
}

std::vector<Parcel>* parcels = nullptr;

// What the writer's connection sends for its PostgreSQL statements, in order:
// a transaction's start, a joined text, a commit.
struct DriverStep {
  enum Kind { Begin, Run, Commit } kind;
  std::u16string text;  // Run: the statements, each ending in ";" and a line break
};
std::vector<DriverStep>* driverSteps = nullptr;

// The steps of the connection's series (ConnectionIF::executeSeries) for the
// writer's queue runs: each run of queueFlushCount statements a transaction
// whose periodic commit comes before every commitInterval-th statement, a
// joined text ending before it or at commitInterval statements.
std::vector<DriverStep> driverStepsOf(const std::vector<qorString>& statements) {
  constexpr int interval = NAS::ConnectionIF::commitInterval;
  std::vector<DriverStep> steps;
  std::u16string text;
  int joined = 0;
  auto run = [&] {
    if (joined > 0) steps.push_back({DriverStep::Run, text});
    text.clear();
    joined = 0;
  };
  for (std::size_t group = 0; group < statements.size(); group += NAS::NasReaderIF::queueFlushCount) {
    const std::size_t end = std::min(statements.size(), group + NAS::NasReaderIF::queueFlushCount);
    steps.push_back({DriverStep::Begin, {}});
    int count = 0;
    for (std::size_t i = group; i < end; ++i) {
      if (joined > 0 && ((count + 1) % interval == 0 || joined >= interval)) run();
      if (++count % interval == 0) {
        steps.push_back({DriverStep::Commit, {}});
        steps.push_back({DriverStep::Begin, {}});
      }
      NAS::appendJoinedStatement(text, NAS::trimmedText(statements[i]));
      ++joined;
    }
    run();
    steps.push_back({DriverStep::Commit, {}});
  }
  return steps;
}

void writeRecord(NAS::NasReaderIF& writer, const qorArray<qorArray<qorString>>& columns, const Parcel& parcel) {
  writer.resetRecord();
  writer.defineTable(TABLE, columns);
  for (const auto& [column, value] : parcel.texts) writer.addValue(column, value.c_str(), 0);
  writer.addValue(L"geom", parcel.wkb.data(), parcel.wkb.size());
  writer.insertDS();
}

enum class Dialect { SQLite, PostgreSQL };

class Workspace : public benchsupport::ClientWorkspace {
 public:
  // A writer on a fresh parcel table of the dialect.
  std::unique_ptr<NAS::NasReaderIF> freshWriter(Dialect dialect) const {
    std::unique_ptr<NAS::NasReaderIF> writer;
    NAS::ConnectionIF* connection = nullptr;
    if (dialect == Dialect::SQLite) {
      std::filesystem::remove(file("parcels.sqlite"));
      writer = std::make_unique<NAS::NasReaderSQLite>(nullptr);
      connection = openSQLite("parcels.sqlite").release();
    } else {
      writer = std::make_unique<NAS::NasReaderPostgreSQL>(nullptr);
      connection = connectPostgres(database).release();
      connection->executeDirect(L"DROP TABLE IF EXISTS ax_flurstueck", true);
    }
    if (!writer->setConnection(connection)) delete connection;
    writer->defineTable(TABLE, parcelColumns());
    return writer;
  }

  // The writer's statements as SQL files: with the writer's commits and in one
  // transaction. False when the dialect cannot be reached.
  bool writeSqlFiles(Dialect dialect) const {
    std::unique_ptr<NAS::NasReaderIF> writer = freshWriter(dialect);
    if (!writer->connection || writer->connection->state != NAS::ConnectionIF::Open) return false;
    const qorArray<qorArray<qorString>> columns = parcelColumns();
    std::vector<std::string> statements;
    std::vector<qorString> texts;
    bool literal = true;
    statements.reserve(RECORDS);
    for (const Parcel& parcel : *parcels) {
      writeRecord(*writer, columns, parcel);
      if (writer->sqlQueue.GetCount() != 1) return false;
      texts.push_back(writer->queuedStatementText(0));
      literal = literal && writer->queuedStatementValues(0).empty();
      statements.push_back(win::Utf8FromWide(static_cast<const wchar_t*>(texts.back())));
      writer->clearQueue();
    }
    // The bare driver's row replays statements of literals; bound ones it would not send as the connection does.
    if (dialect == Dialect::PostgreSQL && literal) *driverSteps = driverStepsOf(texts);
    benchsupport::writeSqlFile(file(sqlFile(dialect, true)), statements, true, NAS::NasReaderIF::queueFlushCount);
    benchsupport::writeSqlFile(file(sqlFile(dialect, false)), statements, false);
    return true;
  }

  static std::string sqlFile(Dialect dialect, bool writerCommits) {
    return std::string(dialect == Dialect::SQLite ? "sqlite" : "postgres") +
           (writerCommits ? "-same-commits.sql" : "-one-transaction.sql");
  }

  bool hasSqliteFiles = false;
  bool hasPostgresFiles = false;
};

Workspace* workspace = nullptr;

// All records are there, and the umlaut of the last one came through.
bool holdsAllRecords(NAS::ConnectionIF& connection) {
  const std::wstring last = L"Flurstück " + std::to_wstring(RECORDS - 1);
  return benchsupport::countRows(connection, L"ax_flurstueck", L"") == RECORDS &&
         benchsupport::countRows(connection, L"ax_flurstueck", L" WHERE bezeichnung = '" + last + L"'") == 1;
}

// Each iteration starts on a fresh table and checks the records afterwards,
// neither of it timed; `write` is what is measured.
void timeRecords(benchmark::State& state, Dialect dialect, const std::string& what,
                 const std::function<bool(NAS::NasReaderIF&)>& write) {
  if (dialect == Dialect::PostgreSQL && !workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  if (!(dialect == Dialect::SQLite ? workspace->hasSqliteFiles : workspace->hasPostgresFiles))
    return state.SkipWithError((what + ": the writer's statements could not be made").c_str());
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<NAS::NasReaderIF> writer = workspace->freshWriter(dialect);
    if (!writer->connection) return state.SkipWithError((what + ": no connection").c_str());
    state.ResumeTiming();
    if (!write(*writer)) return state.SkipWithError((what + ": the records could not be written").c_str());
    state.PauseTiming();
    if (!holdsAllRecords(*writer->connection)) return state.SkipWithError((what + ": records are missing").c_str());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * RECORDS);
}

bool throughWriter(NAS::NasReaderIF& writer) {
  const qorArray<qorArray<qorString>> columns = parcelColumns();
  for (const Parcel& parcel : *parcels) writeRecord(writer, columns, parcel);
  writer.flushQueue();
  return writer.getTableCounters(TABLE).inserted == RECORDS;
}

void writer(benchmark::State& state, Dialect dialect) {
  timeRecords(state, dialect, dialect == Dialect::SQLite ? "SQLite" : "PostgreSQL", throughWriter);
}

void client(benchmark::State& state, Dialect dialect, bool writerCommits) {
  const std::string sql = Workspace::sqlFile(dialect, writerCommits);
  if (dialect == Dialect::SQLite) {
    timeRecords(state, dialect, "sqlite3", [&](NAS::NasReaderIF&) { return workspace->runSqlite3("parcels.sqlite", sql); });
  } else {
    timeRecords(state, dialect, "psql", [&](NAS::NasReaderIF&) { return workspace->runPsql(sql); });
  }
}

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

bool throughDriver(NAS::NasReaderIF& writer) {
  SQLHDBC handle = writer.connection->connectionHandle;
  auto autocommit = [handle](SQLULEN on) {
    return succeeded(SQLSetConnectAttrW(handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on), 0));
  };
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, handle, &statement))) return false;
  bool done = true;
  for (DriverStep& step : *driverSteps) {
    switch (step.kind) {
      case DriverStep::Begin:
        done = autocommit(SQL_AUTOCOMMIT_OFF);
        break;
      case DriverStep::Run: {
        done = succeeded(SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(step.text.data()),
                                        static_cast<SQLINTEGER>(step.text.size())));
        SQLRETURN rc = SQL_NO_DATA;
        while (done && succeeded(rc = SQLMoreResults(statement))) {
        }
        done = done && rc == SQL_NO_DATA;
        break;
      }
      case DriverStep::Commit:
        done = succeeded(SQLEndTran(SQL_HANDLE_DBC, handle, SQL_COMMIT)) && autocommit(SQL_AUTOCOMMIT_ON);
        break;
    }
    if (!done) break;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return done;
}

void driver(benchmark::State& state) {
  if (driverSteps->empty() && workspace->hasPostgresFiles)
    return state.SkipWithError("PostgreSQL driver: the writer binds values, no literal texts to replay");
  timeRecords(state, Dialect::PostgreSQL, "PostgreSQL driver", throughDriver);
}

}  // namespace

int main(int argc, char** argv) {
  workspace = new Workspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_writer: no temporary folder\n");
    return 1;
  }
  parcels = new std::vector<Parcel>(makeParcels());
  driverSteps = new std::vector<DriverStep>;
  workspace->hasSqliteFiles = workspace->writeSqlFiles(Dialect::SQLite);
  workspace->hasPostgresFiles = workspace->hasServer() && workspace->writeSqlFiles(Dialect::PostgreSQL);
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("sqlite/nas", writer, Dialect::SQLite),
      benchmark::RegisterBenchmark("sqlite/sqlite3_same_commits", client, Dialect::SQLite, true),
      benchmark::RegisterBenchmark("sqlite/sqlite3_one_transaction", client, Dialect::SQLite, false),
      benchmark::RegisterBenchmark("postgres/nas", writer, Dialect::PostgreSQL),
      benchmark::RegisterBenchmark("postgres/psql_same_commits", client, Dialect::PostgreSQL, true),
      benchmark::RegisterBenchmark("postgres/psql_one_transaction", client, Dialect::PostgreSQL, false),
      benchmark::RegisterBenchmark("postgres/driver_alone", driver),
  };
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kMillisecond)->UseRealTime();
  int rc = benchsupport::runWithRatios(argc, argv, "Records per second of the NAS writer against the client:", "nas");
  delete driverSteps;
  delete parcels;
  delete workspace;
  return rc;
}

// 10^5 parcel records with their WKB through the NAS database writer
// (insertDS per record, flushQueue at the end) into SQLite and PostgreSQL,
// beside the databases' own clients, sqlite3 and psql, running the very
// statements the writer made in the same program run (an insert binds its
// values; the clients get it with the dialect's literals written in). The
// summary prints rows per second and the writer's throughput over each run.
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
// ("one_transaction"), which is less work. "driver_alone" runs the writer's
// PostgreSQL inserts, made before anything is timed, through the bare ODBC
// calls its connection makes for them: the inserts between two commits as
// one INSERT of as many rows, prepared once per number of rows, every value
// bound as the connection binds it (a text as UTF-16, the WKB as its bytes),
// the commits where the connection makes them: the least any layer on that
// driver can take. Connecting and creating the table are not timed; for the
// clients the time includes starting the process.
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
#include "nas/db/BoundValues.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlRecordText.h"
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

// The writer's PostgreSQL inserts as its connection binds them.
struct BoundInserts {
  std::u16string text;       // one record's INSERT
  std::u16string valueList;  // its "(?, ...)"
  std::vector<NAS::BoundValues> values;
  std::vector<std::vector<std::u16string>> texts;  // per record and value: a text value's UTF-16
};
BoundInserts* boundInserts = nullptr;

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
    statements.reserve(RECORDS);
    for (const Parcel& parcel : *parcels) {
      writeRecord(*writer, columns, parcel);
      if (writer->sqlQueue.GetCount() != 1) return false;
      statements.push_back(win::Utf8FromWide(static_cast<const wchar_t*>(writer->queuedStatementText(0))));
      // The bare driver's row replays bound inserts; a writer of literal
      // texts leaves it without any (it says so).
      const NAS::BoundValues& values = writer->queuedStatementValues(0);
      if (dialect == Dialect::PostgreSQL && !values.empty() && !keepBound(writer->sqlQueue[0], values)) return false;
      writer->clearQueue();
    }
    benchsupport::writeSqlFile(file(sqlFile(dialect, true)), statements, true, NAS::NasReaderIF::queueFlushCount);
    benchsupport::writeSqlFile(file(sqlFile(dialect, false)), statements, false);
    return true;
  }

  // False when the statement is not the one bound INSERT text of them all.
  static bool keepBound(const qorString& sql, const NAS::BoundValues& values) {
    std::u16string text = NAS::toOdbcText(sql);
    const std::size_t list = text.rfind(u") VALUES (");
    if (values.empty() || list == std::u16string::npos) return false;
    if (boundInserts->text.empty()) {
      boundInserts->text = text;
      boundInserts->valueList = text.substr(list + 9);
    } else if (boundInserts->text != text) {
      return false;
    }
    std::vector<std::u16string> texts(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      const NAS::BoundValues::Value& value = values[i];
      if (value.type != NAS::BoundValues::Type::Text && value.type != NAS::BoundValues::Type::QuotedText) continue;
      std::wstring wide;
      NAS::widenUtf8(wide, std::string_view(values.data(value), value.size));
      texts[i] = NAS::toOdbcText(std::wstring_view(wide));
    }
    boundInserts->values.push_back(values);
    boundInserts->texts.push_back(std::move(texts));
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

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

bool throughDriver(NAS::NasReaderIF& writer) {
  const BoundInserts& inserts = *boundInserts;
  SQLHDBC handle = writer.connection->connectionHandle;
  auto autocommit = [handle](SQLULEN on) {
    return succeeded(SQLSetConnectAttrW(handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on), 0));
  };
  const int interval = NAS::ConnectionIF::commitInterval;
  std::vector<SQLHSTMT> prepared(interval + 1, SQL_NULL_HSTMT);
  std::vector<SQLLEN> lengths;
  // Records [from, to) in one statement.
  auto run = [&](int from, int to) {
    const int rows = to - from;
    SQLHSTMT& statement = prepared[rows];
    if (!statement) {
      std::u16string text = inserts.text;
      for (int r = 1; r < rows; ++r) text += u", " + inserts.valueList;
      if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, handle, &statement)) ||
          !succeeded(SQLPrepareW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()))))
        return false;
    }
    const std::size_t count = inserts.values[from].size();
    lengths.resize(count * rows);
    for (int r = 0; r < rows; ++r) {
      const NAS::BoundValues& values = inserts.values[from + r];
      const std::vector<std::u16string>& texts = inserts.texts[from + r];
      for (std::size_t i = 0; i < count; ++i) {
        const NAS::BoundValues::Value& value = values[i];
        const auto number = static_cast<SQLUSMALLINT>(r * count + i + 1);
        SQLLEN& length = lengths[r * count + i];
        auto* data = const_cast<char*>(values.data(value));
        SQLRETURN rc = SQL_ERROR;
        switch (value.type) {
          case NAS::BoundValues::Type::Null:
            length = SQL_NULL_DATA;
            rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 0, 0, nullptr, 0, &length);
            break;
          case NAS::BoundValues::Type::Integer:
            length = 0;
            rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                  const_cast<int*>(&value.integer), 0, &length);
            break;
          case NAS::BoundValues::Type::Text:
          case NAS::BoundValues::Type::QuotedText: {
            auto* text = const_cast<char16_t*>(texts[i].data());
            length = static_cast<SQLLEN>(texts[i].size() * sizeof(char16_t));
            rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                  std::max<std::size_t>(texts[i].size(), 1), 0, text, length, &length);
            break;
          }
          case NAS::BoundValues::Type::Number:
            length = static_cast<SQLLEN>(value.size);
            rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, value.size, 0, data,
                                  length, &length);
            break;
          case NAS::BoundValues::Type::Blob:
            length = static_cast<SQLLEN>(value.size);
            rc = SQLBindParameter(statement, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY, value.size, 0,
                                  data, length, &length);
            break;
        }
        if (!succeeded(rc)) return false;
      }
    }
    return succeeded(SQLExecute(statement));
  };
  auto commit = [&] { return succeeded(SQLEndTran(SQL_HANDLE_DBC, handle, SQL_COMMIT)) && autocommit(SQL_AUTOCOMMIT_ON); };
  bool done = true;
  // Each queue run is a transaction that the connection commits before its
  // every 200th statement and at its end.
  for (int group = 0; group < RECORDS && done; group += NAS::NasReaderIF::queueFlushCount) {
    const int end = std::min(group + NAS::NasReaderIF::queueFlushCount, RECORDS);
    int from = group;
    done = autocommit(SQL_AUTOCOMMIT_OFF);
    for (int i = group + 1; i < end && done; ++i) {
      if ((i - group + 1) % interval != 0) continue;
      done = run(from, i) && commit() && autocommit(SQL_AUTOCOMMIT_OFF);
      from = i;
    }
    done = done && run(from, end) && commit();
  }
  for (SQLHSTMT statement : prepared)
    if (statement) SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return done;
}

void driverAlone(benchmark::State& state) {
  if (!boundInserts || boundInserts->values.size() != RECORDS)
    return state.SkipWithError("PostgreSQL driver: the writer's inserts are not bound");
  timeRecords(state, Dialect::PostgreSQL, "PostgreSQL driver", throughDriver);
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

}  // namespace

int main(int argc, char** argv) {
  workspace = new Workspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_writer: no temporary folder\n");
    return 1;
  }
  parcels = new std::vector<Parcel>(makeParcels());
  boundInserts = new BoundInserts;
  workspace->hasSqliteFiles = workspace->writeSqlFiles(Dialect::SQLite);
  workspace->hasPostgresFiles = workspace->hasServer() && workspace->writeSqlFiles(Dialect::PostgreSQL);
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("sqlite/nas", writer, Dialect::SQLite),
      benchmark::RegisterBenchmark("sqlite/sqlite3_same_commits", client, Dialect::SQLite, true),
      benchmark::RegisterBenchmark("sqlite/sqlite3_one_transaction", client, Dialect::SQLite, false),
      benchmark::RegisterBenchmark("postgres/nas", writer, Dialect::PostgreSQL),
      benchmark::RegisterBenchmark("postgres/psql_same_commits", client, Dialect::PostgreSQL, true),
      benchmark::RegisterBenchmark("postgres/psql_one_transaction", client, Dialect::PostgreSQL, false),
      benchmark::RegisterBenchmark("postgres/driver_alone", driverAlone),
  };
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kMillisecond)->UseRealTime();
  int rc = benchsupport::runWithRatios(argc, argv, "Records per second of the NAS writer against the client:", "nas");
  delete boundInserts;
  delete parcels;
  delete workspace;
  return rc;
}

// 10^5 rows inserted through the NAS statement builder into SQLite and
// PostgreSQL beside the same rows from generated SQL files that the sqlite3 and
// psql command-line clients run in the same program run. The summary prints
// rows per second and the layer's throughput over each client run.
//
// By hand: scripts/bench-nas.sh builds, starts the throwaway PostgreSQL cluster
// through scripts/services/postgres.sh and runs this program (arguments go to
// Google Benchmark). Run directly, the program takes the server from the
// cluster's variables (QOR_PG_HOST, QOR_PG_PORT, QOR_PG_USER, QOR_PG_PASSWORD)
// as the database tests do; without them the PostgreSQL pair is reported as an
// error and the SQLite pair still runs.
//
// The layer runs as the NAS import runs it: each row's statement written by
// the record text of the writers with its values bound to the text, queued and
// run as a series inside a transaction that the connection commits every 200
// statements (SQLite prepares the text once and runs up to 64 rows a statement;
// the PostgreSQL driver gets the rows between two commits as one INSERT of as
// many rows, prepared once per number of rows).
// Each client runs the rows twice: with the same commits as the layer (equal
// work: "same_commits", one INSERT a round trip) and as one transaction
// ("one_transaction"), which is less work than the layer's; "sqlite_file"
// sets the layer in one transaction, as the import runs a file, beside the
// latter. psql runs them a third time as the layer's statements of literals
// ("same_batches"): those between two commits in one query that begins the
// transaction, then the COMMIT; and a fourth time as one COPY of the rows
// ("copy"), the server's fastest way in. Two rows send the rows through the
// bare ODBC calls, prepared before anything is timed where they can be:
// "driver_bound" as the layer sends them (the rows between two commits as one
// prepared INSERT of as many rows, their values bound, the commit), the least
// any layer on that driver can take for them and the row to hold the layer
// against; "driver_alone" as the layer sent them before it bound its values
// (the statements of literals between two commits joined in one text).
// Connecting and creating the table are not timed for the layer; for the
// clients the time includes starting the process.
#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/nas/ClientBench.h"
#include "nas/db/BoundValues.h"
#include "nas/db/OdbcText.h"
#include "nas/db/SqlRecordText.h"
#include "nas/import/writer/NasReaderIF.h"

namespace {

constexpr int ROWS = 100000;
constexpr const wchar_t* TABLE = L"bench_rows";
constexpr const wchar_t* CREATE_TABLE =
    L"CREATE TABLE bench_rows (k INTEGER PRIMARY KEY, name TEXT, x DOUBLE PRECISION)";
constexpr const char* SAME_COMMITS = "same-commits.sql";
constexpr const char* ONE_TRANSACTION = "one-transaction.sql";
constexpr const char* SAME_BATCHES = "same-batches.sql";
constexpr const char* COPY = "copy.sql";

// Row i: a key, a text with an umlaut (so that both paths carry non-ASCII text)
// and a number that decimal text writes exactly. The names are made once before
// anything is timed, as the clients' files are written before their runs: what
// is timed is the layer's work on them.
const std::vector<std::wstring>& rowNames() {
  static const std::vector<std::wstring> names = [] {
    std::vector<std::wstring> made;
    made.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) made.push_back(L"Flurstück " + std::to_wstring(i));
    return made;
  }();
  return names;
}
const std::wstring& rowName(int i) { return rowNames()[static_cast<std::size_t>(i)]; }
double rowValue(int i) { return i * 0.25; }

enum class Form { SameCommits, OneTransaction, SameBatches, Copy };

// Row i as the layer's record statement of the dialect.
void recordRow(NAS::SqlRecordText& record, NAS::Dialect dialect, int i, bool bind) {
  record.reset(dialect, NAS::SqlRecordText::Kind::Insert, TABLE, bind);
  record.column(L"k");
  record.integer(i);
  record.column(L"name");
  record.text(std::wstring_view(rowName(i)));
  record.column(L"x");
  record.real(rowValue(i));
}

// Plain INSERTs that both clients read: the layer's transactions, which end
// before every statement whose number is a multiple of the commit interval
// (so the first holds 199 statements, every later one 200), or one transaction.
// In batches, each transaction goes to the server as the PostgreSQL driver
// sends a series inside one: "BEGIN;" and its statements in one query ("\;"
// joins them for psql), the COMMIT in a query of its own. As COPY, the rows
// are the data of one COPY statement.
void writeRowsFile(const std::string& path, Form form) {
  std::ofstream sql(path, std::ios::binary);
  char number[64];
  if (form == Form::Copy) {
    sql << "COPY bench_rows (k, name, x) FROM STDIN;\n";
    for (int i = 0; i < ROWS; ++i) {
      std::snprintf(number, sizeof number, "%.2f", rowValue(i));
      sql << i << '\t' << win::Utf8FromWide(rowName(i)) << '\t' << number << '\n';
    }
    sql << "\\.\n";
    return;
  }
  const bool batches = form == Form::SameBatches;
  const char* const next = batches ? " \\;\n" : ";\n";
  // In batches psql sends the layer's own PostgreSQL statements, so that the
  // server reads and runs the same texts from both.
  NAS::SqlRecordText record(NAS::PostgreSQLDialect, NAS::SqlRecordText::Kind::Insert, TABLE);
  auto endsTransaction = [form](int i) {
    return i + 1 == ROWS || (form != Form::OneTransaction && (i + 2) % NAS::ConnectionIF::commitInterval == 0);
  };
  sql << "BEGIN" << next;
  for (int i = 0; i < ROWS; ++i) {
    if (batches) {
      recordRow(record, NAS::PostgreSQLDialect, i, false);
      std::wstring text(static_cast<const wchar_t*>(record.toSql()));
      while (!text.empty() && (text.back() == L';' || std::iswspace(static_cast<wint_t>(text.back())))) text.pop_back();
      sql << win::Utf8FromWide(text);
    } else {
      std::snprintf(number, sizeof number, "%.2f", rowValue(i));
      sql << "INSERT INTO bench_rows (k, name, x) VALUES (" << i << ", '" << win::Utf8FromWide(rowName(i)) << "', "
          << number << ")";
    }
    if (!endsTransaction(i)) {
      sql << next;
      continue;
    }
    sql << ";\nCOMMIT;\n";
    if (i + 1 < ROWS) sql << "BEGIN" << next;
  }
}

// The texts of the layer's batches as its connection joins them: the
// statements between two commits, each ending in ";" and a line break.
std::vector<std::u16string> batchTexts() {
  std::vector<std::u16string> texts(1);
  NAS::SqlRecordText record(NAS::PostgreSQLDialect, NAS::SqlRecordText::Kind::Insert, TABLE);
  for (int i = 0; i < ROWS; ++i) {
    recordRow(record, NAS::PostgreSQLDialect, i, false);
    const qorString sql = record.toSql();
    std::wstring_view text(static_cast<const wchar_t*>(sql));
    while (!text.empty() && std::iswspace(static_cast<wint_t>(text.back()))) text.remove_suffix(1);
    NAS::appendOdbcText(texts.back(), text);
    if (!text.ends_with(L';')) texts.back() += u';';
    texts.back() += u'\n';
    if ((i + 2) % NAS::ConnectionIF::commitInterval == 0 && i + 1 < ROWS) texts.emplace_back();
  }
  return texts;
}

bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

bool insertThroughDriver(NAS::ConnectionIF& connection) {
  static std::vector<std::u16string> texts = batchTexts();
  SQLHDBC handle = connection.connectionHandle;
  auto autocommit = [handle](SQLULEN on) {
    return succeeded(SQLSetConnectAttrW(handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on), 0));
  };
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, handle, &statement))) return false;
  bool done = true;
  for (std::u16string& text : texts) {
    done = autocommit(SQL_AUTOCOMMIT_OFF) &&
           succeeded(SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()),
                                    static_cast<SQLINTEGER>(text.size())));
    SQLRETURN rc = SQL_NO_DATA;
    while (done && succeeded(rc = SQLMoreResults(statement))) {
    }
    done = done && rc == SQL_NO_DATA && succeeded(SQLEndTran(SQL_HANDLE_DBC, handle, SQL_COMMIT)) &&
           autocommit(SQL_AUTOCOMMIT_ON);
    if (!done) break;
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return done;
}


// The rows as bound parameters of multi-row INSERTs, each run of rows between
// two commits in one execution of a text prepared once per run length: the
// bare calls of the layer's bound form.
bool insertBoundThroughDriver(NAS::ConnectionIF& connection) {
  SQLHDBC handle = connection.connectionHandle;
  auto autocommit = [handle](SQLULEN on) {
    return succeeded(SQLSetConnectAttrW(handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(on), 0));
  };
  std::vector<SQLHSTMT> prepared(NAS::ConnectionIF::commitInterval + 1, SQL_NULL_HSTMT);
  auto statementFor = [&](int rows) -> SQLHSTMT {
    if (prepared[rows]) return prepared[rows];
    std::u16string text = u"INSERT INTO bench_rows (k, name, x) VALUES (?, ?, ?)";
    for (int r = 1; r < rows; ++r) text += u", (?, ?, ?)";
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_STMT, handle, &statement))) return SQL_NULL_HSTMT;
    if (!succeeded(SQLPrepareW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()))))
      return SQL_NULL_HSTMT;
    return prepared[rows] = statement;
  };
  const int most = NAS::ConnectionIF::commitInterval;
  std::vector<int> keys(most);
  std::vector<std::u16string> names(most);
  std::vector<std::string> numbers(most);
  std::vector<SQLLEN> lengths(3 * most);
  bool done = true;
  for (int from = 0; from < ROWS && done;) {
    const int rows = std::min(from == 0 ? most - 1 : most, ROWS - from);
    SQLHSTMT statement = statementFor(rows);
    done = statement != SQL_NULL_HSTMT && autocommit(SQL_AUTOCOMMIT_OFF);
    for (int r = 0; r < rows && done; ++r) {
      const int i = from + r;
      keys[r] = i;
      names[r].clear();
      NAS::appendOdbcText(names[r], rowName(i));
      char text[64];
      numbers[r].assign(text, std::snprintf(text, sizeof text, "%.12f", rowValue(i)));
      const auto n = static_cast<SQLUSMALLINT>(3 * r);
      lengths[n] = 0;
      lengths[n + 1] = static_cast<SQLLEN>(names[r].size() * 2);
      lengths[n + 2] = static_cast<SQLLEN>(numbers[r].size());
      done = succeeded(SQLBindParameter(statement, n + 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &keys[r], 0,
                                        &lengths[n])) &&
             succeeded(SQLBindParameter(statement, n + 2, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                        names[r].size(), 0, names[r].data(), lengths[n + 1], &lengths[n + 1])) &&
             succeeded(SQLBindParameter(statement, n + 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DOUBLE, 0, 0,
                                        numbers[r].data(), lengths[n + 2], &lengths[n + 2]));
    }
    done = done && succeeded(SQLExecute(statement)) && succeeded(SQLEndTran(SQL_HANDLE_DBC, handle, SQL_COMMIT)) &&
           autocommit(SQL_AUTOCOMMIT_ON);
    from += rows;
  }
  for (SQLHSTMT statement : prepared)
    if (statement) SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return done;
}

benchsupport::ClientWorkspace* workspace = nullptr;

// All rows are there, and the last one's text came through unchanged.
bool holdsAllRows(NAS::ConnectionIF& connection) {
  const std::wstring lastName = rowName(ROWS - 1);
  return benchsupport::countRows(connection, TABLE, L"") == ROWS &&
         benchsupport::countRows(connection, TABLE, L" WHERE name = '" + lastName + L"'") == 1;
}

bool createTable(NAS::ConnectionIF& connection) {
  return connection.state == NAS::ConnectionIF::Open &&
         connection.executeDirect(L"DROP TABLE IF EXISTS bench_rows", true) &&
         connection.executeDirect(CREATE_TABLE, true);
}

// The rows as the import writes them: one record statement per row, queued,
// and the queue run as a series inside the connection's transaction whenever
// it holds as many statements as the import's writer queues. oneTransaction:
// as the import runs a file, in one transaction without periodic commits.
bool insertRows(NAS::ConnectionIF& connection, bool oneTransaction) {
  const NAS::Dialect dialect = NAS::dialectOf(&connection);
  NAS::SqlRecordText record(dialect, NAS::SqlRecordText::Kind::Insert, TABLE);
  if (!connection.startTransaction()) return false;
  if (oneTransaction) connection.holdPeriodicCommit();
  qorArray<qorString> queue;
  std::vector<NAS::BoundValues> values;
  bool done = true;
  for (int i = 0; i < ROWS && done; ++i) {
    recordRow(record, dialect, i, true);
    queue.AddMoved(record.toSql());
    values.push_back(record.takeValues());
    if (queue.GetCount() == NAS::NasReaderIF::queueFlushCount || i + 1 == ROWS) {
      done = connection.executeSeries(queue, 0, queue.GetCount(), true, &values) == queue.GetCount();
      queue.RemoveAll();
      values.clear();
    }
  }
  if (oneTransaction) connection.releasePeriodicCommit();
  if (!done) {
    connection.rollback();
    return false;
  }
  return connection.commit();
}

bool insertThroughBuilder(NAS::ConnectionIF& connection) { return insertRows(connection, false); }

// Each iteration opens a connection on a fresh table and checks the rows
// afterwards, neither of it timed; `insert` is what is measured.
void timeInserts(benchmark::State& state, const std::string& what,
                 const std::function<std::unique_ptr<NAS::ConnectionIF>()>& openFresh,
                 const std::function<bool(NAS::ConnectionIF&)>& insert) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<NAS::ConnectionIF> connection = openFresh();
    if (!createTable(*connection)) return state.SkipWithError((what + ": the table could not be created").c_str());
    state.ResumeTiming();
    if (!insert(*connection)) return state.SkipWithError((what + ": the inserts failed").c_str());
    state.PauseTiming();
    if (!holdsAllRows(*connection)) return state.SkipWithError((what + ": rows are missing").c_str());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * ROWS);
}

std::unique_ptr<NAS::ConnectionIF> freshSQLite() {
  std::filesystem::remove(workspace->file("rows.sqlite"));
  return workspace->openSQLite("rows.sqlite");
}

bool runSqlite3(const char* sqlFile) { return workspace->runSqlite3("rows.sqlite", sqlFile); }

std::unique_ptr<NAS::ConnectionIF> freshPostgres() { return workspace->connectPostgres(workspace->database); }

bool runPsql(const char* sqlFile) { return workspace->runPsql(sqlFile); }

void sqliteThroughBuilder(benchmark::State& state) { timeInserts(state, "SQLite", freshSQLite, insertThroughBuilder); }
void sqliteInOneTransaction(benchmark::State& state) {
  timeInserts(state, "SQLite", freshSQLite, [](NAS::ConnectionIF& connection) { return insertRows(connection, true); });
}
void sqliteThroughClient(benchmark::State& state, const char* sqlFile) {
  timeInserts(state, "sqlite3", freshSQLite, [sqlFile](NAS::ConnectionIF&) { return runSqlite3(sqlFile); });
}

void postgresThroughBuilder(benchmark::State& state) {
  if (!workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  timeInserts(state, "PostgreSQL", freshPostgres, insertThroughBuilder);
}
void postgresThroughDriver(benchmark::State& state) {
  if (!workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  timeInserts(state, "PostgreSQL driver", freshPostgres, insertThroughDriver);
}
void postgresBoundThroughDriver(benchmark::State& state) {
  if (!workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  timeInserts(state, "PostgreSQL driver", freshPostgres, insertBoundThroughDriver);
}
void postgresThroughClient(benchmark::State& state, const char* sqlFile) {
  if (!workspace->hasServer()) return state.SkipWithError(benchsupport::noServer);
  timeInserts(state, "psql", freshPostgres, [sqlFile](NAS::ConnectionIF&) { return runPsql(sqlFile); });
}

}  // namespace

int main(int argc, char** argv) {
  workspace = new benchsupport::ClientWorkspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_insert: no temporary folder\n");
    return 1;
  }
  rowNames();
  writeRowsFile(workspace->file(SAME_COMMITS), Form::SameCommits);
  writeRowsFile(workspace->file(ONE_TRANSACTION), Form::OneTransaction);
  writeRowsFile(workspace->file(SAME_BATCHES), Form::SameBatches);
  writeRowsFile(workspace->file(COPY), Form::Copy);
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("sqlite/nas", sqliteThroughBuilder),
      benchmark::RegisterBenchmark("sqlite/sqlite3_same_commits", sqliteThroughClient, SAME_COMMITS),
      benchmark::RegisterBenchmark("sqlite/sqlite3_one_transaction", sqliteThroughClient, ONE_TRANSACTION),
      // Equal work in one transaction: the layer as it runs a file of the import.
      benchmark::RegisterBenchmark("sqlite_file/nas", sqliteInOneTransaction),
      benchmark::RegisterBenchmark("sqlite_file/sqlite3_one_transaction", sqliteThroughClient, ONE_TRANSACTION),
      benchmark::RegisterBenchmark("postgres/nas", postgresThroughBuilder),
      benchmark::RegisterBenchmark("postgres/psql_same_commits", postgresThroughClient, SAME_COMMITS),
      benchmark::RegisterBenchmark("postgres/psql_one_transaction", postgresThroughClient, ONE_TRANSACTION),
      benchmark::RegisterBenchmark("postgres/psql_same_batches", postgresThroughClient, SAME_BATCHES),
      benchmark::RegisterBenchmark("postgres/psql_copy", postgresThroughClient, COPY),
      benchmark::RegisterBenchmark("postgres/driver_alone", postgresThroughDriver),
      benchmark::RegisterBenchmark("postgres/driver_bound", postgresBoundThroughDriver),
  };
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kMillisecond)->UseRealTime();
  int rc = benchsupport::runWithRatios(argc, argv, "Rows per second of the NAS layer against the client:", "nas");
  delete workspace;
  return rc;
}

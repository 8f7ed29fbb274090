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
// The layer runs as the NAS import runs it: direct execution of each builder
// text inside a transaction that the connection commits every 200 statements.
// Each client runs the rows twice: with the same commits as the layer (equal
// work: "same_commits") and as one transaction ("one_transaction"), which is
// less work than the layer's. psql runs them a third time with the savepoint the
// PostgreSQL driver sets before each statement as well ("same_savepoints"), which
// is what the server gets from the layer. Connecting and creating the table are not timed
// for the layer; for the clients the time includes starting the process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"
#include "platform/win/CodePage.h"

extern char** environ;

namespace {

constexpr int ROWS = 100000;
constexpr const wchar_t* TABLE = L"bench_rows";
constexpr const wchar_t* CREATE_TABLE =
    L"CREATE TABLE bench_rows (k INTEGER PRIMARY KEY, name TEXT, x DOUBLE PRECISION)";
constexpr const char* SAME_COMMITS = "same-commits.sql";
constexpr const char* ONE_TRANSACTION = "one-transaction.sql";
constexpr const char* SAME_SAVEPOINTS = "same-savepoints.sql";
constexpr const char* NO_SERVER = "no PostgreSQL server: run scripts/bench-nas.sh or set the QOR_PG_* variables";

// Row i: a key, a text with an umlaut (so that both paths carry non-ASCII text)
// and a number that decimal text writes exactly.
std::wstring rowName(int i) { return L"Flurstück " + std::to_wstring(i); }
double rowValue(int i) { return i * 0.25; }

// The temporary folder with the SQL file, the SQLite file, an odbcinst.ini of
// its own (Debian's entry for the PostgreSQL driver logs every statement) and
// the password file for psql; and the PostgreSQL database of this run.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    folder = pattern;
    std::ofstream ini(file("odbcinst.ini"));
    ini << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n[SQLite3]\nDriver=libsqlite3odbc.so\n";
    ini.close();
    setenv("ODBCSYSINI", folder.c_str(), 1);
    writeSqlFile(SAME_COMMITS, true, false);
    writeSqlFile(ONE_TRANSACTION, false, false);
    writeSqlFile(SAME_SAVEPOINTS, true, true);
    findServer();
  }
  ~Workspace() {
    if (!database.empty()) {
      auto maintenance = connectPostgres("postgres");
      maintenance->executeDirect(qorString(("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").c_str()), true);
    }
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }

  std::string file(const std::string& name) const { return folder + "/" + name; }
  bool hasServer() const { return !database.empty(); }

  std::unique_ptr<NAS::ConnectionPostgreSQL> connectPostgres(const std::string& name) const {
    return std::make_unique<NAS::ConnectionPostgreSQL>(true, qorString(host.c_str()), static_cast<uint16_t>(port),
                                                       qorString(name.c_str()), qorString(user.c_str()),
                                                       qorString(password.c_str()));
  }
  std::unique_ptr<NAS::ConnectionSQLite> openSQLite(const std::string& name) const {
    return std::make_unique<NAS::ConnectionSQLite>(true, qorString(win::WideFromUtf8(file(name)).c_str()));
  }

  std::string folder, host, user, password, database;
  int port = 0;

 private:
  // Plain INSERTs that both clients read: the layer's transactions, which end
  // before every statement whose number is a multiple of the commit interval
  // (so the first holds 199 statements, every later one 200), or one transaction.
  // With savepoints, every INSERT goes to the server as the PostgreSQL driver sends
  // it inside a transaction, for its rollback of a failed statement alone: behind a
  // savepoint that replaces the one before, in one query ("\;" joins them for psql).
  void writeSqlFile(const std::string& name, bool layerCommits, bool savepoints) const {
    std::ofstream sql(file(name), std::ios::binary);
    sql << "BEGIN;\n";
    char number[64];
    bool first = true;
    for (int i = 0; i < ROWS; ++i) {
      if (layerCommits && (i + 1) % NAS::ConnectionIF::commitInterval == 0) {
        sql << "COMMIT;\nBEGIN;\n";
        first = true;
      }
      if (savepoints) sql << (first ? "" : "RELEASE SAVEPOINT s \\; ") << "SAVEPOINT s \\; ";
      first = false;
      std::snprintf(number, sizeof number, "%.2f", rowValue(i));
      sql << "INSERT INTO bench_rows (k, name, x) VALUES (" << i << ", '" << win::Utf8FromWide(rowName(i)) << "', "
          << number << ");\n";
    }
    sql << "COMMIT;\n";
  }

  // The cluster's variables, a database of this run, and a password file that
  // only this user reads, so that the password reaches psql on no command line.
  void findServer() {
    const char* hostValue = std::getenv("QOR_PG_HOST");
    const char* portValue = std::getenv("QOR_PG_PORT");
    if (!hostValue || !portValue) return;
    host = hostValue;
    port = std::atoi(portValue);
    user = std::getenv("QOR_PG_USER") ? std::getenv("QOR_PG_USER") : "";
    password = std::getenv("QOR_PG_PASSWORD") ? std::getenv("QOR_PG_PASSWORD") : "";

    const std::string passFile = file("pgpass");
    int descriptor = ::open(passFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (descriptor < 0) return;
    // A pgpass line is host:port:database:user:password with ":" and "\" escaped.
    std::string line =
        host + ":" + std::to_string(port) + ":*:" + escapePassField(user) + ":" + escapePassField(password) + "\n";
    bool written = ::write(descriptor, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(descriptor);
    if (!written) return;
    setenv("PGPASSFILE", passFile.c_str(), 1);
    setenv("PGCLIENTENCODING", "UTF8", 1);

    const std::string name = "qorbench_" + std::to_string(getpid());
    auto maintenance = connectPostgres("postgres");
    if (maintenance->state != NAS::ConnectionIF::Open) return;
    if (maintenance->executeDirect(qorString(("CREATE DATABASE " + name).c_str()), true)) database = name;
  }

  static std::string escapePassField(const std::string& text) {
    std::string result;
    for (char c : text) {
      if (c == ':' || c == '\\') result += '\\';
      result += c;
    }
    return result;
  }
};

Workspace* workspace = nullptr;

// Runs a client with its output discarded and `input` (if any) as its standard
// input; the arguments go to it as they are, through no shell.
int runClient(const std::vector<std::string>& arguments, const std::string& input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!input.empty()) posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  int rc = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int countRows(NAS::ConnectionIF& connection, const qorString& condition) {
  if (!connection.allocStatement()) return -1;
  qorString sql = qorString(L"SELECT count(*) FROM ") + TABLE + condition;
  int count = -1;
  if (connection.execute(sql, true)) {
    NAS::DatabaseIntegerField value(&connection, 0, NAS::DatabaseIntegerField::resultColumn);
    if (connection.fetch()) count = value.asInt();
  }
  connection.freeStatement();
  return count;
}

// All rows are there, and the last one's text came through unchanged.
bool holdsAllRows(NAS::ConnectionIF& connection) {
  const std::wstring lastName = rowName(ROWS - 1);
  return countRows(connection, L"") == ROWS &&
         countRows(connection, qorString((L" WHERE name = '" + lastName + L"'").c_str())) == 1;
}

bool createTable(NAS::ConnectionIF& connection) {
  return connection.state == NAS::ConnectionIF::Open &&
         connection.executeDirect(L"DROP TABLE IF EXISTS bench_rows", true) &&
         connection.executeDirect(CREATE_TABLE, true);
}

// The rows as the layer's callers write them: one builder statement per row,
// executed directly inside the connection's transaction.
bool insertThroughBuilder(NAS::ConnectionIF& connection) {
  NAS::SqlStmntBuilder builder(&connection);
  if (!connection.startTransaction() || !connection.allocStatement()) return false;
  bool done = true;
  for (int i = 0; i < ROWS && done; ++i) {
    std::unique_ptr<NAS::SqlInsert> insert(builder.createInsert());
    insert->setTableName(TABLE);
    insert->setValue(L"k", new NAS::DatabaseIntegerField(&connection, i));
    insert->setValue(L"name", new NAS::DatabaseLongVarCharField(&connection, qorString(rowName(i).c_str())));
    insert->setValue(L"x", new NAS::DatabaseDoubleField(&connection, rowValue(i)));
    done = connection.execute(insert->toSql(), true);
  }
  connection.freeStatement();
  if (!done) {
    connection.rollback();
    return false;
  }
  return connection.commit();
}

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

bool runSqlite3(const char* sqlFile) {
  return runClient({"sqlite3", "-bail", workspace->file("rows.sqlite")}, workspace->file(sqlFile)) == 0;
}

std::unique_ptr<NAS::ConnectionIF> freshPostgres() { return workspace->connectPostgres(workspace->database); }

bool runPsql(const char* sqlFile) {
  const Workspace& w = *workspace;
  return runClient({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", w.host, "-p", std::to_string(w.port), "-U",
                    w.user, "-d", w.database, "-f", w.file(sqlFile)},
                   "") == 0;
}

void sqliteThroughBuilder(benchmark::State& state) { timeInserts(state, "SQLite", freshSQLite, insertThroughBuilder); }
void sqliteThroughClient(benchmark::State& state, const char* sqlFile) {
  timeInserts(state, "sqlite3", freshSQLite, [sqlFile](NAS::ConnectionIF&) { return runSqlite3(sqlFile); });
}

void postgresThroughBuilder(benchmark::State& state) {
  if (!workspace->hasServer()) return state.SkipWithError(NO_SERVER);
  timeInserts(state, "PostgreSQL", freshPostgres, insertThroughBuilder);
}
void postgresThroughClient(benchmark::State& state, const char* sqlFile) {
  if (!workspace->hasServer()) return state.SkipWithError(NO_SERVER);
  timeInserts(state, "psql", freshPostgres, [sqlFile](NAS::ConnectionIF&) { return runPsql(sqlFile); });
}

}  // namespace

int main(int argc, char** argv) {
  workspace = new Workspace;
  if (workspace->folder.empty()) {
    std::fprintf(stderr, "bench_nas_insert: no temporary folder\n");
    return 1;
  }
  benchmark::internal::Benchmark* runs[] = {
      benchmark::RegisterBenchmark("sqlite/nas", sqliteThroughBuilder),
      benchmark::RegisterBenchmark("sqlite/sqlite3_same_commits", sqliteThroughClient, SAME_COMMITS),
      benchmark::RegisterBenchmark("sqlite/sqlite3_one_transaction", sqliteThroughClient, ONE_TRANSACTION),
      benchmark::RegisterBenchmark("postgres/nas", postgresThroughBuilder),
      benchmark::RegisterBenchmark("postgres/psql_same_commits", postgresThroughClient, SAME_COMMITS),
      benchmark::RegisterBenchmark("postgres/psql_one_transaction", postgresThroughClient, ONE_TRANSACTION),
      benchmark::RegisterBenchmark("postgres/psql_same_savepoints", postgresThroughClient, SAME_SAVEPOINTS),
  };
  for (benchmark::internal::Benchmark* run : runs) run->Unit(benchmark::kMillisecond)->UseRealTime();
  int rc = benchsupport::runWithRatios(argc, argv, "Rows per second of the NAS layer against the client:", "nas");
  delete workspace;
  return rc;
}

// What the NAS benchmarks share to run the databases' own clients beside the
// system on the same statements: a temporary folder with an odbcinst.ini of its
// own (Debian's entry for the PostgreSQL driver logs every statement) and a
// password file for psql, a PostgreSQL database of the run, the clients
// sqlite3 and psql on SQL files, and SQL files with the commits of the
// connection's transactions.
//
// The server comes from the test cluster's variables (QOR_PG_HOST, QOR_PG_PORT,
// QOR_PG_USER, QOR_PG_PASSWORD), which scripts/bench-nas.sh sets; without them
// hasServer is false.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "platform/win/CodePage.h"

extern char** environ;

namespace benchsupport {

inline constexpr const char* noServer = "no PostgreSQL server: run scripts/bench-nas.sh or set the QOR_PG_* variables";

class ClientWorkspace {
 public:
  ClientWorkspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    folder = pattern;
    std::ofstream ini(file("odbcinst.ini"));
    ini << "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n\n[SQLite3]\nDriver=libsqlite3odbc.so\n";
    ini.close();
    setenv("ODBCSYSINI", folder.c_str(), 1);
    findServer();
  }
  ~ClientWorkspace() {
    if (!database.empty()) {
      auto maintenance = connectPostgres("postgres");
      maintenance->executeDirect(qorString(("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)").c_str()), true);
    }
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }
  ClientWorkspace(const ClientWorkspace&) = delete;
  ClientWorkspace& operator=(const ClientWorkspace&) = delete;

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

  // Runs a client with its output discarded and `input` (if any) as its
  // standard input; the arguments go to it as they are, through no shell.
  // With peakKilobytes, the client's peak resident memory goes there.
  static int runClient(const std::vector<std::string>& arguments, const std::string& input,
                       long* peakKilobytes = nullptr) {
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
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    if (peakKilobytes) *peakKilobytes = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  bool runSqlite3(const std::string& databaseFile, const std::string& sqlFile) const {
    return runClient({"sqlite3", "-bail", file(databaseFile)}, file(sqlFile)) == 0;
  }
  bool runPsql(const std::string& sqlFile) const {
    return runClient({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", host, "-p", std::to_string(port), "-U", user,
                      "-d", database, "-f", file(sqlFile)},
                     "") == 0;
  }

  std::string folder, host, user, password, database;
  int port = 0;

 private:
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

// The statements as one SQL file for the clients: in one transaction, or with
// the commits the connection makes when it runs them in transactions of
// `chunk` statements each (0: all in one), committing inside each before
// every statement whose number is a multiple of the commit interval.
inline void writeSqlFile(const std::string& path, const std::vector<std::string>& statements, bool connectionCommits,
                         std::size_t chunk = 0) {
  std::ofstream sql(path, std::ios::binary);
  sql << "BEGIN;\n";
  int inTransaction = 0;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    if (connectionCommits && chunk > 0 && i > 0 && i % chunk == 0) {
      sql << "COMMIT;\nBEGIN;\n";
      inTransaction = 0;
    }
    if (connectionCommits && ++inTransaction % NAS::ConnectionIF::commitInterval == 0) sql << "COMMIT;\nBEGIN;\n";
    sql << statements[i] << ";\n";
  }
  sql << "COMMIT;\n";
}

inline int countRows(NAS::ConnectionIF& connection, const std::wstring& table, const std::wstring& condition) {
  if (!connection.allocStatement()) return -1;
  const qorString sql = qorString((L"SELECT count(*) FROM " + table + condition).c_str());
  int count = -1;
  if (connection.execute(sql, true)) {
    NAS::DatabaseIntegerField value(&connection, 0, NAS::DatabaseIntegerField::resultColumn);
    if (connection.fetch()) count = value.asInt();
  }
  connection.freeStatement();
  return count;
}

}  // namespace benchsupport

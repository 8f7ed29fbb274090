// Real databases for the tests: SQLite files in a temporary folder and the
// throwaway PostgreSQL cluster that scripts/services/postgres.sh starts. A test
// that needs PostgreSQL fails when no server is announced.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/qorArray.h"
#include "nas/db/Connections.h"
#include "nas/db/NasMessages.h"
#include "platform/win/CodePage.h"
#include "support/TempFolder.h"

namespace qortest {

// The drivers as Debian registers them, without the PostgreSQL driver's
// communication log; the driver manager reads the file named by ODBCSYSINI.
inline void useOwnOdbcInstIni() {
  static TempFolder folder;
  static bool done = [] {
    std::ofstream ini(folder.file("odbcinst.ini"));
    ini << "[PostgreSQL ANSI]\nDescription=PostgreSQL ODBC driver (ANSI version)\nDriver=psqlodbca.so\n\n"
           "[PostgreSQL Unicode]\nDescription=PostgreSQL ODBC driver (Unicode version)\nDriver=psqlodbcw.so\n\n"
           "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n";
    ini.close();
    setenv("ODBCSYSINI", folder.path().c_str(), 1);
    return true;
  }();
  (void)done;
}

struct PostgresServer {
  std::string host, user, password;
  uint16_t port = 0;
};

// The cluster's settings; empty host when none was started.
inline PostgresServer postgresServer() {
  PostgresServer server;
  const char* port = std::getenv("QOR_PG_PORT");
  const char* host = std::getenv("QOR_PG_HOST");
  if (!port || !host) return server;
  server.host = host;
  server.port = static_cast<uint16_t>(std::atoi(port));
  server.user = std::getenv("QOR_PG_USER") ? std::getenv("QOR_PG_USER") : "";
  server.password = std::getenv("QOR_PG_PASSWORD") ? std::getenv("QOR_PG_PASSWORD") : "";
  return server;
}

// Collects what the layer reports while it lives.
class MessageLog {
 public:
  MessageLog() {
    NAS::setMessageListener([this](bool isTrace, const qorString& text) {
      (isTrace ? traces : messages).push_back(static_cast<const wchar_t*>(text));
    });
  }
  ~MessageLog() { NAS::setMessageListener(nullptr); }
  bool anyContains(const std::wstring& part) const {
    for (const auto& list : {messages, traces})
      for (const auto& text : list)
        if (text.find(part) != std::wstring::npos) return true;
    return false;
  }
  std::vector<std::wstring> messages;
  std::vector<std::wstring> traces;
};

// Array values for the array fields, from a list written in place.
inline qorArray<int> integers(std::initializer_list<int> list) {
  qorArray<int> result;
  for (int value : list) result.InsertAt(result.GetCount(), value);
  return result;
}

inline qorArray<qorString> textList(std::initializer_list<const wchar_t*> list) {
  qorArray<qorString> result;
  for (const wchar_t* text : list) result.InsertAt(result.GetCount(), text);
  return result;
}

// A fresh SQLite file per test.
class SQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override { useOwnOdbcInstIni(); }
  std::unique_ptr<NAS::ConnectionSQLite> openSQLite(const std::string& name = "test.sqlite") {
    return std::make_unique<NAS::ConnectionSQLite>(true, path(name));
  }
  // The file's path as the system's (wide) text; file names here are UTF-8.
  qorString path(const std::string& name) const { return qorString(win::WideFromUtf8(folder.file(name)).c_str()); }
  TempFolder folder;
};

// A fresh PostgreSQL database on the test cluster, dropped with the object.
class PostgresDatabase {
 public:
  PostgresDatabase() = default;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;
  ~PostgresDatabase() {
    if (name.empty()) return;
    auto maintenance = connect("postgres");
    maintenance->executeDirect(qorString(("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)").c_str()), true);
  }
  // Fails the test when no cluster was started.
  void create() {
    useOwnOdbcInstIni();
    server = postgresServer();
    ASSERT_FALSE(server.host.empty()) << "no PostgreSQL test server: run the tests through scripts/test.sh";
    static std::atomic<int> counter{0};
    const std::string database = "qortest_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    auto maintenance = connect("postgres");
    ASSERT_EQ(maintenance->state, NAS::ConnectionIF::Open);
    ASSERT_TRUE(maintenance->executeDirect(qorString(("CREATE DATABASE " + database).c_str()), true));
    name = database;
  }
  std::unique_ptr<NAS::ConnectionPostgreSQL> connect(const std::string& database) const {
    return std::make_unique<NAS::ConnectionPostgreSQL>(true, qorString(server.host.c_str()), server.port,
                                                       qorString(database.c_str()), qorString(server.user.c_str()),
                                                       qorString(server.password.c_str()));
  }

  // psql on the database through the cluster's socket: unaligned, tuples only,
  // "|" between fields, NULL as <NULL>, UTF-8 whatever the locale.
  std::string psqlCommand() const {
    const char* socket = std::getenv("QOR_PG_SOCKET_DIR");
    return "PGCLIENTENCODING=UTF8 psql -X -q -A -t -F '|' -P 'null=<NULL>' -v ON_ERROR_STOP=1 -h '" +
           std::string(socket ? socket : "") + "' -p " + std::to_string(server.port) + " -U '" + server.user +
           "' -d '" + name + "'";
  }

  PostgresServer server;
  std::string name;
};

// sqlite3 on the file with the same output form as psqlCommand.
inline std::string sqlite3Command(const std::string& file) {
  return "sqlite3 -batch -noheader -separator '|' -nullvalue '<NULL>' '" + file + "'";
}

// A fresh PostgreSQL database per test, dropped afterwards.
class PostgresTest : public ::testing::Test {
 protected:
  void SetUp() override {
    database.create();
    server = database.server;
    databaseName = database.name;
  }
  std::unique_ptr<NAS::ConnectionPostgreSQL> connect(const std::string& name) { return database.connect(name); }
  std::unique_ptr<NAS::ConnectionPostgreSQL> openPostgres() { return connect(databaseName); }

  PostgresDatabase database;
  PostgresServer server;
  std::string databaseName;
};

}  // namespace qortest

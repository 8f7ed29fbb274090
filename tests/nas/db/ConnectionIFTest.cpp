#include "nas/db/ConnectionIF.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "nas/db/BoundValues.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"

namespace {

using NAS::ConnectionIF;
using qortest::MessageLog;
using qortest::runProgram;
using qortest::sqlite3Command;

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

TEST(PercentEncode, KeepsUnreservedAndEncodesEveryOtherByte) {
  struct Case {
    const wchar_t* text;
    const wchar_t* encoded;
  } cases[] = {
      {L"", L""},
      {L"aZ09-._~", L"aZ09-._~"},
      {L"a b", L"a%20b"},
      {L"x;Uid=evil", L"x%3bUid%3devil"},
      {L"\t", L"%09"},
      {L"{}%", L"%7b%7d%25"},
      // UTF-8, the bytes the server compares the password with.
      {L"\u00e4", L"%c3%a4"},
      {L"\u20ac", L"%e2%82%ac"},
  };
  for (const Case& c : cases) EXPECT_EQ(wide(NAS::percentEncode(c.text)), c.encoded) << wide(c.text);
}

TEST(FindDriver, PrefersTheDriverWithBothWordsElseTheLastWithTheHint) {
  struct Case {
    std::vector<const wchar_t*> drivers;
    const wchar_t* hint;
    const wchar_t* variant;
    const wchar_t* chosen;
  } cases[] = {
      {{L"PostgreSQL ANSI", L"PostgreSQL Unicode", L"SQLite3"}, L"postgres", L"unicode", L"PostgreSQL Unicode"},
      {{L"PostgreSQL Unicode", L"PostgreSQL ANSI"}, L"postgres", L"unicode", L"PostgreSQL Unicode"},
      {{L"PostgreSQL ANSI", L"SQLite3"}, L"postgres", L"unicode", L"PostgreSQL ANSI"},
      {{L"PostgreSQL ANSI", L"PostgreSQL 35W"}, L"postgres", L"unicode", L"PostgreSQL 35W"},
      {{L"SQLite", L"SQLite3"}, L"sqlite3", L"", L"SQLite3"},
      {{L"SQLite"}, L"sqlite3", L"", L""},
      {{L"SQLite3"}, L"", L"", L""},
  };
  for (const Case& c : cases) {
    NAS::ConnectionSQLite connection;
    connection.drivers.RemoveAll();
    for (const wchar_t* driver : c.drivers) connection.drivers.InsertAt(connection.drivers.GetCount(), driver);
    connection.driverHint = c.hint;
    connection.driverVariant = c.variant;
    EXPECT_EQ(wide(connection.findDriver()), c.chosen) << wide(c.hint);
  }
}

TEST(PostgresConnectString, EncodesThePasswordAndEndsWithTheByteaKey) {
  qortest::useOwnOdbcInstIni();
  NAS::ConnectionPostgreSQL connection;
  connection.server = L"db.example";
  connection.port = 5433;
  connection.database = L"alkis";
  connection.user = L"nas";
  connection.password = NAS::percentEncode(L"a b;Uid=root");
  EXPECT_EQ(wide(connection.buildConnectString()),
            L"Driver={PostgreSQL Unicode};Server=db.example;Port=5433;Database=alkis;Uid=nas;"
            L"Pwd=a%20b%3bUid%3droot;ByteaAsLongVarBinary=1");
}

// The drivers take server, database and user literally, braces included, so a
// value that could add a key is refused before anything is sent.
TEST(PostgresConnectString, RefusesValuesThatCouldAddKeys) {
  qortest::useOwnOdbcInstIni();
  const wchar_t* values[] = {L"db;Driver={SQLite3}", L"{db}", L"db}"};
  for (const wchar_t* value : values) {
    MessageLog log;
    NAS::ConnectionPostgreSQL connection(true, value, 5432, L"alkis", L"nas", L"secret");
    EXPECT_EQ(connection.state, ConnectionIF::ConnectFailed);
    EXPECT_EQ(log.messages.size(), 1u);
    EXPECT_FALSE(log.anyContains(L"secret"));
  }
}

class SQLiteConnection : public qortest::SQLiteTest {};

TEST_F(SQLiteConnection, AddsNewOnlyForAFileThatIsMissingAtAnOpen) {
  NAS::ConnectionSQLite connection;
  connection.database = path("new.sqlite");
  EXPECT_EQ(wide(connection.buildConnectString()), L"Driver={SQLite3};Database=" +
                                                       std::wstring(connection.database.GetWide()) +
                                                       L";NoTXN=0;NoWCHAR=1;LongNames=1;OEMCP=1;Version=3;");
  ASSERT_EQ(connection.open(true), ConnectionIF::Open);
  EXPECT_TRUE(connection.newDatabaseFile);
  connection.close();
  // The file exists now; the flag that the first open set stays.
  ASSERT_EQ(connection.open(true), ConnectionIF::Open);
  EXPECT_TRUE(wide(connection.buildConnectString()).ends_with(L"Version=3;New=True;"));

  NAS::ConnectionSQLite existing(true, connection.database);
  EXPECT_EQ(existing.state, ConnectionIF::Open);
  EXPECT_FALSE(existing.newDatabaseFile);
}

TEST_F(SQLiteConnection, EndsInNoDriverWithoutAMatchingDriver) {
  MessageLog log;
  NAS::ConnectionSQLite connection;
  connection.driverHint = L"no such driver";
  connection.database = path("x.sqlite");
  EXPECT_EQ(connection.open(true), ConnectionIF::NoDriver);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0], L"NAS::ConnectionIF::open: Kein passender Treiber verfügbar!\n");
}

TEST_F(SQLiteConnection, RunsStatementsAndReportsFailuresButNotMissingTables) {
  auto connection = openSQLite();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  MessageLog log;
  EXPECT_TRUE(connection->execute(L"", true));
  EXPECT_TRUE(connection->statementStack.empty());
  EXPECT_TRUE(connection->execute(L"  CREATE TABLE t (a INTEGER)  ", true));
  EXPECT_EQ(connection->statementStack.size(), 1u);  // execute on an empty stack keeps its statement
  EXPECT_TRUE(connection->execute(L"INSERT INTO t VALUES (1);", true));
  EXPECT_FALSE(connection->execute(L"SELECT * FROM missing", true));
  EXPECT_TRUE(log.messages.empty());
  EXPECT_FALSE(connection->execute(L"SELEKT 1", true));
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_TRUE(
      log.messages[0].starts_with(L"ERR: Durch das Statement\n<SELEKT 1;>\nwurden keine Datensätze bearbeitet.: "));
  EXPECT_FALSE(connection->execute(L"SELEKT 1", false));
  EXPECT_EQ(log.messages.size(), 1u);
  connection->close();
  EXPECT_TRUE(connection->statementStack.empty());
  EXPECT_EQ(connection->state, ConnectionIF::Closed);
}

// A damaged file is said once in one sentence that names it; what the
// driver said of each statement goes to the trace.
TEST_F(SQLiteConnection, ADamagedFileIsSaidOnceWithTheDriversTextInTheTrace) {
  struct Case {
    const char* name;
    std::size_t at;  // where garbage overwrites the file
  } cases[] = {{"pages.sqlite", 4096}, {"header.sqlite", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = folder.file(c.name);
    std::string script = "CREATE TABLE t (a TEXT);\n";
    for (int i = 0; i < 400; ++i) script += "INSERT INTO t VALUES ('" + std::string(100, 'x') + "');\n";
    ASSERT_EQ(runProgram(sqlite3Command(file), script).exitCode, 0);
    {
      std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
      damage.seekp(static_cast<std::streamoff>(c.at));
      const std::string garbage(8192, '\x5a');
      damage.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    MessageLog log;
    auto connection = openSQLite(c.name);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(connection->execute(L"SELECT COUNT(*) FROM t", true));
    EXPECT_EQ(log.messages, std::vector<std::wstring>{L"Die Datenbank " + std::wstring(path(c.name).GetWide()) +
                                                      L" ist beschädigt."});
    ASSERT_EQ(log.traces.size(), 3u);
    EXPECT_TRUE(log.traces[0].find(L"malformed") != std::wstring::npos ||
                log.traces[0].find(L"not a database") != std::wstring::npos)
        << win::Utf8FromWide(log.traces[0]);
    connection->close();
  }
}

TEST_F(SQLiteConnection, WithoutOpenStatementFetchFailsAndNothingIsPending) {
  auto connection = openSQLite();
  EXPECT_FALSE(connection->fetch());
  EXPECT_FALSE(connection->fetchAll(nullptr));
  EXPECT_EQ(wide(connection->getLastError()), L"");
}

TEST_F(SQLiteConnection, TransactionCallsInTheWrongStateOnlyTrace) {
  auto connection = openSQLite();
  MessageLog log;
  EXPECT_TRUE(connection->commit());
  EXPECT_TRUE(connection->rollback());
  EXPECT_TRUE(connection->startTransaction());
  EXPECT_TRUE(connection->startTransaction());
  EXPECT_TRUE(connection->commit());
  EXPECT_EQ(log.traces, (std::vector<std::wstring>{L"SQL Commit ohne laufende Transaction",
                                                   L"SQL Rollback ohne laufende Transaction",
                                                   L"SQL StartTransaction in einer laufenden Transaction"}));
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(SQLiteConnection, EscapesOnlyTheApostropheOnceOpen) {
  NAS::ConnectionSQLite closed;
  EXPECT_EQ(wide(closed.escapeString(L"it's")), L"");
  auto connection = openSQLite();
  EXPECT_EQ(wide(connection->escapeString(L"it's \"x\"")), L"it''s \"x\"");
}

TEST_F(SQLiteConnection, GetTypeInfoOfARejectedTypeLeavesTheStackAsItWas) {
  auto connection = openSQLite();
  qorString name;
  EXPECT_FALSE(connection->getTypeInfo(0, name));
  EXPECT_FALSE(connection->getTypeInfo(12345, name));
  EXPECT_TRUE(connection->statementStack.empty());
  EXPECT_TRUE(connection->getTypeInfo(SQL_INTEGER, name));
  EXPECT_FALSE(name.IsEmpty());
  EXPECT_TRUE(connection->statementStack.empty());
  EXPECT_FALSE(connection->hasGis());
}

// 450 inserts inside a transaction, the one at 420 a duplicate key. The series
// commits where single statements would (before the 200th and 400th counted
// statement), stops at the duplicate and reports it by its text, and has run
// every statement before it: the rollback keeps the two committed windows.
// bound: the inserts bind their keys (SQLite joins such rows in statements of
// several, and runs a joined statement that fails row by row).
void expectSeriesRunsLikeSingleStatements(ConnectionIF& connection, bool bound = false) {
  ASSERT_TRUE(connection.executeDirect(L"CREATE TABLE series (k INTEGER PRIMARY KEY)", true));
  qorArray<qorString> statements;
  std::vector<NAS::BoundValues> values;
  for (int i = 0; i < 450; ++i) {
    const int key = i == 420 ? 7 : i;
    if (bound) {
      statements.InsertAt(statements.GetCount(), qorString(L"INSERT INTO \"series\" (\"k\") VALUES (?)"));
      values.emplace_back().integer(key);
    } else {
      statements.InsertAt(statements.GetCount(), qorString((L"INSERT INTO series VALUES (" + std::to_wstring(key) + L")").c_str()));
    }
  }
  statements.InsertAt(10, qorString());  // an empty text is no statement and counts for nothing
  if (bound) values.insert(values.begin() + 10, NAS::BoundValues());
  ASSERT_TRUE(connection.startTransaction());
  MessageLog log;
  EXPECT_EQ(connection.executeSeries(statements, 0, statements.GetCount(), true, bound ? &values : nullptr), 421);
  const wchar_t* reported = bound ? L"<INSERT INTO \"series\" (\"k\") VALUES (7);>" : L"<INSERT INTO series VALUES (7);>";
  EXPECT_TRUE(log.anyContains(reported)) << (log.messages.empty() ? L"" : log.messages[0]);
  EXPECT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(connection.getMetaData()->rowCount(L"series", L"", L""), 420);
  EXPECT_TRUE(connection.statementStack.empty());
  ASSERT_TRUE(connection.rollback());
  EXPECT_EQ(connection.getMetaData()->rowCount(L"series", L"", L""), 399);

  // A series without failure runs to its end; the part after `from` only.
  ASSERT_TRUE(connection.startTransaction());
  qorArray<qorString> more;
  for (int i = 1000; i < 1450; ++i)
    more.InsertAt(more.GetCount(), qorString((L"INSERT INTO series VALUES (" + std::to_wstring(i) + L")").c_str()));
  EXPECT_EQ(connection.executeSeries(more, 50, more.GetCount(), true), more.GetCount());
  EXPECT_TRUE(connection.commit());
  EXPECT_EQ(connection.getMetaData()->rowCount(L"series", L"", L""), 399 + 400);
}

TEST_F(SQLiteConnection, ASeriesRunsLikeSingleStatements) {
  auto connection = openSQLite();
  expectSeriesRunsLikeSingleStatements(*connection);
}

TEST_F(SQLiteConnection, ABoundSeriesRunsLikeSingleStatements) {
  auto connection = openSQLite();
  expectSeriesRunsLikeSingleStatements(*connection, true);
}

TEST_F(SQLiteConnection, ExecuteInTransactionRollsBackAtTheFirstFailure) {
  auto connection = openSQLite();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (a INTEGER)", true));
  qorArray<qorString> statements;
  for (const wchar_t* sql : {L"INSERT INTO t VALUES (1)", L"INSERT INTO t VALUES (2)",
                             L"INSERT INTO nowhere VALUES (3)", L"INSERT INTO t VALUES (4)"})
    statements.InsertAt(statements.GetCount(), sql);
  EXPECT_FALSE(connection->executeInTransaction(L"label", statements));
  EXPECT_FALSE(connection->inTransaction);
  EXPECT_EQ(connection->getMetaData()->rowCount(L"t", L"", L""), 0);

  qorArray<qorString> good;
  good.InsertAt(0, qorString(L"INSERT INTO t VALUES (5)"));
  ASSERT_TRUE(connection->startTransaction());
  EXPECT_TRUE(connection->executeInTransaction(L"", good));
  MessageLog log;
  EXPECT_TRUE(connection->commit());
  EXPECT_EQ(log.traces, std::vector<std::wstring>{L"SQL Commit ohne laufende Transaction"});
  EXPECT_EQ(connection->getMetaData()->rowCount(L"t", L"", L""), 1);
}

// Inside a step the transactions keep and undo what they did alone (the
// periodic windows, the rollback at a failure, the traces of calls in the wrong
// state), but the file sees nothing before endStep commits the step.
TEST_F(SQLiteConnection, AStepKeepsWhatItsTransactionsKeptAndCommitsAtItsEnd) {
  auto connection = openSQLite();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (a INTEGER)", true));
  connection->beginStep();
  expectSeriesRunsLikeSingleStatements(*connection);
  qorArray<qorString> failing;
  for (const wchar_t* sql : {L"INSERT INTO t VALUES (1)", L"INSERT INTO nowhere VALUES (2)"})
    failing.InsertAt(failing.GetCount(), sql);
  EXPECT_FALSE(connection->executeInTransaction(L"label", failing));
  EXPECT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES (3)", true));
  {
    MessageLog log;
    EXPECT_TRUE(connection->commit());
    EXPECT_TRUE(connection->startTransaction());
    EXPECT_TRUE(connection->startTransaction());
    EXPECT_TRUE(connection->rollback());
    EXPECT_EQ(log.traces, (std::vector<std::wstring>{L"SQL Commit ohne laufende Transaction",
                                                     L"SQL StartTransaction in einer laufenden Transaction"}));
  }
  {
    auto reader = openSQLite();
    EXPECT_FALSE(reader->tableExists(L"series"));
  }
  EXPECT_TRUE(connection->endStep());
  EXPECT_FALSE(connection->inStep);
  auto reader = openSQLite();
  EXPECT_EQ(reader->getMetaData()->rowCount(L"series", L"", L""), 399 + 400);
  EXPECT_EQ(reader->getMetaData()->rowCount(L"t", L"", L""), 1);
}

// A transaction still open at the step's end goes on as the caller's own.
TEST_F(SQLiteConnection, AStepEndingInsideATransactionLeavesItOpen) {
  auto connection = openSQLite();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (a INTEGER)", true));
  connection->beginStep();
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES (1)", true));
  ASSERT_TRUE(connection->startTransaction());
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES (2)", true));
  EXPECT_TRUE(connection->endStep());
  EXPECT_TRUE(connection->inTransaction);
  ASSERT_TRUE(connection->rollback());
  EXPECT_EQ(connection->getMetaData()->rowCount(L"t", L"", L""), 0);
}

// Umlauts and the euro sign reach the SQLite driver, which takes ANSI calls,
// and come back unchanged; also in the path of the database file.
TEST_F(SQLiteConnection, UmlautsAndTheEuroSignRoundTrip) {
  auto connection = openSQLite("Grundstücke_€.sqlite");
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  EXPECT_TRUE(std::filesystem::exists(folder.file("Grundstücke_€.sqlite")));
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (a TEXT)", true));
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES ('Müller Straße 5 € ÄÖÜ')", true));
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT a, length(a) FROM t", true));
  NAS::DatabaseLongVarCharField text(connection.get(), 0, 100);
  NAS::DatabaseIntegerField length(connection.get(), 1, NAS::DatabaseIntegerField::resultColumn);
  ASSERT_TRUE(connection->fetch());
  EXPECT_EQ(wide(text.asString()), L"Müller Straße 5 € ÄÖÜ");
  EXPECT_EQ(length.asInt(), 21);  // stored as UTF-8 characters, not as bytes of another code page
  connection->freeStatement();
}

class PostgresConnection : public qortest::PostgresTest {};

// The PostgreSQL driver takes the statements between two commits in one call.
TEST_F(PostgresConnection, ASeriesRunsLikeSingleStatements) {
  auto connection = openPostgres();
  expectSeriesRunsLikeSingleStatements(*connection);
}

TEST_F(PostgresConnection, OpensWithAPasswordFullOfSeparators) {
  auto connection = openPostgres();
  EXPECT_EQ(connection->state, ConnectionIF::Open);
  EXPECT_TRUE(connection->hasGis());
  EXPECT_TRUE(connection->hasGis());
  EXPECT_EQ(wide(connection->escapeString(L"it's")), L"it's");
  // The test cluster's password holds "%", ";", blanks and braces.
  std::unique_ptr<ConnectionIF> clone(NAS::cloneConnection(connection.get()));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->state, ConnectionIF::Open);
}

TEST_F(PostgresConnection, TellsAMissingDatabaseFromAFailedLogin) {
  MessageLog log;
  auto missing = connect("qortest_no_such_database");
  EXPECT_EQ(missing->state, ConnectionIF::DatabaseMissing);
  NAS::ConnectionPostgreSQL wrongPassword(true, server.host.c_str(), server.port, databaseName.c_str(),
                                          server.user.c_str(), L"not the password");
  EXPECT_EQ(wrongPassword.state, ConnectionIF::ConnectFailed);
  EXPECT_FALSE(log.messages.empty());
  for (const wchar_t* secret : {L"not the password", L"not%20the%20password"}) EXPECT_FALSE(log.anyContains(secret));
  EXPECT_FALSE(log.anyContains(std::wstring(qorString(server.password.c_str()).GetWide())));
}

TEST_F(PostgresConnection, LogsInWithAPasswordWithUmlauts) {
  auto connection = openPostgres();
  ASSERT_TRUE(connection->executeDirect(
      L"CREATE ROLE umlaut_" + qorString(std::to_string(getpid()).c_str()) + L" LOGIN PASSWORD $$pässwört€$$", true));
  NAS::ConnectionPostgreSQL login(true, server.host.c_str(), server.port, databaseName.c_str(),
                                  (L"umlaut_" + std::to_wstring(getpid())).c_str(), L"pässwört€");
  EXPECT_EQ(login.state, ConnectionIF::Open);
  login.close();
  connection->executeDirect(L"DROP ROLE umlaut_" + qorString(std::to_string(getpid()).c_str()), true);
}

// The 200th statement of a transaction first commits the 199 before it.
TEST_F(PostgresConnection, CommitsEvery200StatementsInsideATransaction) {
  auto connection = openPostgres();
  auto observer = openPostgres();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (a INTEGER)", true));
  ASSERT_TRUE(connection->startTransaction());
  ASSERT_TRUE(connection->allocStatement());
  auto insert = [&](int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(connection->execute(L"INSERT INTO t VALUES (1)", true));
  };
  insert(199);
  EXPECT_EQ(observer->getMetaData()->rowCount(L"t", L"", L""), 0);
  insert(1);
  EXPECT_EQ(observer->getMetaData()->rowCount(L"t", L"", L""), 199);
  insert(200);
  EXPECT_EQ(observer->getMetaData()->rowCount(L"t", L"", L""), 399);
  EXPECT_TRUE(connection->rollback());
  connection->freeStatement();
  EXPECT_EQ(observer->getMetaData()->rowCount(L"t", L"", L""), 399);
}

// A series reaches the server as one joined text: each statement's characters
// arrive as they were written, those beyond the BMP (two UTF-16 units each)
// among them, in statements of more than one run.
TEST_F(PostgresConnection, ASeriesCarriesEveryCharacter) {
  auto connection = openPostgres();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (k INTEGER, a TEXT)", true));
  const std::vector<std::wstring> texts = {L"Müller € ÄÖÜ", L"\U0001D11E Schlüssel", L"ß\U0001F600x"};
  qorArray<qorString> statements;
  for (int i = 0; i < 450; ++i) {
    const std::wstring sql =
        L"INSERT INTO t VALUES (" + std::to_wstring(i) + L", $$" + texts[i % texts.size()] + L"$$)";
    statements.InsertAt(statements.GetCount(), qorString(sql.c_str()));
  }
  ASSERT_TRUE(connection->executeInTransaction(L"", statements));
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT length(a), octet_length(a) FROM t ORDER BY k", true));
  NAS::DatabaseIntegerField length(connection.get(), 0, NAS::DatabaseIntegerField::resultColumn);
  NAS::DatabaseIntegerField bytes(connection.get(), 1, NAS::DatabaseIntegerField::resultColumn);
  // As the server counts them: code points, and the bytes of their UTF-8.
  const int lengths[] = {12, 11, 3};
  const int utf8Bytes[] = {18, 15, 7};
  int rows = 0;
  for (; connection->fetch(); ++rows) {
    EXPECT_EQ(length.asInt(), lengths[rows % texts.size()]) << rows;
    EXPECT_EQ(bytes.asInt(), utf8Bytes[rows % texts.size()]) << rows;
  }
  EXPECT_EQ(rows, 450);
  connection->freeStatement();
}

TEST_F(PostgresConnection, UmlautsAndTheEuroSignRoundTrip) {
  auto connection = openPostgres();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (a TEXT)", true));
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES ($$Müller Straße 5 € ÄÖÜ$$)", true));
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT a, length(a) FROM t", true));
  NAS::DatabaseLongVarCharField text(connection.get(), 0, 100);
  NAS::DatabaseIntegerField length(connection.get(), 1, NAS::DatabaseIntegerField::resultColumn);
  ASSERT_TRUE(connection->fetch());
  EXPECT_EQ(wide(text.asString()), L"Müller Straße 5 € ÄÖÜ");
  EXPECT_EQ(length.asInt(), 21);
  connection->freeStatement();
}

}  // namespace

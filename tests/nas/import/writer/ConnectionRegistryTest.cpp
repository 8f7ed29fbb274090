#include "nas/db/ConnectionRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "nas/db/DatabaseFixture.h"
#include "nas/import/Registration.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseMetaData.h"

namespace {

using namespace NAS;

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

TEST(TransliterateUmlauts, WritesTheSevenLettersOut) {
  struct Case {
    const wchar_t* text;
    const wchar_t* result;
  } cases[] = {{L"Grünstraße ", L"Gruenstrasze"}, {L"ÄÖÜäöü", L"AeOeUeaeoeue"}, {L"  plain  ", L"plain"}, {L"", L""}};
  for (const Case& c : cases) EXPECT_EQ(wide(transliterateUmlauts(c.text)), c.result);
}

// The writers that own handed-out connections come from the import, which
// registers them at kernel start-up.
class Registry : public qortest::SQLiteTest {
  void SetUp() override {
    SQLiteTest::SetUp();
    _RegisterNasImport();
  }
};

TEST_F(Registry, HandsOutAndReleasesConnections) {
  EXPECT_EQ(connectDatabase(nullptr, false, true, L"Oracle", L"", 0, path("x.sqlite"), L"", L""), nullptr);
  ConnectionIF* connection = connectDatabase(nullptr, true, true, L"sqlite", L"", 0, path("x.sqlite"), L"", L"");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->state, ConnectionIF::Open);
  ConnectionIF* copy = connection;
  releaseConnection(connection);
  EXPECT_EQ(connection, nullptr);
  releaseConnection(connection);
  // A connection the registry did not hand out stays with its owner.
  ConnectionSQLite own(true, path("y.sqlite"));
  ConnectionIF* ownPointer = &own;
  releaseConnection(ownPointer);
  EXPECT_EQ(ownPointer, &own);
  (void)copy;
}

TEST_F(Registry, DropsAllTables) {
  ConnectionIF* connection = connectDatabase(nullptr, true, true, L"SQLite", L"", 0, path("x.sqlite"), L"", L"");
  ASSERT_NE(connection, nullptr);
  EXPECT_TRUE(dropAllTables(connection));
  for (const wchar_t* sql :
       {L"CREATE TABLE a (x INTEGER)", L"CREATE TABLE b (x INTEGER)", L"CREATE VIEW v AS SELECT * FROM a"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  EXPECT_TRUE(dropAllTables(connection));
  EXPECT_EQ(connection->getMetaData()->getTables(L"", L"", L"%", qorArray<qorString>()).GetCount(), 0);
  releaseConnection(connection);
  EXPECT_FALSE(dropAllTables(nullptr));
}

class PostgresRegistry : public qortest::PostgresTest {
  void SetUp() override {
    PostgresTest::SetUp();
    _RegisterNasImport();
  }
};

TEST_F(PostgresRegistry, TestsCreatesAndEmptiesDatabases) {
  qorString user(server.user.c_str()), password(server.password.c_str()), host(server.host.c_str());
  ConnectionIF* maintenance = connectServer(nullptr, true, L"postgresql-gis", host, server.port, user, password);
  ASSERT_NE(maintenance, nullptr);
  EXPECT_EQ(wide(maintenance->database), L"postgres");
  EXPECT_TRUE(maintenance->databaseExists(databaseName.c_str()));
  EXPECT_FALSE(maintenance->databaseExists(L"template1"));
  EXPECT_FALSE(maintenance->databaseExists(L"no such database"));

  // A point and a quote are part of the name.
  std::wstring odd = L"qortest_" + std::to_wstring(getpid()) + L".a\"b";
  EXPECT_TRUE(createDatabase(maintenance, odd.c_str()));
  EXPECT_TRUE(maintenance->databaseExists(odd.c_str()));
  EXPECT_TRUE(maintenance->executeDirect(qorString(L"DROP DATABASE \"") + qorString(L"qortest_") +
                                             qorString(std::to_wstring(getpid()).c_str()) + L".a\"\"b\"",
                                         true));
  releaseConnection(maintenance);

  ConnectionIF* database =
      connectDatabase(nullptr, true, false, L"PostgreSQL", host, server.port, databaseName.c_str(), user, password);
  ASSERT_NE(database, nullptr);
  ASSERT_TRUE(database->hasGis());
  for (const wchar_t* sql : {L"CREATE TABLE ax_a (x INTEGER)", L"CREATE TABLE ax_b (x INTEGER)",
                             L"CREATE VIEW ax_v AS SELECT * FROM ax_a", L"CREATE TABLE \"Foreign\" (x INTEGER)"})
    ASSERT_TRUE(database->executeDirect(sql, true));
  // The view holds on to ax_a: that drop fails, the others still run.
  EXPECT_FALSE(dropAllTables(database));
  TTableList left = database->getMetaData()->getTables(L"", L"", L"%", qorArray<qorString>());
  std::vector<std::wstring> names;
  for (int i = 0; i < left.GetCount(); ++i) names.push_back(wide(left[i].tableName));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{L"Foreign", L"ax_a", L"ax_v"}));
  EXPECT_TRUE(dynamic_cast<ConnectionPostgreSQL*>(database)->extensionExists(L"postgis"));
  EXPECT_TRUE(database->executeDirect(L"SELECT COUNT(*) FROM spatial_ref_sys", true));
  releaseConnection(database);
}

}  // namespace

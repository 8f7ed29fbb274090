#include <gtest/gtest.h>

#include <memory>

#include "DatabaseFixture.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"

namespace {

using namespace NAS;

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

class ColumnRemoval : public qortest::SQLiteTest {
 protected:
  std::vector<std::wstring> columns(const wchar_t* table) {
    std::vector<std::wstring> names;
    TColumnList list = connection->getMetaData()->getColumns(L"", L"", table, L"%");
    for (int i = 0; i < list.GetCount(); ++i) names.push_back(wide(list[i].columnName));
    return names;
  }
  // The catalogue's SQL of the table and of its indexes, in name order.
  std::vector<std::wstring> schema(const wchar_t* table) {
    std::vector<std::wstring> texts;
    connection->allocStatement();
    connection->execute(
        qorString(L"SELECT sql FROM sqlite_master WHERE tbl_name = '") + table + L"' AND sql IS NOT NULL ORDER BY name",
        true);
    DatabaseLongVarCharField sql(connection.get(), 0, 1024);
    while (connection->fetch()) texts.push_back(wide(sql.asString()));
    connection->freeStatement();
    return texts;
  }
  void drop(const wchar_t* table, const wchar_t* column) {
    SqlStmntBuilder builder(connection.get());
    std::unique_ptr<SqlAlterTable> alter(builder.createAlterTable());
    alter->setTable(table);
    alter->dropColumn(column);
    EXPECT_EQ(wide(alter->toSql()), L"");
    dropFailed = static_cast<SQLiteAlterTable*>(alter.get())->dropFailed;
  }
  bool dropFailed = false;
  std::unique_ptr<ConnectionSQLite> connection = openSQLite();
};

// SQLite's own drop: the table's text loses the column and keeps the rest as written.
TEST_F(ColumnRemoval, DropsWithSQLitesOwnStatement) {
  for (const wchar_t* sql :
       {L"CREATE TABLE t (a TEXT NOT NULL PRIMARY KEY, b INTEGER, c REAL, d TEXT)", L"CREATE INDEX t_c ON t (c)",
        L"INSERT INTO t VALUES ('x', 1, 1.5, 'p')", L"INSERT INTO t VALUES ('y', 2, 2.5, 'q')"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  qortest::MessageLog log;
  SqlStmntBuilder builder(connection.get());
  std::unique_ptr<SqlAlterTable> alter(builder.createAlterTable());
  alter->setTable(L"t");
  alter->dropColumn(L"B");
  alter->dropColumn(L"d");
  EXPECT_EQ(wide(alter->toSql()), L"");
  EXPECT_FALSE(static_cast<SQLiteAlterTable*>(alter.get())->dropFailed);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(columns(L"t"), (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(schema(L"t"), (std::vector<std::wstring>{L"CREATE TABLE t (a TEXT NOT NULL PRIMARY KEY, c REAL)",
                                                     L"CREATE INDEX t_c ON t (c)"}));
  EXPECT_EQ(connection->getMetaData()->rowCount(L"t", L"c", L"2.5"), 1);
}

// A column SQLite refuses to drop (here a unique one) goes by the rebuild.
TEST_F(ColumnRemoval, RebuildsTheTableWithRowsKeyAndIndexes) {
  for (const wchar_t* sql :
       {L"CREATE TABLE t (a TEXT NOT NULL PRIMARY KEY, b INTEGER UNIQUE, c REAL)", L"CREATE INDEX t_c ON t (c)",
        L"INSERT INTO t VALUES ('x', 1, 1.5)", L"INSERT INTO t VALUES ('y', 2, 2.5)"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  drop(L"t", L"B");
  EXPECT_EQ(columns(L"t"), (std::vector<std::wstring>{L"a", L"c"}));
  EXPECT_EQ(schema(L"t"),
            (std::vector<std::wstring>{L"CREATE TABLE \"t\" (\"a\" TEXT NOT NULL PRIMARY KEY, \"c\" REAL)",
                                       L"CREATE INDEX t_c ON t (c)"}));
  EXPECT_EQ(connection->getMetaData()->rowCount(L"t", L"", L""), 2);
  EXPECT_FALSE(connection->tableExists(L"tmp_t"));
  // A column that is not there: the table is copied as it is.
  drop(L"t", L"nosuch");
  EXPECT_EQ(columns(L"t"), (std::vector<std::wstring>{L"a", L"c"}));
}

TEST_F(ColumnRemoval, KeepsACompositeKey) {
  ASSERT_TRUE(connection->executeDirect(
      L"CREATE TABLE t (a TEXT NOT NULL, b INTEGER UNIQUE, c REAL NOT NULL, PRIMARY KEY (a, c))", true));
  drop(L"t", L"b");
  EXPECT_EQ(schema(L"t"), (std::vector<std::wstring>{L"CREATE TABLE \"t\" (\"a\" TEXT NOT NULL, \"c\" REAL NOT NULL, "
                                                     L"CONSTRAINT \"t_pk\" PRIMARY KEY (\"a\",\"c\"))"}));
}

// A step that fails undoes the whole rebuild: the table keeps its column,
// rows and index, and the original is never dropped.
TEST_F(ColumnRemoval, AFailedStepLeavesTheTableAsItWas) {
  for (const wchar_t* sql :
       {L"CREATE TABLE t (a TEXT, b INTEGER)", L"CREATE INDEX t_b ON t (b)", L"INSERT INTO t VALUES ('x', 1)"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  std::vector<std::wstring> before = schema(L"t");
  qortest::MessageLog log;
  drop(L"t", L"b");  // the index names the dropped column: re-creating it fails
  EXPECT_TRUE(dropFailed);
  EXPECT_FALSE(log.messages.empty());
  EXPECT_EQ(schema(L"t"), before);
  EXPECT_EQ(columns(L"t"), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(connection->getMetaData()->rowCount(L"t", L"", L""), 1);
  EXPECT_FALSE(connection->tableExists(L"tmp_t"));
}

// Inside a transaction the connection commits every few statements; that
// commit never falls inside the rebuild, wherever the count stands when it
// starts, and the transaction's own statements stay.
TEST_F(ColumnRemoval, APeriodicCommitNeverEndsTheRebuild) {
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE u (n INTEGER)", true));
  for (int before = ConnectionIF::commitInterval - 12; before < ConnectionIF::commitInterval; ++before) {
    for (const wchar_t* sql : {L"DROP TABLE IF EXISTS t", L"DELETE FROM u", L"CREATE TABLE t (a TEXT, b INTEGER)",
                               L"CREATE INDEX t_b ON t (b)", L"INSERT INTO t VALUES ('x', 1)"})
      ASSERT_TRUE(connection->executeDirect(sql, true));
    std::vector<std::wstring> original = schema(L"t");
    ASSERT_TRUE(connection->startTransaction());
    for (int i = 0; i < before; ++i) ASSERT_TRUE(connection->executeDirect(L"INSERT INTO u VALUES (1)", true));
    qortest::MessageLog log;
    drop(L"t", L"b");  // fails at its last step, re-creating the index
    EXPECT_FALSE(log.messages.empty());
    ASSERT_TRUE(connection->commit());
    EXPECT_EQ(schema(L"t"), original) << before;
    EXPECT_EQ(columns(L"t"), (std::vector<std::wstring>{L"a", L"b"})) << before;
    EXPECT_EQ(connection->getMetaData()->rowCount(L"t", L"", L""), 1) << before;
    EXPECT_FALSE(connection->tableExists(L"tmp_t")) << before;
    EXPECT_EQ(connection->getMetaData()->rowCount(L"u", L"", L""), before) << before;
  }
}

TEST_F(ColumnRemoval, TakesTableNamesWithQuotes) {
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE \"o'k\" (a TEXT, b INTEGER)", true));
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO \"o'k\" VALUES ('x', 1)", true));
  drop(L"o'k", L"b");
  EXPECT_EQ(columns(L"o'k"), std::vector<std::wstring>{L"a"});
  EXPECT_EQ(connection->getMetaData()->rowCount(L"o'k", L"", L""), 1);
}

}  // namespace

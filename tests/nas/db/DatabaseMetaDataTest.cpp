#include "nas/db/DatabaseMetaData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "DatabaseFixture.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"

namespace {

using namespace NAS;

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

std::vector<std::wstring> tableNames(const TTableList& tables) {
  std::vector<std::wstring> names;
  for (int i = 0; i < tables.GetCount(); ++i) names.push_back(wide(tables[i].tableName));
  std::sort(names.begin(), names.end());
  return names;
}

qorArray<qorString> list(std::initializer_list<const wchar_t*> texts) {
  qorArray<qorString> result;
  for (const wchar_t* text : texts) result.InsertAt(result.GetCount(), text);
  return result;
}

TEST(MatchesLikePattern, KnowsLeadingAndTrailingPercentOnly) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* name;
    bool matches;
  } cases[] = {
      {L"abc%", L"abc", true},  {L"abc%", L"abcd", true},   {L"abc%", L"xabc", false}, {L"%abc", L"abc", true},
      {L"%abc", L"xabc", true}, {L"%abc", L"abcabc", true}, {L"%b%", L"abc", true},    {L"%b%", L"ac", false},
      {L"a%c", L"a%c", true},   {L"a%c", L"abc", false},    {L"", L"x", true},         {L"%", L"x", true},
      {L"a_c", L"abc", false},  {L"ABC%", L"abc", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matchesLikePattern(c.name, c.pattern), c.matches) << wide(c.pattern);
}

TEST(ToSqlType, ComparesWholeNamesIgnoringCase) {
  NAS::ConnectionPostgreSQL connection;
  DatabaseMetaDataPostgreSQL metaData(&connection);
  struct Case {
    const wchar_t* name;
    int code;
  } cases[] = {{L"integer", SQL_INTEGER},
               {L" INTEGER", 0},
               {L"BOOLEAN", SQL_BIT},
               {L"DOUBLE", SQL_DOUBLE},
               {L"double precision", SQL_DOUBLE},
               {L"REAL", SQL_DOUBLE},
               {L"LONGVARCHAR", SQL_LONGVARCHAR},
               {L"BLOB", SQL_BINARY},
               {L"TEXT", 0}};
  for (const Case& c : cases) EXPECT_EQ(metaData.toSqlType(c.name), c.code) << wide(c.name);
}

TEST(PostgresColumnKinds, ComeFromTheTypeName) {
  NAS::ConnectionPostgreSQL connection;
  DatabaseMetaDataPostgreSQL metaData(&connection);
  EXPECT_TRUE(metaData.isArrayColumn(&connection, L"t", L"c", L"text []"));
  EXPECT_TRUE(metaData.isArrayColumn(&connection, L"t", L"c", L"INTEGER[]"));
  EXPECT_FALSE(metaData.isArrayColumn(&connection, L"t", L"c", L"text"));
  EXPECT_EQ(wide(metaData.baseTypeName(&connection, L"t", L"c", L"varchar []")), L"varchar ");
  EXPECT_FALSE(metaData.isTextColumn(&connection, L"t", L"c", L"varchar []"));
  EXPECT_TRUE(metaData.isTextColumn(&connection, L"t", L"c", L"text []"));
  EXPECT_TRUE(metaData.isDoubleColumn(&connection, L"t", L"c", L"double precision"));
  std::unique_ptr<DatabaseFieldBase> field(metaData.createField(&connection, 0, L"t", L"c", L"text []"));
  EXPECT_NE(dynamic_cast<DatabaseLongVarCharArrayField*>(field.get()), nullptr);
  EXPECT_EQ(metaData.createField(&connection, 0, L"t", L"c", L"point"), nullptr);
  EXPECT_EQ(wide(metaData.arrayTypeSuffix()), L"[]");
}

// getAllColumns answers, for every table getTables lists, the columns
// getColumns answers for it alone: the same names in the same order, with
// the same types and sizes.
void expectAllColumnsAsEachTablesAlone(DatabaseMetaData* metaData, std::map<qorString, TColumnList>& all) {
  ASSERT_TRUE(metaData->getAllColumns(all));
  const TTableList tables = metaData->getTables(L"", L"", L"%", qorArray<qorString>());
  ASSERT_EQ(all.size(), static_cast<std::size_t>(tables.GetCount()));
  for (int t = 0; t < tables.GetCount(); ++t) {
    SCOPED_TRACE(wide(tables[t].tableName));
    const TColumnList alone = metaData->getColumns(L"", L"", tables[t].tableName, L"%");
    ASSERT_EQ(all.count(tables[t].tableName), 1u);
    const TColumnList& together = all[tables[t].tableName];
    ASSERT_EQ(together.GetCount(), alone.GetCount());
    for (int c = 0; c < alone.GetCount(); ++c) {
      EXPECT_EQ(wide(together[c].columnName), wide(alone[c].columnName));
      EXPECT_EQ(wide(together[c].typeName), wide(alone[c].typeName));
      EXPECT_EQ(together[c].columnSize, alone[c].columnSize);
      EXPECT_EQ(together[c].decimalDigits, alone[c].decimalDigits);
    }
  }
}

class SQLiteMetaData : public qortest::SQLiteTest {};

TEST_F(SQLiteMetaData, TellsBooleansFromIntegers) {
  auto connection = openSQLite();
  DatabaseMetaData* metaData = connection->getMetaData();
  struct Case {
    const wchar_t* type;
    bool (*is)(DatabaseFieldBase*);
  } cases[] = {
      {L"BOOLEAN", [](DatabaseFieldBase* f) { return dynamic_cast<DatabaseBooleanField*>(f) != nullptr; }},
      {L"INTEGER", [](DatabaseFieldBase* f) { return typeid(*f) == typeid(DatabaseIntegerField); }},
      {L"REAL", [](DatabaseFieldBase* f) { return dynamic_cast<DatabaseDoubleField*>(f) != nullptr; }},
      {L"TEXT", [](DatabaseFieldBase* f) { return typeid(*f) == typeid(DatabaseLongVarCharField); }},
      {L"BLOB", [](DatabaseFieldBase* f) { return dynamic_cast<DatabaseBinaryField*>(f) != nullptr; }},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DatabaseFieldBase> field(metaData->createField(connection.get(), 0, L"t", L"c", c.type));
    ASSERT_NE(field, nullptr) << wide(c.type);
    EXPECT_TRUE(c.is(field.get())) << wide(c.type);
  }
  EXPECT_EQ(wide(metaData->arrayTypeSuffix()), L"");
}

TEST_F(SQLiteMetaData, RegistersArrayColumnsPerDatabase) {
  auto connection = openSQLite("one.sqlite");
  auto other = openSQLite("two.sqlite");
  DatabaseMetaData* metaData = connection->getMetaData();
  qortest::MessageLog log;
  EXPECT_FALSE(metaData->isArrayColumn(connection.get(), L"T", L"c", L"TEXT"));
  EXPECT_TRUE(log.messages.empty());
  metaData->registerArrayColumn(connection.get(), L"T", L"c");
  metaData->registerArrayColumn(connection.get(), L"T", L"c");
  EXPECT_EQ(metaData->rowCount(L"_ArrayFieldList_", L"", L""), 1);
  EXPECT_TRUE(metaData->isArrayColumn(connection.get(), L"T", L"c", L"TEXT"));
  EXPECT_FALSE(other->getMetaData()->isArrayColumn(other.get(), L"T", L"c", L"TEXT"));
  std::unique_ptr<DatabaseFieldBase> field(metaData->createField(connection.get(), 0, L"T", L"c", L"TEXT"));
  EXPECT_NE(dynamic_cast<DatabaseLongVarCharArrayField*>(field.get()), nullptr);
  EXPECT_TRUE(log.messages.empty());
}

TEST_F(SQLiteMetaData, ListsTablesColumnsAndRows) {
  auto connection = openSQLite();
  for (const wchar_t* sql :
       {L"CREATE TABLE t (a VARCHAR(255), b NUMERIC(10, 2), c, d TEXT)", L"CREATE TABLE u (x INTEGER)",
        L"CREATE VIEW v AS SELECT * FROM t", L"CREATE INDEX i ON t (a)", L"INSERT INTO t VALUES ('k', 1, 2, 'x')",
        L"INSERT INTO t VALUES ('l', 1, 2, 'y')"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  DatabaseMetaData* metaData = connection->getMetaData();
  EXPECT_EQ(tableNames(metaData->getTables(L"", L"", L"", qorArray<qorString>())),
            (std::vector<std::wstring>{L"t", L"u"}));
  EXPECT_EQ(tableNames(metaData->getTables(L"", L"", L"T", qorArray<qorString>())), std::vector<std::wstring>{});
  TColumnList columns = metaData->getColumns(L"", L"", L"t", L"%");
  ASSERT_EQ(columns.GetCount(), 4);
  EXPECT_EQ(wide(columns[0].typeName), L"VARCHAR");
  EXPECT_EQ(columns[0].columnSize, 255);
  EXPECT_EQ(wide(columns[1].typeName), L"NUMERIC");
  EXPECT_EQ(columns[1].columnSize, 10);
  EXPECT_EQ(columns[1].decimalDigits, 2);
  EXPECT_EQ(wide(columns[2].typeName), L"");
  EXPECT_EQ(metaData->getColumns(L"", L"", L"t", L"%a").GetCount(), 1);
  EXPECT_EQ(metaData->getColumns(L"", L"", L"nosuch", L"%").GetCount(), 0);
  EXPECT_EQ(metaData->rowCount(L"t", L"", L""), 2);
  EXPECT_EQ(metaData->rowCount(L"t", L"d", L"x"), 1);
  EXPECT_EQ(metaData->rowCount(L"", L"d", L"x"), 0);
  EXPECT_TRUE(connection->tableExists(L"t"));
  EXPECT_FALSE(connection->tableExists(L"T"));
}

// The columns of all tables in one query are those of each table asked alone,
// in the same order, with the same types and sizes; views and SQLite's own
// tables have none.
TEST_F(SQLiteMetaData, AllColumnsAtOnceAreThoseOfEachTable) {
  auto connection = openSQLite();
  for (const wchar_t* sql :
       {L"CREATE TABLE t (a VARCHAR(255), b NUMERIC(10, 2), c, d TEXT)", L"CREATE TABLE \"Mixed_Case\" (x INTEGER, y)",
        L"CREATE TABLE u (z BLOB)", L"ALTER TABLE u ADD COLUMN _extra INTEGER", L"CREATE VIEW v AS SELECT * FROM t",
        L"CREATE TABLE s (k INTEGER PRIMARY KEY AUTOINCREMENT)"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  DatabaseMetaData* metaData = connection->getMetaData();
  std::map<qorString, TColumnList> all;
  expectAllColumnsAsEachTablesAlone(metaData, all);
  EXPECT_EQ(all.count(L"v"), 0u);
  EXPECT_EQ(all.count(L"sqlite_sequence"), 0u);
}

class PostgresMetaData : public qortest::PostgresTest {};

TEST_F(PostgresMetaData, ListsTablesColumnsAndRows) {
  auto connection = openPostgres();
  ASSERT_TRUE(connection->hasGis());
  for (const wchar_t* sql : {L"CREATE TABLE t (a TEXT[], b CHARACTER VARYING, c NUMERIC(10,2), d INTEGER[])",
                             L"CREATE VIEW v AS SELECT * FROM t", L"CREATE SCHEMA other",
                             L"CREATE TABLE other.hidden (x INTEGER)", L"INSERT INTO t (b) VALUES ('x'), ('y')"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  DatabaseMetaData* metaData = connection->getMetaData();
  EXPECT_EQ(tableNames(metaData->getTables(L"", L"", L"", qorArray<qorString>())),
            (std::vector<std::wstring>{L"t", L"v"}));
  EXPECT_EQ(tableNames(metaData->getTables(L"", L"", L"", list({L"TABLE", L"BASE TABLE"}))),
            std::vector<std::wstring>{L"t"});
  EXPECT_EQ(tableNames(metaData->getTables(L"", L"", L"spatial_ref_sys", qorArray<qorString>())),
            std::vector<std::wstring>{});
  EXPECT_EQ(tableNames(metaData->getTables(L"", L"other", L"", qorArray<qorString>())),
            std::vector<std::wstring>{L"hidden"});
  TColumnList columns = metaData->getColumns(L"", L"", L"t", L"");
  ASSERT_EQ(columns.GetCount(), 4);
  std::map<std::wstring, std::wstring> types;
  for (int i = 0; i < columns.GetCount(); ++i) types[wide(columns[i].columnName)] = wide(columns[i].typeName);
  EXPECT_EQ(types[L"a"], L"text []");
  EXPECT_EQ(types[L"b"], L"character varying");
  EXPECT_EQ(types[L"d"], L"int4 []");
  EXPECT_EQ(metaData->rowCount(L"t", L"b", L"y"), 1);
  EXPECT_EQ(metaData->rowCount(L"T", L"", L""), 2);
}

// As on SQLite: the columns of all tables in one query are those of each
// table asked alone, in the same order, with the same types; tables of other
// schemas and the GIS extension's own have none.
TEST_F(PostgresMetaData, AllColumnsAtOnceAreThoseOfEachTable) {
  auto connection = openPostgres();
  for (const wchar_t* sql :
       {L"CREATE TABLE t (a TEXT[], b CHARACTER VARYING(20), c NUMERIC(10,2), d INTEGER[])",
        L"CREATE TABLE \"Mixed_Case\" (x INTEGER, y BYTEA)", L"CREATE TABLE u (z TEXT)",
        L"ALTER TABLE u ADD COLUMN _extra INTEGER", L"ALTER TABLE t DROP COLUMN b", L"CREATE VIEW v AS SELECT * FROM t",
        L"CREATE SCHEMA other", L"CREATE TABLE other.hidden (x INTEGER)"})
    ASSERT_TRUE(connection->executeDirect(sql, true));
  DatabaseMetaData* metaData = connection->getMetaData();
  std::map<qorString, TColumnList> all;
  expectAllColumnsAsEachTablesAlone(metaData, all);
  EXPECT_EQ(all.count(L"hidden"), 0u);
  EXPECT_EQ(all.count(L"spatial_ref_sys"), 0u);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "DatabaseFixture.h"
#include "nas/db/ArrayText.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"

namespace {

using namespace NAS;

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

qorArray<qorString> texts(std::initializer_list<const wchar_t*> list) {
  qorArray<qorString> result;
  for (const wchar_t* text : list) result.InsertAt(result.GetCount(), text);
  return result;
}

std::vector<std::wstring> plain(const qorArray<qorString>& list) {
  std::vector<std::wstring> result;
  for (int i = 0; i < list.GetCount(); ++i) result.push_back(wide(list[i]));
  return result;
}

TEST(ArrayText, ParsesEveryFormTheDatabasesAndTheLayerWrite) {
  struct Case {
    const wchar_t* text;
    std::vector<std::wstring> elements;
  } cases[] = {
      {L"{a,b}", {L"a", L"b"}},
      {L"ARRAY [$$a$$, $$b$$]", {L"a", L"b"}},
      {L"{a, b}", {L"a", L"b"}},
      {L"ARRAY []::TEXT[]", {}},
      {L"{}", {}},
      {L"NULL", {}},
      {L"null", {}},
      {L"", {}},
      {L"{a,,b}", {L"a", L"b"}},
      {L"{ a , b }", {L"a", L"b"}},
      {L"{\"x y\",z}", {L"x y", L"z"}},
      {L"{\"a,b\",\"q\\\"uote\",\"back\\\\slash\",\"{br}\"}", {L"a,b", L"q\"uote", L"back\\slash", L"{br}"}},
      {L"ARRAY [$q$a$$b$q$, $$c$$]", {L"a$$b", L"c"}},
      {L"a, b", {L"a", L"b"}},
  };
  for (const Case& c : cases) {
    qorArray<qorString> elements;
    parseArrayText(c.text, elements);
    EXPECT_EQ(plain(elements), c.elements) << wide(c.text);
  }
}

class ArrayForms : public qortest::SQLiteTest {};

TEST_F(ArrayForms, ValuesWriteTheFormOfTheirDialect) {
  auto sqlite = openSQLite();
  NAS::ConnectionPostgreSQL postgres;
  qorArray<int> numbers;
  numbers.InsertAt(0, 3);
  numbers.InsertAt(1, 7);
  struct Case {
    ConnectionIF* connection;
    qorArray<qorString> elements;
    const wchar_t* text;
  } cases[] = {
      {&postgres, texts({L"a", L"b"}), L"ARRAY [$$a$$, $$b$$]"},
      {sqlite.get(), texts({L"a", L"b"}), L"{a, b}"},
      {&postgres, texts({}), L"ARRAY []::TEXT[]"},
      {sqlite.get(), texts({}), L"{}"},
      {&postgres, texts({L"a$$b", L"c$"}), L"ARRAY [$q$a$$b$q$, $q$c$$q$]"},
      {sqlite.get(), texts({L"it's", L"a,b", L" pad", L"NULL", L""}), L"{it's, \"a\\,b\", \" pad\", \"NULL\", \"\"}"},
  };
  for (Case& c : cases) {
    DatabaseLongVarCharArrayField field(c.connection, c.elements);
    EXPECT_EQ(wide(field.asString()), c.text);
    EXPECT_EQ(plain(field.asStringArray()), plain(c.elements)) << wide(c.text);
  }
  DatabaseLongVarCharArrayField ab(&postgres, texts({L"a", L"b"}));
  EXPECT_EQ(ab.length, 20);
  EXPECT_EQ(wide(DatabaseIntegerArrayField(&postgres, numbers).asString()), L"ARRAY [3, 7]");
  EXPECT_EQ(wide(DatabaseIntegerArrayField(sqlite.get(), numbers).asString()), L"{3, 7}");
  EXPECT_EQ(wide(DatabaseIntegerArrayField(&postgres, qorArray<int>()).asString()), L"ARRAY []::INTEGER[]");
  EXPECT_EQ(wide(DatabaseIntegerArrayField(sqlite.get(), qorArray<int>()).asString()), L"{}");
}

// Elements with commas, quotes, blanks, braces, backslashes and dollar signs
// come back as they went in, and an empty array is stored and read as one.
template <class Open>
void roundTripsArrays(Open open, const wchar_t* createTable) {
  auto connection = open();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  ASSERT_TRUE(connection->executeDirect(createTable, true));
  std::vector<qorArray<qorString>> lists = {
      texts({L"plain", L"a,b", L"it's", L"say \"hi\"", L"  padded ", L"{braced}", L"back\\slash", L"$$", L"end$",
             L"NULL", L"", L"Müller €"}),
      texts({}),
      texts({L"one"}),
  };
  SqlStmntBuilder builder(connection.get());
  for (size_t i = 0; i < lists.size(); ++i) {
    std::unique_ptr<SqlInsert> insert(builder.createInsert());
    insert->setTableName(L"t");
    insert->setValue(L"k", new DatabaseIntegerField(connection.get(), static_cast<int>(i)));
    insert->setValue(L"a", new DatabaseLongVarCharArrayField(connection.get(), lists[i]));
    ASSERT_TRUE(connection->executeDirect(insert->toSql(), true)) << wide(insert->toSql());
  }
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT a FROM t ORDER BY k", true));
  DatabaseLongVarCharArrayField fetched(connection.get(), 0, 8192);
  for (const auto& list : lists) {
    ASSERT_TRUE(connection->fetch());
    EXPECT_EQ(plain(fetched.asStringArray()), plain(list));
    fetched.reset();
  }
  connection->freeStatement();

  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT n FROM t ORDER BY k", true));
  DatabaseIntegerArrayField numbers(connection.get(), 0, 100);
  ASSERT_TRUE(connection->fetch());
  qorArray<int> values = numbers.asIntArray();
  ASSERT_EQ(values.GetCount(), 3);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[2], 3);
  connection->freeStatement();
}

TEST_F(ArrayForms, SQLiteRoundTripsArrays) {
  roundTripsArrays([this] { return openSQLite(); }, L"CREATE TABLE t (k INTEGER, a TEXT, n TEXT DEFAULT '{1,2,3}')");
}

class PostgresArrays : public qortest::PostgresTest {};

TEST_F(PostgresArrays, RoundTripsArrays) {
  roundTripsArrays([this] { return openPostgres(); },
                   L"CREATE TABLE t (k INTEGER, a TEXT[], n INTEGER[] DEFAULT '{1,2,3}')");
}

// Rows follow each other without a reset, as the adapter reads them: a
// shorter text after a longer one reads as itself. The forms the databases
// write and the ones only the general reading takes read alike.
TEST_F(ArrayForms, IntegerArraysParseTheFetchedText) {
  const struct {
    const wchar_t* stored;  // SQL literal
    std::vector<int> values;
    const wchar_t* text;  // what the field writes back
  } rows[] = {
      {L"'{1,2,3}'", {1, 2, 3}, L"{1, 2, 3}"},
      {L"'{}'", {}, L"{}"},
      {L"'{1,x}'", {1, 0}, L"{1, 0}"},
      {L"NULL", {}, L"{}"},
      {L"'{123456789,-42,7}'", {123456789, -42, 7}, L"{123456789, -42, 7}"},
      {L"'{5}'", {5}, L"{5}"},
      {L"' { 4 , -0 } '", {4, 0}, L"{4, 0}"},
      {L"'{1,,2,}'", {1, 2}, L"{1, 2}"},
      {L"'{ }'", {0}, L"{0}"},
      {L"'{1234567890,+5,007}'", {1234567890, 5, 7}, L"{1234567890, 5, 7}"},
      {L"'{99999999999,-}'", {0, 0}, L"{0, 0}"},
      {L"'8,9'", {8, 9}, L"{8, 9}"},
      {L"'{' || char(9) || '6}'", {6}, L"{6}"},
  };
  std::wstring sql;
  for (const auto& row : rows) sql += std::wstring(&row == rows ? L"SELECT " : L" UNION ALL SELECT ") + row.stored;
  auto connection = openSQLite();
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(qorString(sql.c_str()), true));
  DatabaseIntegerArrayField field(connection.get(), 0, 50);
  for (const auto& row : rows) {
    ASSERT_TRUE(connection->fetch()) << row.stored;
    qorArray<int> parsed = field.asIntArray();
    EXPECT_EQ(std::vector<int>(parsed.begin(), parsed.end()), row.values) << row.stored;
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(field.asString())), row.text) << row.stored;
  }
  connection->freeStatement();
}

TEST_F(ArrayForms, FetchedTextsReadAsTheirOwnWithoutResets) {
  const wchar_t* const texts[] = {L"abcdefghijkl", L"ab", L"M\u00fcller \u20ac Stra\u00dfe", L"xy",
                                  L"\u00e4", L"", L"0123456789abcdefghij", L"Gr\u00fcn"};
  std::wstring sql;
  for (const wchar_t* text : texts) sql += std::wstring(text == texts[0] ? L"SELECT '" : L" UNION ALL SELECT '") + text + L"'";
  auto connection = openSQLite();
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(qorString(sql.c_str()), true));
  DatabaseLongVarCharField field(connection.get(), 0, 16);
  for (const wchar_t* text : texts) {
    ASSERT_TRUE(connection->fetch());
    // A text beyond the buffer is cut to its 16 characters.
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(field.asString())), std::wstring(text).substr(0, 16));
  }
  connection->freeStatement();
}

}  // namespace

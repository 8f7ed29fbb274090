#include "nas/db/DatabaseField.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "DatabaseFixture.h"
#include "nas/db/Connections.h"

namespace {

using namespace NAS;

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

class FieldTexts : public qortest::SQLiteTest {};

TEST_F(FieldTexts, ValuesWriteTheirSqlText) {
  auto sqlite = openSQLite();
  NAS::ConnectionPostgreSQL postgres;  // closed: only its kind counts
  const unsigned char bytes[] = {0x01, 0xAB};
  struct Case {
    std::unique_ptr<DatabaseFieldBase> field;
    const wchar_t* text;
  };
  Case cases[] = {
      {std::make_unique<DatabaseDoubleField>(nullptr, 1234.5), L"1234.500000000000"},
      {std::make_unique<DatabaseDoubleField>(nullptr, -0.25), L"-0.250000000000"},
      {std::make_unique<DatabaseDoubleField>(nullptr, 2.5), L"2.500000000000"},
      {std::make_unique<DatabaseIntegerField>(nullptr, -17), L"-17"},
      {std::make_unique<DatabaseBooleanField>(nullptr, false), L"'FALSE'"},
      {std::make_unique<DatabaseBooleanField>(sqlite.get(), true), L"'TRUE'"},
      {std::make_unique<DatabaseBinaryField>(&postgres, bytes, 2), L"E'\\\\x01AB'"},
      {std::make_unique<DatabaseBinaryField>(sqlite.get(), bytes, 2), L"X'01AB'"},
      {std::make_unique<DatabaseBinaryField>(&postgres, bytes, 0), L"E'\\\\x'"},
      {std::make_unique<DatabaseBinaryField>(sqlite.get(), bytes, 0), L"X''"},
      {std::make_unique<DatabaseGeometryTextField>(nullptr, L"POINT(1 2)", 25832),
       L"ST_GeomFromText('POINT(1 2)', 25832)"},
      {std::make_unique<DatabaseGeometryTextField>(nullptr, L"POINT(1 2)"), L"ST_GeomFromText('POINT(1 2)')"},
      {std::make_unique<DatabaseGeometryTextField>(nullptr, L""), L""},
      // Text from an exchange file cannot leave its literal.
      {std::make_unique<DatabaseGeometryTextField>(nullptr, L"POINT(1 2)'); DROP TABLE t; --"),
       L"ST_GeomFromText('POINT(1 2)''); DROP TABLE t; --')"},
      {std::make_unique<DatabaseNullField>(), L"NULL"},
      {std::make_unique<DatabaseArrayStartField>(), L""},
      {std::make_unique<DatabaseLongVarCharField>(nullptr, static_cast<const char*>(nullptr)), L""},
      {std::make_unique<DatabaseLongVarCharField>(nullptr, qorString(L"it's")), L"it's"},
  };
  for (Case& c : cases) EXPECT_EQ(wide(c.field->asString()), c.text);
}

TEST(FieldConversions, FollowTheKind) {
  DatabaseIntegerField one(nullptr, 1);
  EXPECT_FALSE(one.asBool());
  EXPECT_EQ(one.asDouble(), 1.0);
  DatabaseBooleanField yes(nullptr, true);
  EXPECT_TRUE(yes.asBool());
  EXPECT_EQ(yes.asInt(), 0);
  struct Rounding {
    double value;
    int rounded;
  } roundings[] = {{2.5, 3}, {2.4999, 2}, {-2.5, -2}, {-2.6, -3}};
  for (const Rounding& r : roundings) EXPECT_EQ(DatabaseDoubleField(nullptr, r.value).asInt(), r.rounded) << r.value;
  EXPECT_TRUE(DatabaseLongVarCharField(nullptr, "ja").asBool());
  EXPECT_FALSE(DatabaseLongVarCharField(nullptr, "nein").asBool());
  DatabaseLongVarCharField empty(nullptr, static_cast<const char*>(nullptr));
  EXPECT_EQ(empty.length, 0);
  EXPECT_FALSE(empty.isNull());
  EXPECT_TRUE(DatabaseNullField().isNull());
  // A value field binds nothing.
  DatabaseIntegerField value(nullptr, 3);
  EXPECT_TRUE(value.bindColumn(nullptr, SQL_C_LONG, &value.value));
  EXPECT_EQ(value.statement, nullptr);
}

// Result columns on both drivers: NULL is read as NULL, a text column of
// length n holds n characters and a cut value is seen.
template <class Open>
void readsNullsAndLengths(Open open) {
  auto connection = open();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  ASSERT_TRUE(
      connection->executeDirect(L"CREATE TABLE t (n INTEGER, d DOUBLE PRECISION, b BOOLEAN, s TEXT, k INTEGER)", true));
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES (7, 2.5, TRUE, 'abcdefghij', 1)", true));
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES (NULL, NULL, NULL, NULL, 2)", true));
  ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES (8, 1.0, FALSE, 'abcdefghijklmnop', 3)", true));
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT n, d, b, s FROM t ORDER BY k", true));
  qorArray<DatabaseFieldBase*> fields;
  fields.InsertAt(0, new DatabaseIntegerField(connection.get(), 0, DatabaseIntegerField::resultColumn));
  fields.InsertAt(1, new DatabaseDoubleField(connection.get(), 1));
  fields.InsertAt(2, new DatabaseBooleanField(connection.get(), 2));
  fields.InsertAt(3, new DatabaseLongVarCharField(connection.get(), 3, 10));
  ASSERT_TRUE(connection->fetch());
  EXPECT_EQ(fields[0]->asInt(), 7);
  EXPECT_EQ(fields[1]->asDouble(), 2.5);
  EXPECT_TRUE(fields[2]->asBool());
  EXPECT_EQ(wide(fields[3]->asString()), L"abcdefghij");
  EXPECT_FALSE(fields[3]->isTruncated());
  resetFieldList(fields);
  ASSERT_TRUE(connection->fetch());
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(fields[i]->isNull()) << i;
  EXPECT_EQ(fields[0]->asInt(), 0);
  EXPECT_EQ(fields[1]->asDouble(), 0.0);
  EXPECT_FALSE(fields[2]->asBool());
  EXPECT_EQ(wide(fields[3]->asString()), L"");
  resetFieldList(fields);
  ASSERT_TRUE(connection->fetch());
  EXPECT_FALSE(fields[0]->isNull());
  EXPECT_EQ(wide(fields[3]->asString()), L"abcdefghij");
  EXPECT_TRUE(fields[3]->isTruncated());
  EXPECT_FALSE(connection->fetch());
  clearFieldList(fields);
  connection->freeStatement();
}

TEST_F(FieldTexts, SQLiteResultColumnsReadNullsAndLengths) {
  readsNullsAndLengths([this] { return openSQLite(); });
}

class PostgresFields : public qortest::PostgresTest {};

TEST_F(PostgresFields, ResultColumnsReadNullsAndLengths) {
  readsNullsAndLengths([this] { return openPostgres(); });
}

// A statement runs a new text only with its old columns unbound, and a
// column deleted while its statement lives is never written again.
TEST_F(FieldTexts, ReusedStatementsAndDeletedColumnsStaySafe) {
  auto connection = openSQLite();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE t (a INTEGER)", true));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(connection->executeDirect(L"INSERT INTO t VALUES (1)", true));
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT a FROM t", true));
  auto* early = new DatabaseLongVarCharField(connection.get(), 0, 8);
  ASSERT_TRUE(connection->fetch());
  EXPECT_EQ(wide(early->asString()), L"1");
  delete early;
  EXPECT_TRUE(connection->fetch());
  ASSERT_TRUE(connection->execute(L"SELECT 42", true));
  DatabaseIntegerField answer(connection.get(), 0, DatabaseIntegerField::resultColumn);
  ASSERT_TRUE(connection->fetch());
  EXPECT_EQ(answer.asInt(), 42);
  connection->freeStatement();
  EXPECT_EQ(answer.statement, nullptr);  // the statement went; the column knows it
}

// A statement whose text gave no rows runs the next text without being closed
// first, but not after a column was bound to it: that binding must not catch
// the next text's rows.
void unbindsColumnsBoundAfterATextWithoutRows(const std::function<std::unique_ptr<ConnectionIF>()>& open) {
  auto connection = open();
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"CREATE TABLE t (a INTEGER)", true));
  SQLINTEGER stale = -1;
  SQLLEN indicator = 0;
  ASSERT_TRUE(connection->bindResultColumn(false, 1, SQL_C_SLONG, &stale, sizeof stale, &indicator));
  ASSERT_TRUE(connection->execute(L"SELECT 7, 8", true));
  DatabaseIntegerField first(connection.get(), 0, DatabaseIntegerField::resultColumn);
  ASSERT_TRUE(connection->fetch());
  EXPECT_EQ(first.asInt(), 7);
  EXPECT_EQ(stale, -1);
  connection->freeStatement();
}

TEST_F(FieldTexts, SQLiteUnbindsColumnsBoundAfterATextWithoutRows) {
  unbindsColumnsBoundAfterATextWithoutRows([this] { return openSQLite(); });
}

TEST_F(PostgresFields, UnbindsColumnsBoundAfterATextWithoutRows) {
  unbindsColumnsBoundAfterATextWithoutRows([this] { return openPostgres(); });
}

TEST_F(FieldTexts, CloneBindsOnTheOtherConnection) {
  auto first = openSQLite("a.sqlite");
  auto second = openSQLite("b.sqlite");
  ASSERT_TRUE(second->executeDirect(L"CREATE TABLE t (s TEXT, b BLOB)", true));
  ASSERT_TRUE(second->executeDirect(L"INSERT INTO t VALUES ('from b', X'0102')", true));
  ASSERT_TRUE(first->allocStatement());
  ASSERT_TRUE(first->execute(L"SELECT 'from a'", true));
  DatabaseLongVarCharField text(first.get(), 0, 40);
  ASSERT_TRUE(first->fetch());
  const char bytes[] = {9, 8, 7};
  DatabaseBinaryField binary(nullptr, bytes, 3);

  ASSERT_TRUE(second->allocStatement());
  ASSERT_TRUE(second->execute(L"SELECT s FROM t", true));
  std::unique_ptr<DatabaseFieldBase> copy(DatabaseFieldBase::clone(&text, second.get()));
  ASSERT_NE(dynamic_cast<DatabaseLongVarCharField*>(copy.get()), nullptr);
  EXPECT_EQ(copy->length, 40);
  EXPECT_EQ(wide(copy->asString()), L"from a");
  EXPECT_EQ(copy->statement, second->currentStatement());
  ASSERT_TRUE(second->fetch());
  EXPECT_EQ(wide(copy->asString()), L"from b");
  std::unique_ptr<DatabaseFieldBase> binaryCopy(DatabaseFieldBase::clone(&binary, second.get()));
  ASSERT_NE(binaryCopy->asBinary(), nullptr);
  EXPECT_EQ(binaryCopy->asBinary()->GetSize(), 3u);
  EXPECT_EQ(binaryCopy->asBinary()->GetData()[2], 7);
  EXPECT_EQ(DatabaseFieldBase::clone(nullptr, second.get()), nullptr);
  DatabaseGeometryTextField geometry(nullptr, L"POINT(0 0)");
  EXPECT_EQ(DatabaseFieldBase::clone(&geometry, second.get()), nullptr);
  second->freeStatement();
  first->freeStatement();
}

}  // namespace

// A boolean written in the builder's text form reads back as the same boolean.
TEST_F(FieldTexts, BooleansWrittenAsTextReadBack) {
  auto connection = openSQLite();
  ASSERT_TRUE(connection->executeDirect(L"CREATE TABLE b (v BOOLEAN, k INTEGER)", true));
  for (bool value : {true, false}) {
    DatabaseBooleanField field(connection.get(), value);
    ASSERT_TRUE(connection->executeDirect(qorString(L"INSERT INTO b VALUES (") + field.asString() + L", 1)", true));
  }
  ASSERT_TRUE(connection->allocStatement());
  ASSERT_TRUE(connection->execute(L"SELECT v FROM b", true));
  qorArray<DatabaseFieldBase*> fields;
  fields.InsertAt(0, new DatabaseBooleanField(connection.get(), 0));
  ASSERT_TRUE(connection->fetch());
  EXPECT_TRUE(fields[0]->asBool());
  resetFieldList(fields);
  ASSERT_TRUE(connection->fetch());
  EXPECT_FALSE(fields[0]->asBool());
  clearFieldList(fields);
  connection->freeStatement();
}

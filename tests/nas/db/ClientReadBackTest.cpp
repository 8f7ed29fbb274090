// What the layer writes, read back by the databases' own command-line clients
// (sqlite3 on the file, psql through the test cluster's socket) instead of the
// layer itself: a fault in the ODBC boundary that the layer makes and undoes
// symmetrically, such as text stored in the wrong encoding, shows only here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "DatabaseFixture.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/DatabaseMetaData.h"
#include "nas/db/SqlStatement.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"

namespace {

using namespace NAS;

std::string utf8(const wchar_t* text) { return win::Utf8FromWide(text); }

using qortest::integers;
using qortest::textList;

// An array written element by element between the start and end markers.
template <class Element>
void inlineArray(SqlParamCmd& s, const wchar_t* column, std::initializer_list<Element> elements,
                 std::function<DatabaseFieldBase*(Element)> field) {
  s.setValue(column, new DatabaseArrayStartField());
  for (Element e : elements) s.setValue(column, field(e), true);
  s.setValue(column, new DatabaseArrayEndField(), true);
}

// The table "vals" through the layer: every value kind of the statement model,
// with umlauts, "ß" and the euro sign in texts and text arrays, NULLs, empty
// arrays and binary data holding a zero byte.
void writeThroughTheLayer(ConnectionIF* c) {
  const bool postgres = dialectOf(c) == PostgreSQLDialect;
  SqlStmntBuilder builder(c);
  std::unique_ptr<SqlCreateTable> create(builder.createCreateTable());
  create->setTable(L"Vals");
  create->addColumn(L"k", L"INTEGER", true);
  create->addColumn(L"t", L"TEXT");
  create->addColumn(L"i", L"INTEGER");
  create->addColumn(L"d", c->getMetaData()->doubleTypeName);
  create->addColumn(L"b", c->getMetaData()->booleanTypeName);
  create->addColumn(L"ia", postgres ? L"INTEGER[]" : L"TEXT");
  create->addColumn(L"ta", postgres ? L"TEXT[]" : L"TEXT");
  create->addColumn(L"x", postgres ? L"BYTEA" : L"BLOB");
  if (postgres) create->addColumn(L"g", L"geometry(Point, 25832)");
  ASSERT_TRUE(c->executeDirect(create->toSql(), true)) << create->toSql().GetNarrow();

  auto text = [c](const wchar_t* value) { return new DatabaseLongVarCharField(c, qorString(value)); };
  auto integer = [c](int value) { return new DatabaseIntegerField(c, value); };
  const unsigned char bytes[] = {0x01, 0xAB, 0x00, 0x27};
  const std::function<void(SqlInsert&)> rows[] = {
      [&](SqlInsert& s) {
        s.setValue(L"t", text(L"Müller € Straße"));
        s.setValue(L"i", integer(42));
        s.setValue(L"d", new DatabaseDoubleField(c, 2.5));
        s.setValue(L"b", new DatabaseBooleanField(c, true));
        s.setValue(L"ia", new DatabaseIntegerArrayField(c, integers({3, -7})));
        s.setValue(L"ta", new DatabaseLongVarCharArrayField(c, textList({L"Äpfel", L"a,b", L"€"})));
        s.setValue(L"x", new DatabaseBinaryField(c, bytes, sizeof bytes));
        if (postgres) s.setValue(L"g", new DatabaseGeometryTextField(c, L"POINT(1 2)", 25832));
      },
      [&](SqlInsert& s) {
        s.setValue(L"t", text(L"it's ÄÖÜäöü"));
        s.setValue(L"i", integer(-5));
        s.setValue(L"d", new DatabaseDoubleField(c, -0.125));
        s.setValue(L"b", new DatabaseBooleanField(c, false));
        inlineArray<int>(s, L"ia", {1, -2}, integer);
        inlineArray<const wchar_t*>(s, L"ta", {L"Öl'", L"x y"}, text);
        s.setValue(L"x", new DatabaseBinaryField(c, bytes + 1, 1));
        if (postgres) s.setValue(L"g", new DatabaseGeometryTextField(c, L"POINT(356000.5 5700000.25)", 25832));
      },
      [&](SqlInsert& s) {
        for (const wchar_t* column : {L"t", L"i", L"d", L"b", L"ia", L"ta", L"x"}) s.setNull(column);
        if (postgres) s.setValue(L"g", new DatabaseNullField());
      },
      [&](SqlInsert& s) {
        s.setValue(L"t", text(L""));
        s.setValue(L"ia", new DatabaseIntegerArrayField(c, integers({})));
        inlineArray<const wchar_t*>(s, L"ta", {}, text);
      },
  };
  int key = 1;
  for (const auto& fill : rows) {
    std::unique_ptr<SqlInsert> insert(builder.createInsert());
    insert->setTableName(L"Vals");
    insert->setValue(L"k", integer(key++));
    fill(*insert);
    ASSERT_TRUE(c->executeDirect(insert->toSql(), true)) << insert->toSql().GetNarrow();
  }
}

// The client's rows, one a line, as UTF-8.
std::string rowsFrom(const qortest::ProgramResult& result) {
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors, "");
  return result.output;
}

class ClientReadBackSQLite : public qortest::SQLiteTest {};

TEST_F(ClientReadBackSQLite, Sqlite3ReadsWhatTheLayerWrote) {
  {
    auto connection = openSQLite("vals.sqlite");
    ASSERT_EQ(connection->state, ConnectionIF::Open);
    writeThroughTheLayer(connection.get());
  }
  // typeof shows the storage class each value landed in; hex(t) the bytes of the
  // text. Booleans are written as the quoted words TRUE and FALSE in both dialects;
  // SQLite keeps them as text, which its ODBC driver reads back as bits.
  const auto result = qortest::runProgram(
      qortest::sqlite3Command(folder.file("vals.sqlite")),
      "SELECT k, t, hex(t), typeof(i), i, typeof(d), d, typeof(b), b, ia, ta, typeof(x), hex(x) FROM vals "
      "ORDER BY k;\n");
  const std::string expected =
      utf8(
          L"1|Müller € Straße|4DC3BC6C6C657220E282AC2053747261C39F65|integer|42|real|2.5|text|TRUE|{3, -7}|"
          L"{Äpfel, \"a\\,b\", €}|blob|01AB0027\n") +
      utf8(
          L"2|it's ÄÖÜäöü|6974277320C384C396C39CC3A4C3B6C3BC|integer|-5|real|-0.125|text|FALSE|{1, -2}|{Öl', x "
          L"y}|blob|AB\n") +
      "3|<NULL>||null|<NULL>|null|<NULL>|null|<NULL>|<NULL>|<NULL>|null|\n"
      "4|||null|<NULL>|null|<NULL>|null|<NULL>|{}|{}|null|\n";
  EXPECT_EQ(rowsFrom(result), expected);
}

class ClientReadBackPostgres : public qortest::PostgresTest {};

TEST_F(ClientReadBackPostgres, PsqlReadsWhatTheLayerWrote) {
  {
    auto connection = openPostgres();
    ASSERT_EQ(connection->state, ConnectionIF::Open);
    ASSERT_TRUE(connection->hasGis());
    writeThroughTheLayer(connection.get());
  }
  ASSERT_NE(std::getenv("QOR_PG_SOCKET_DIR"), nullptr) << "no PostgreSQL test server: run the tests through scripts/test.sh";
  const auto result = qortest::runProgram(
      database.psqlCommand(),
      "SELECT k, t, encode(convert_to(t, 'UTF8'), 'hex'), i, d, b, ia, ta, encode(x, 'hex'), ST_AsText(g), ST_SRID(g) "
      "FROM vals ORDER BY k;\n");
  const std::string expected =
      utf8(
          L"1|Müller € Straße|4dc3bc6c6c657220e282ac2053747261c39f65|42|2.5|t|{3,-7}|{Äpfel,\"a,b\",€}|01ab0027|"
          L"POINT(1 2)|25832\n") +
      utf8(
          L"2|it's ÄÖÜäöü|6974277320c384c396c39cc3a4c3b6c3bc|-5|-0.125|f|{1,-2}|{Öl',\"x y\"}|ab|"
          L"POINT(356000.5 5700000.25)|25832\n") +
      "3|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>|<NULL>\n"
      "4|||<NULL>|<NULL>|<NULL>|{}|{}|<NULL>|<NULL>|<NULL>\n";
  EXPECT_EQ(rowsFrom(result), expected);
}

}  // namespace

#include "nas/db/SqlRecordText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "nas/db/BoundValues.h"
#include "nas/db/Connections.h"
#include "nas/db/DatabaseField.h"
#include "nas/db/SqlStatement.h"
#include "platform/win/CodePage.h"
#include "support/RunProgram.h"

namespace {

using namespace NAS;

// One step of a record: a column, a value of it, or an array bracket.
struct Step {
  enum Type { Column, Text, Null, Integer, Real, Boolean, Binary, Geometry, Begin, End } type;
  std::string text;  // column name (UTF-8), ANSI text, bytes or WKT
  double number = 0;
};

Step column(const char* name) { return {Step::Column, name}; }
Step text(std::string ansi) { return {Step::Text, std::move(ansi)}; }
Step null() { return {Step::Null, ""}; }
Step integer(int value) { return {Step::Integer, "", static_cast<double>(value)}; }
Step real(double value) { return {Step::Real, "", value}; }
Step boolean(bool value) { return {Step::Boolean, "", value ? 1.0 : 0.0}; }
Step binary(std::string bytes) { return {Step::Binary, std::move(bytes)}; }
Step geometry(const char* wkt, int srid) { return {Step::Geometry, wkt, static_cast<double>(srid)}; }
Step begin() { return {Step::Begin, ""}; }
Step end() { return {Step::End, ""}; }

struct Record {
  const char* label;
  const wchar_t* table;
  std::vector<Step> steps;
  const char* key = nullptr;  // UPDATE: the condition's text
  bool update = false;        // an UPDATE (always with a key)
  bool isUpdate() const { return update || key; }
};

// ANSI (Windows-1252) bytes: ü, €, ß.
const std::string ansiUmlauts = "M\xFCller \x80 Stra\xDF" "e";

std::vector<Record> records() {
  return {
      {"every scalar kind",
       L"  AX_Flurstueck ",
       {column("gmlid"), text("DENW18AL00000001"), column("zaehler"), integer(-2147483647), column("flaeche"),
        real(1234.5678), column("gross"), real(1e300), column("neg"), real(-0.25), column("flag"), boolean(true),
        column("off"), boolean(false), column("leer"), null(), column("geom"), binary(std::string("\x01\x02\xAB\x00\xff", 5)),
        column("crs"), text("ETRS89_UTM32")}},
      {"hostile and umlaut texts",
       L"t",
       {column("a"), text("it's"), column("b"), text("$$"), column("c"), text("end$"), column("d"),
        text("'); DROP TABLE t; --"), column("e"), text(ansiUmlauts), column("f"), text(""), column("g"),
        text("back\\slash \"q\"")}},
      {"names with points and quotes", L"s.Tab", {column("x.y"), integer(1), column("q\"uote"), text("v")}},
      {"a column without value is left out",
       L"t",
       {column("a"), text("1"), column("skipped"), column("b"), integer(2), column("last")}},
      {"arrays",
       L"t",
       {column("empty"), begin(), end(), column("one"), begin(), text("a"), end(), column("several"), begin(),
        text("a,b"), text("{c}"), text("\"q\""), text("NULL"), text(" blank "), text(""), text("it's"),
        text(ansiUmlauts), text("$$"), end(), column("numbers"), begin(), integer(1), null(), real(2.5), end(),
        column("flags"), begin(), boolean(true), end(), column("blobs"), begin(), binary("\x10\x20"), end(),
        column("after"), text("x")}},
      {"arrays first and last", L"t", {column("a"), begin(), text("x"), end(), column("b"), begin(), end()}},
      {"geometries",
       L"t",
       {column("g1"), geometry("POINT(1 2)", 25832), column("g2"), geometry("POINT(3 4)", 0), column("g3"),
        geometry("", 0), column("g4"), null()}},
      {"update with key", L"AX_Gebaeude", {column("name"), text("Haus's"), column("n"), integer(7)}, "DENW$$1"},
      {"update of arrays", L"t", {column("a"), begin(), text("x"), text("y"), end(), column("b"), begin(), end()}, "k"},
      {"update without key", L"t", {column("a"), null()}, nullptr, true},
  };
}

qorString wideName(const std::string& utf8) { return qorString(win::WideFromUtf8(utf8).c_str()); }

// The record through the statement classes, value field by value field, as the
// writers bound records before.
qorString throughStatementClasses(ConnectionIF* connection, const Record& record) {
  SqlStmntBuilder builder(connection);
  std::unique_ptr<SqlParamCmd> statement;
  if (record.isUpdate())
    statement.reset(builder.createUpdate());
  else
    statement.reset(builder.createInsert());
  statement->setTableName(record.table);
  qorString name;
  bool inArray = false;
  for (const Step& step : record.steps) {
    DatabaseFieldBase* field = nullptr;
    switch (step.type) {
      case Step::Column:
        name = wideName(step.text);
        continue;
      case Step::Text:
        field = new DatabaseLongVarCharField(connection, step.text.c_str());
        break;
      case Step::Null:
        field = new DatabaseNullField();
        break;
      case Step::Integer:
        field = new DatabaseIntegerField(connection, static_cast<int>(step.number));
        break;
      case Step::Real:
        field = new DatabaseDoubleField(connection, step.number);
        break;
      case Step::Boolean:
        field = new DatabaseBooleanField(connection, step.number != 0);
        break;
      case Step::Binary:
        field = new DatabaseBinaryField(connection, step.text.data(), static_cast<int>(step.text.size()));
        break;
      case Step::Geometry:
        field = new DatabaseGeometryTextField(connection, qorString(step.text.c_str()), static_cast<int>(step.number));
        break;
      case Step::Begin:
        statement->setValue(name, new DatabaseArrayStartField());
        inArray = true;
        continue;
      case Step::End:
        statement->setValue(name, new DatabaseArrayEndField(), true);
        inArray = false;
        continue;
    }
    statement->setValue(name, field, inArray);
  }
  if (record.key) statement->whereEquals(L"gmlid", new DatabaseLongVarCharField(connection, record.key));
  return statement->toSql();
}

// bound: the values of an SQLite INSERT go there, the text holds a "?" for each.
// statement: a record text to write it with, as the writers keep one from record to record.
// always: the statement binds every kind (bindAlways), an UPDATE's condition too.
qorString throughRecordText(Dialect dialect, const Record& record, BoundValues* bound = nullptr,
                            SqlRecordText* reused = nullptr, bool always = false) {
  const SqlRecordText::Kind kind = record.isUpdate() ? SqlRecordText::Kind::Update : SqlRecordText::Kind::Insert;
  SqlRecordText fresh(dialect, kind, record.table);
  SqlRecordText& statement = reused ? *reused : fresh;
  statement.reset(dialect, kind, record.table, bound != nullptr);
  if (always) statement.bindAlways();
  for (const Step& step : record.steps) {
    switch (step.type) {
      case Step::Column:
        statement.column(win::WideFromUtf8(step.text));
        break;
      case Step::Text:
        statement.text(step.text.c_str());
        break;
      case Step::Null:
        statement.null();
        break;
      case Step::Integer:
        statement.integer(static_cast<int>(step.number));
        break;
      case Step::Real:
        statement.real(step.number);
        break;
      case Step::Boolean:
        statement.boolean(step.number != 0);
        break;
      case Step::Binary:
        statement.binary(step.text.data(), step.text.size());
        break;
      case Step::Geometry:
        statement.geometry(win::WideFromUtf8(step.text), static_cast<int>(step.number));
        break;
      case Step::Begin:
        statement.beginArray();
        break;
      case Step::End:
        statement.endArray();
        break;
    }
  }
  if (record.key) statement.whereEquals(L"gmlid", record.key);
  const qorString text = statement.toSql();
  if (bound) *bound = statement.takeValues();
  return text;
}

std::wstring wide(const qorString& text) { return static_cast<const wchar_t*>(text); }

// The writers compose their records straight into the text; what reaches the
// database must stay exactly what the statement classes write for the same values.
TEST(SqlRecordText, WritesWhatTheStatementClassesWrite) {
  ConnectionPostgreSQL postgres;
  ConnectionSQLite sqlite;
  for (ConnectionIF* connection : {static_cast<ConnectionIF*>(&postgres), static_cast<ConnectionIF*>(&sqlite)}) {
    const Dialect dialect = dialectOf(connection);
    for (const Record& record : records()) {
      const qorString expected = throughStatementClasses(connection, record);
      const qorString written = throughRecordText(dialect, record);
      EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(written)), std::wstring(static_cast<const wchar_t*>(expected)))
          << record.label << (dialect == PostgreSQLDialect ? " (PostgreSQL)" : " (SQLite)");
    }
  }
}

// One record text written again and again, over tables, dialects and kinds
// in turn, writes each record as a fresh one does: nothing of the record
// before, its table name least of all, is left in the next.
TEST(SqlRecordText, WritesEachRecordAsAFreshOneWhenReused) {
  SqlRecordText reused(PostgreSQLDialect, SqlRecordText::Kind::Insert, L"other");
  for (int pass = 0; pass < 2; ++pass) {
    for (const Record& record : records()) {
      for (Dialect dialect : {PostgreSQLDialect, SQLiteDialect}) {
        BoundValues values;
        EXPECT_EQ(wide(throughRecordText(dialect, record, &values, &reused)), wide(throughRecordText(dialect, record, &values)))
            << record.label << (dialect == PostgreSQLDialect ? " (PostgreSQL)" : " (SQLite)");
      }
    }
  }
}

// The statement of literals that a bound statement reads as. An empty
// geometry has no literal at all (a text no database reads); bound, it is NULL.
std::wstring literalOf(Dialect dialect, const Record& record) {
  std::wstring literal = wide(throughRecordText(dialect, record));
  for (std::size_t at; (at = literal.find(L", , ")) != std::wstring::npos;) literal.replace(at, 4, L", NULL, ");
  return literal;
}

// An INSERT with bound values reads, with the dialect's literals put in, as
// the statement of literals; anything else is not bound at all.
TEST(SqlRecordText, BoundValuesReadAsTheLiterals) {
  for (Dialect dialect : {SQLiteDialect, PostgreSQLDialect}) {
    for (const Record& record : records()) {
      const char* name = dialect == PostgreSQLDialect ? " (PostgreSQL)" : " (SQLite)";
      BoundValues values;
      const qorString text = throughRecordText(dialect, record, &values);
      EXPECT_EQ(wide(values.literalText(wide(text), dialect)), literalOf(dialect, record)) << record.label << name;
      EXPECT_EQ(values.empty(), record.isUpdate() || wide(text) == wide(throughRecordText(dialect, record)))
          << record.label << name;
    }
  }
}

// Binding always, an SQLite UPDATE binds too, its condition's text the last
// value, and still reads as the statement of literals; PostgreSQL's UPDATE
// stays literal.
TEST(SqlRecordText, AlwaysBoundUpdatesReadAsTheLiterals) {
  for (const Record& record : records()) {
    BoundValues values;
    const qorString text = throughRecordText(SQLiteDialect, record, &values, nullptr, true);
    const qorString literal = throughRecordText(SQLiteDialect, record);
    EXPECT_EQ(wide(values.literalText(wide(text))), literalOf(SQLiteDialect, record)) << record.label;
    EXPECT_EQ(values.empty(), wide(text) == wide(literal)) << record.label;
    if (record.key) {
      EXPECT_TRUE(wide(text).ends_with(L"\"gmlid\" = ?")) << record.label;
    }
    BoundValues postgres;
    const qorString postgresText = throughRecordText(PostgreSQLDialect, record, &postgres, nullptr, true);
    EXPECT_EQ(wide(postgres.literalText(wide(postgresText), PostgreSQLDialect)), literalOf(PostgreSQLDialect, record))
        << record.label;
    if (record.isUpdate()) {
      EXPECT_TRUE(postgres.empty()) << record.label;
    }
  }
}

class BoundSQLite : public qortest::SQLiteTest {};

// What SQLite stores for a bound value is what it stores for the literal: the
// same storage class and, for numbers, the same double to the last bit (a
// REAL column turns the twelve-decimal text into the literal's double).
TEST_F(BoundSQLite, StoresWhatTheLiteralsStore) {
  const char* columns =
      " (gmlid TEXT, zaehler INTEGER, flaeche REAL, gross REAL, neg REAL, flag BOOLEAN, off BOOLEAN, leer TEXT, "
      "geom BLOB, crs TEXT, third REAL, tiny REAL, whole REAL, huge INTEGER, empty TEXT, tags TEXT, umlaut TEXT)";
  const std::vector<Step> steps = {
      column("gmlid"), text("DENW18AL00000001"), column("zaehler"), integer(-2147483647), column("flaeche"),
      real(1234.5678), column("gross"), real(1e300), column("neg"), real(-0.25), column("flag"), boolean(true),
      column("off"), boolean(false), column("leer"), null(), column("geom"), binary(std::string("\x01\x02\xAB\x00\xff", 5)),
      column("crs"), text("it's"), column("third"), real(1.0 / 3), column("tiny"), real(-1e-13), column("whole"),
      real(250), column("huge"), integer(2147483647), column("empty"), text(""), column("tags"), begin(),
      text("a,b"), text("it's"), null(), integer(3), end(), column("umlaut"), text(ansiUmlauts)};
  {
    auto connection = openSQLite("bound.sqlite");
    ASSERT_EQ(connection->state, ConnectionIF::Open);
    for (const char* table : {"literal", "bound"})
      ASSERT_TRUE(connection->executeDirect(qorString((std::string("CREATE TABLE ") + table + columns).c_str()), true));
    const Record literal{"literal", L"literal", steps};
    ASSERT_TRUE(connection->executeDirect(throughRecordText(SQLiteDialect, literal), true));
    // Twice, so that the second runs on the statement prepared for the first.
    const Record bound{"bound", L"bound", steps};
    std::vector<BoundValues> values(2);
    qorArray<qorString> texts;
    texts.Add(throughRecordText(SQLiteDialect, bound, &values[0]));
    texts.Add(throughRecordText(SQLiteDialect, bound, &values[1]));
    ASSERT_FALSE(values[0].empty());
    ASSERT_TRUE(connection->executeInTransaction(L"bound", texts, &values));
  }
  std::string same = "SELECT count(*) FROM literal l JOIN bound b ON 1";
  std::string rows = "SELECT ";
  const char* names[] = {"gmlid", "zaehler", "flaeche", "gross", "neg", "flag", "off", "leer", "geom",
                         "crs", "third", "tiny", "whole", "huge", "empty", "tags", "umlaut"};
  for (const char* name : names) {
    const std::string n = name;
    same += " AND l." + n + " IS b." + n + " AND typeof(l." + n + ") = typeof(b." + n + ")";
    rows += std::string(rows.size() > 7 ? " || '|' || " : "") + "typeof(" + n + ") || ':' || quote(" + n + ")";
  }
  const auto result = qortest::runProgram(qortest::sqlite3Command(folder.file("bound.sqlite")),
                                          same + ";\n" + rows + " FROM literal;\n" + rows + " FROM bound;\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  const std::string output = result.output;
  EXPECT_EQ(output.substr(0, output.find('\n')), "2") << output;
}

class BoundPostgres : public qortest::PostgresTest {};

// What PostgreSQL stores for bound values is what it stores for the literals,
// whether a statement carries one row or several (texts short enough to live
// inside their strings among them), the WKB as its bytes and the WKT through
// the geometry function.
TEST_F(BoundPostgres, StoresWhatTheLiteralsStore) {
  auto connection = openPostgres();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  const bool gis = connection->hasGis();
  const std::string columns =
      std::string(" (gmlid TEXT, zaehler INTEGER, flaeche DOUBLE PRECISION, gross DOUBLE PRECISION, neg DOUBLE PRECISION, "
                  "flag BOOLEAN, off BOOLEAN, leer TEXT, geom BYTEA, crs CHARACTER VARYING, third DOUBLE PRECISION, "
                  "tiny DOUBLE PRECISION, empty TEXT, a TEXT, hostile TEXT, umlaut TEXT") +
      (gis ? ", g GEOMETRY)" : ")");
  std::vector<Step> steps = {
      column("gmlid"), text("DENW18AL00000001"), column("zaehler"), integer(-2147483647), column("flaeche"),
      real(1234.5678), column("gross"), real(1e300), column("neg"), real(-0.25), column("flag"), boolean(true),
      column("off"), boolean(false), column("leer"), null(), column("geom"), binary(std::string("\x01\x02\xAB\x00\xff", 5)),
      column("crs"), text("it's"), column("third"), real(1.0 / 3), column("tiny"), real(-1e-13), column("empty"),
      text(""), column("a"), text("a"), column("hostile"), text("$$?'); --"), column("umlaut"), text(ansiUmlauts)};
  if (gis) {
    steps.push_back(column("g"));
    steps.push_back(geometry("POLYGON((0 0, 10 0, 10 10, 0 0))", 25832));
  }
  for (const char* table : {"literal", "bound"})
    ASSERT_TRUE(connection->executeDirect(qorString((std::string("CREATE TABLE ") + table + columns).c_str()), true));
  ASSERT_TRUE(connection->executeDirect(throughRecordText(PostgreSQLDialect, Record{"literal", L"literal", steps}), true));
  // Three in one statement, then one alone on a text prepared before.
  const Record bound{"bound", L"bound", steps};
  for (int rows : {3, 1}) {
    std::vector<BoundValues> values(rows);
    qorArray<qorString> texts;
    for (BoundValues& row : values) texts.Add(throughRecordText(PostgreSQLDialect, bound, &row));
    ASSERT_FALSE(values[0].empty());
    ASSERT_TRUE(connection->executeInTransaction(L"bound", texts, &values));
  }
  connection.reset();
  std::string same = "SELECT count(*) FROM literal l JOIN bound b ON true";
  const char* names[] = {"gmlid", "zaehler", "flaeche", "gross", "neg", "flag",  "off",     "leer",    "geom",
                         "crs",   "third",   "tiny",    "empty", "a",   "hostile", "umlaut", "g"};
  for (const char* name : names) {
    const std::string n = name;
    if (n == "g" && !gis) continue;
    const std::string l = n == "g" ? "ST_AsEWKB(l.g)" : "l." + n, b = n == "g" ? "ST_AsEWKB(b.g)" : "b." + n;
    same += " AND " + l + " IS NOT DISTINCT FROM " + b + " AND pg_typeof(" + l + ") = pg_typeof(" + b + ")";
  }
  const auto result = qortest::runProgram(database.psqlCommand(), same + ";\nSELECT count(*) FROM bound;\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "4\n4\n");
}

TEST(SqlRecordText, KnowsWhetherAColumnWasWritten) {
  SqlRecordText statement(SQLiteDialect, SqlRecordText::Kind::Insert, L"t");
  statement.column(L"a");
  EXPECT_FALSE(statement.hasColumns()) << "a column without value";
  statement.integer(1);
  EXPECT_TRUE(statement.hasColumns());
}


class FoldedUpdates : public qortest::PostgresTest {};

// The UPDATEs a batch folds into set-based statements store what each one
// alone stores: every literal kind into columns of its own type and of
// others (a number into a text, a quoted number into an integer, a fraction
// into an integer), NULLs, arrays, a key updated twice (the later wins), a
// key of two rows, a key of none; a column whose literals change kind
// starts a statement of its own.
TEST_F(FoldedUpdates, StoreWhatEachUpdateAloneStores) {
  auto connection = openPostgres();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  const bool gis = connection->hasGis();
  const std::string columns = std::string(" (id SERIAL, gml_id CHARACTER(16), t TEXT, n INTEGER, d DOUBLE PRECISION, "
                                          "b BOOLEAN, bytes BYTEA, ints INTEGER[], texts CHARACTER VARYING[]") +
                              (gis ? ", g GEOMETRY)" : ")");
  const char* keys[] = {"DENW01", "DENW02", "DENW03", "DENW03", "DENW04", "$$'); --"};
  for (const char* table : {"alone", "folded"}) {
    ASSERT_TRUE(connection->executeDirect(qorString((std::string("CREATE TABLE ") + table + columns).c_str()), true));
    for (const char* key : keys) {
      SqlRecordText insert(PostgreSQLDialect, SqlRecordText::Kind::Insert, qorString(table));
      insert.column(L"gml_id");
      insert.text(key);
      ASSERT_TRUE(connection->executeDirect(insert.toSql(), true));
    }
  }
  // Each record: its key and how it writes its columns.
  using Writer = void (*)(SqlRecordText&);
  struct Change {
    const char* key;
    Writer write;
  };
  const Change changes[] = {
      // Quoted texts and NULLs: typed by the table's columns.
      {"DENW01",
       [](SqlRecordText& r) {
         r.column(L"t"), r.text("eins"), r.column(L"n"), r.text("7"), r.column(L"d"), r.null();
         r.column(L"b"), r.boolean(true), r.column(L"bytes"), r.binary("\x01\xff", 2);
       }},
      {"DENW02",
       [](SqlRecordText& r) {
         r.column(L"t"), r.null(), r.column(L"n"), r.null(), r.column(L"d"), r.null();
         r.column(L"b"), r.null(), r.column(L"bytes"), r.null();
       }},
      {"DENW03",  // two rows, changed twice in a row
       [](SqlRecordText& r) {
         r.column(L"t"), r.text("drei"), r.column(L"n"), r.text("8"), r.column(L"d"), r.null();
         r.column(L"b"), r.boolean(false), r.column(L"bytes"), r.binary("", 0);
       }},
      {"DENW03",
       [](SqlRecordText& r) {
         r.column(L"t"), r.text("drei'"), r.column(L"n"), r.null(), r.column(L"d"), r.null();
         r.column(L"b"), r.boolean(true), r.column(L"bytes"), r.null();
       }},
      {"DENW99",  // no such row
       [](SqlRecordText& r) {
         r.column(L"t"), r.text("keins"), r.column(L"n"), r.text("9"), r.column(L"d"), r.null();
         r.column(L"b"), r.boolean(true), r.column(L"bytes"), r.null();
       }},
      // Numbers: typed by themselves, converted on assignment.
      {"DENW04",
       [](SqlRecordText& r) {
         r.column(L"t"), r.integer(42), r.column(L"n"), r.real(2.5), r.column(L"d"), r.integer(3);
         r.column(L"b"), r.null(), r.column(L"bytes"), r.null();
       }},
      {"$$'); --",
       [](SqlRecordText& r) {
         r.column(L"t"), r.integer(43), r.column(L"n"), r.integer(4), r.column(L"d"), r.real(-1e-13);
         r.column(L"b"), r.null(), r.column(L"bytes"), r.null();
       }},
      {"DENW01",
       [](SqlRecordText& r) {
         r.column(L"ints"), r.beginArray(), r.integer(1), r.integer(2), r.endArray();
         r.column(L"texts"), r.beginArray(), r.text("a"), r.text("b'"), r.endArray();
       }},
      {"DENW02",
       [](SqlRecordText& r) {
         r.column(L"ints"), r.beginArray(), r.integer(3), r.endArray();
         r.column(L"texts"), r.beginArray(), r.text("c"), r.endArray();
       }},
      {"DENW04",  // an empty array is a quoted text
       [](SqlRecordText& r) {
         r.column(L"ints"), r.beginArray(), r.endArray();
         r.column(L"texts"), r.beginArray(), r.endArray();
       }},
  };
  SqlRecordBatch batch;
  SqlRecordText record(PostgreSQLDialect, SqlRecordText::Kind::Update, L"folded");
  for (const Change& change : changes) {
    SqlRecordText alone(PostgreSQLDialect, SqlRecordText::Kind::Update, L"alone");
    change.write(alone);
    alone.whereEquals(L"gml_id", change.key);
    ASSERT_TRUE(connection->executeDirect(alone.toSql(), true)) << change.key;
    record.reset(PostgreSQLDialect, SqlRecordText::Kind::Update, L"folded");
    change.write(record);
    record.whereEquals(L"gml_id", change.key);
    batch.add(record);
  }
  if (gis) {
    for (const char* table : {"alone", "folded"}) {
      record.reset(PostgreSQLDialect, SqlRecordText::Kind::Update, qorString(table));
      record.column(L"g");
      record.geometry(L"POINT(1 2)", 25832);
      record.whereEquals(L"gml_id", "DENW01");
      if (std::string(table) == "alone")
        ASSERT_TRUE(connection->executeDirect(record.toSql(), true));
      else
        batch.add(record);
    }
  }
  // DENW01 to the first DENW03; the second DENW03 and DENW99; DENW04 and $$;
  // the arrays of DENW01 and DENW02; DENW04's; the geometry.
  EXPECT_EQ(batch.count(), gis ? 6 : 5);
  ASSERT_TRUE(batch.run(connection.get(), L"folded"));
  connection.reset();
  std::string same = "SELECT count(*) FROM alone a JOIN folded f ON a.id = f.id";
  for (const char* name : {"gml_id", "t", "n", "d", "b", "bytes", "ints", "texts", "g"}) {
    const std::string n = name;
    if (n == "g" && !gis) continue;
    const std::string l = n == "g" ? "ST_AsEWKB(a.g)" : "a." + n, r = n == "g" ? "ST_AsEWKB(f.g)" : "f." + n;
    same += " AND " + l + " IS NOT DISTINCT FROM " + r;
  }
  const auto result = qortest::runProgram(
      database.psqlCommand(), same + ";\nSELECT gml_id, t, n, d, b, ints, texts FROM folded ORDER BY id;\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output.substr(0, result.output.find('\n')), "6") << result.output;
}

// INSERTs of literal values into one table and column list go as one INSERT
// of many rows, each value converted to its column as in an INSERT of its
// own; another table or other columns start the next statement.
TEST_F(FoldedUpdates, InsertsStoreWhatEachInsertAloneStores) {
  auto connection = openPostgres();
  ASSERT_EQ(connection->state, ConnectionIF::Open);
  for (const char* table : {"alone", "folded", "other"})
    ASSERT_TRUE(connection->executeDirect(
        qorString((std::string("CREATE TABLE ") + table +
                   " (id SERIAL, gml_id CHARACTER(16), t TEXT, n INTEGER, ints INTEGER[])").c_str()),
        true));
  struct Row {
    const wchar_t* table;  // the folded run's table
    const char* key;
    void (*write)(SqlRecordText&);
  };
  const Row rows[] = {
      {L"folded", "DENW01", [](SqlRecordText& r) { r.column(L"t"), r.text("eins'"), r.column(L"n"), r.text("7"); }},
      {L"folded", "DENW02", [](SqlRecordText& r) { r.column(L"t"), r.integer(2), r.column(L"n"), r.real(2.5); }},
      {L"folded", "$$'); --", [](SqlRecordText& r) { r.column(L"t"), r.null(), r.column(L"n"), r.null(); }},
      {L"other", "DENW03", [](SqlRecordText& r) { r.column(L"t"), r.text("x"), r.column(L"n"), r.integer(3); }},
      {L"folded", "DENW04",
       [](SqlRecordText& r) { r.column(L"ints"), r.beginArray(), r.integer(1), r.endArray(); }},
      {L"folded", "DENW05", [](SqlRecordText& r) { r.column(L"ints"), r.beginArray(), r.endArray(); }},
  };
  SqlRecordBatch batch;
  SqlRecordText record(PostgreSQLDialect, SqlRecordText::Kind::Insert, L"folded");
  for (const Row& row : rows) {
    for (const wchar_t* table : {L"alone", row.table}) {
      record.reset(PostgreSQLDialect, SqlRecordText::Kind::Insert, table);
      record.column(L"gml_id");
      record.text(row.key);
      row.write(record);
      if (std::wstring(table) == L"alone")
        ASSERT_TRUE(connection->executeDirect(record.toSql(), true)) << row.key;
      else
        batch.add(record);
    }
  }
  // The first three; the other table's; the two with arrays.
  EXPECT_EQ(batch.count(), 3);
  ASSERT_TRUE(batch.run(connection.get(), L"folded"));
  connection.reset();
  const std::string both = "(SELECT gml_id, t, n, ints FROM folded UNION ALL SELECT gml_id, t, n, ints FROM other)";
  const auto result = qortest::runProgram(
      database.psqlCommand(),
      "SELECT count(*) FROM alone a JOIN " + both +
          " f ON a.gml_id = f.gml_id AND a.t IS NOT DISTINCT FROM f.t AND a.n IS NOT DISTINCT FROM f.n AND "
          "a.ints IS NOT DISTINCT FROM f.ints;\nSELECT count(*) FROM " + both + " f;\n");
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "6\n6\n");
}

}  // namespace
